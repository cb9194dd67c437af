// Rebuilds layouts: sizes flow up from the content (texts, images) through the layout
// groups, then the groups and size fitters place and size the rects top-down, the
// horizontal pass before the vertical one (a text's height may depend on its width).
#pragma once

namespace Engine {

class RectTransform;

class LayoutRebuilder {
public:
    // Lays out `rect` and everything below it now, within the current frame.
    static void ForceRebuildLayoutImmediate(RectTransform* rect);
    // Queues the layout that `rect` belongs to (its outermost enclosing layout group) for
    // the next canvas update of this frame.
    static void MarkLayoutForRebuild(RectTransform* rect);
    // Runs the queued rebuilds (the canvas update calls it).
    static void RebuildPending();
    static void Reset();

    // The queue of one runtime.
    struct Queue;
};

}  // namespace Engine
