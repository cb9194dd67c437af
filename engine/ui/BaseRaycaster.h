// Base of the UI's pointer raycasters. While enabled, a raycaster is asked by the event
// system to raycast every pointer it processes, in the same pass as every other raycaster;
// the hits of all of them are ranked together and the topmost one receives the events.
// A raycaster may also only watch the pointers and report nothing.
//
// Subclasses that override OnEnable or OnDisable must call the base's.
#pragma once
#include <climits>
#include <vector>

#include "engine/core/Script.h"
#include "engine/ui/RaycastResult.h"

namespace Engine {

class Camera;
class PointerEventData;

class BaseRaycaster : public Script {
public:
    // Appends the hits of the pointer to `resultAppendList`.
    virtual void Raycast(PointerEventData& eventData,
                         std::vector<RaycastResult>& resultAppendList) = 0;
    // The camera the hits are seen through; null for screen-overlay canvases.
    virtual Camera* eventCamera() const = 0;
    // Raycasters with a higher priority rank their hits first.
    virtual int sortOrderPriority() const { return INT_MIN; }
    virtual int renderOrderPriority() const { return INT_MIN; }

protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace Engine
