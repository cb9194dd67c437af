// How readable the numbers a player decides by were, counted from what is drawn: for each
// sampled frame, the shown labels (the gates' amounts, the enemies' powers, the goal pickups'
// values, the power gauge, the ring's count, the reward popups), their rects on the screen as
// the game's camera and the HUD's layout put them, and
//   overlaps     pairs of them that overlap (label/label, label/gauge, label/popup,
//                popup/popup);
//   underHud     those under a piece of the HUD (a popup under any but the counter it flies to);
//   offSafeArea  those not wholly inside the screen's safe area;
//   behindGlass  world labels that a see-through object over them draws after (washing them
//                out), by the renderer's order for see-through draws: queue first, then the
//                farther first along the camera's view.
// It reads the labels' own state (shown alpha, transforms, materials), not the layout's
// decisions, and it works the same headless. One engine, one count: a new engine starts anew.
#pragma once

namespace Engine {
class Camera;
class MeshRenderer;
}  // namespace Engine

namespace Dustdash::UI {

class LabelLayout;

class ReadabilityMeasure {
public:
    struct Counts {
        long long frames = 0, overlaps = 0, underHud = 0, offSafeArea = 0, behindGlass = 0;
        Counts& operator+=(const Counts& o);
    };

    ReadabilityMeasure() = delete;

    // Counting every frame is off until asked for (a run that writes a report asks).
    static void SetEnabled(bool on);
    static bool enabled();
    // One frame as `layout` shows it (frames is 1); allocates nothing.
    static Counts Measure(LabelLayout& layout);
    // Adds the frame to the run's totals (the layout calls this after laying a frame out).
    static void Sample(LabelLayout& layout);
    static const Counts& Totals();

    // Whether `a` draws before `b` among see-through draws seen by `camera`: the lower queue
    // first, then the one farther along the camera's view (the distance of its bounds'
    // centre); at equal distances nothing says which, and `a` is taken to come first.
    static bool DrawsBefore(const Engine::Camera& camera, const Engine::MeshRenderer& a,
                            const Engine::MeshRenderer& b);
};

}  // namespace Dustdash::UI
