// One hit of a UI raycast: the object under the pointer and where it ranks.
#pragma once
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace Engine {

class BaseRaycaster;
class GameObject;

struct RaycastResult {
    Ref<GameObject> gameObject;
    BaseRaycaster* module = nullptr;  // the raycaster that found it
    float distance = 0;               // from the event camera; 0 on overlay canvases
    int index = 0;                    // order of the hit in the raycaster's own list
    int depth = 0;                    // drawing order within its canvas: higher is on top
    int sortingOrder = 0;             // its canvas's sorting order
    Vector2 screenPosition{0.f};
    Vector3 worldPosition{0.f};

    bool isValid() const { return gameObject && module != nullptr; }
};

}  // namespace Engine
