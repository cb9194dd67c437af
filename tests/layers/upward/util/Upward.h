// A utility that reaches into the game: the floor check must refuse it.
#pragma once
#include "game/model/GameModel.h"
