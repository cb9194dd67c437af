// A model header that reaches up to the game's flow: the floor check must refuse it.
#pragma once
#include "game/flow/GameManager.h"
