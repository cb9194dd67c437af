// Something that sets the sizes and positions of rect transforms (its own or its
// children's) when a layout is rebuilt; called top-down, horizontal pass first.
#pragma once

namespace Engine {

class ILayoutController {
public:
    virtual ~ILayoutController() = default;
    virtual void SetLayoutHorizontal() = 0;
    virtual void SetLayoutVertical() = 0;
    // Controllers of their own rect (size fitters) run before those of the children.
    virtual bool controlsSelf() const { return false; }
};

}  // namespace Engine
