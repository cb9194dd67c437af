// Keeps every number the player decides by readable in every frame: the gates' amounts, the
// enemies' powers, the goal pickups' values, the power gauge, the ring's count and the reward
// popups. After the cameras have moved and the HUD has been laid out, it works out where each
// one shows on the screen and
//   - keeps the gauge and the ring's count inside the safe area and below the HUD's top row;
//   - slides a gate's amount along its panel to keep it on the screen while the panel is, and
//     fades world labels out as they near the HUD's top row or the edges of the safe area, so
//     they never slide under it or off the screen;
//   - shows only the next few goal pickups' values;
//   - hides a world label that would overlap the gauge or a nearer label (the nearer thing is
//     what comes next), and lets it fade back once it is clear; the ring's count gives way to
//     a world label it would cover;
//   - hides a popup while it crosses any of those, the HUD or an earlier popup.
// Nothing here changes what the numbers say or when anything happens.
#pragma once
#include <array>
#include <vector>

#include "engine/assets/Reflection.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/core/Script.h"
#include "game/ui/ScreenRect.h"

namespace Engine {
class Camera;
class Graphic;
class MeshRenderer;
class RectTransform;
class TextLabel;
class Transform;
}  // namespace Engine

namespace Dustdash {
class Level;
}

namespace Dustdash::UI {

class CarriedCountGauge;
class RewardFactory;
class VacbotPowerGauge;

class LabelLayout : public Engine::Script {
public:
    // Runs in the frame's LateUpdate phase after the camera brain and the UI's layout (both
    // at 1000), so it sees the frame as it will be drawn.
    static constexpr int kHookOrder = 1100;
    // Goal pickups ahead of the vacbot that show their values.
    static constexpr int kGoalValuesShown = 3;

    enum class Kind { Gate, Enemy, Goal };
    struct WorldLabel {
        Engine::Ref<Engine::TextLabel> label;
        Engine::Ref<Engine::Transform> owner;  // the gate, enemy or pickup it belongs to
        Kind kind = Kind::Gate;
        // Half the width of what the label may slide along, on its own x axis from where the
        // designers put it (`home`, in its parent), to stay on the screen: a gate's panel for
        // its amount; 0 for the others, which stay.
        float slack = 0.f;
        Engine::Vector3 home{0.f};
        // Layout state.
        ScreenRect rect;
        float depth = 0.f;   // along the camera's view
        float room = 0.f;    // 0 to 1: how far it stays from the HUD and the screen's edges
        float appear = 0.f;  // 0 to 1: fades in once clear
        bool candidate = false;
        bool placed = false;
    };
    struct HudPiece {
        Engine::Ref<Engine::RectTransform> rect;
        bool popupDestination = false;  // the popups fly into it
        // Part of the top row, which the labels and the gauge stay below; otherwise a piece
        // that shows for a moment over the world (the banner), which labels under it give way to.
        bool topRow = true;
    };

    // The level's labels, the HUD's own numbers and the popups' pool (any may be null).
    void Bind(Level& level, VacbotPowerGauge* gauge, CarriedCountGauge* count,
              RewardFactory* rewards);
    // A piece of the HUD that the labels and popups keep clear of (the comforts add theirs).
    void AddHudPiece(Engine::RectTransform* piece, bool popupDestination = false,
                     bool topRow = true);

    // Lays this frame out now (the frame hook does this by itself).
    void Resolve();

    // What the layout and the readability measure read.
    const std::vector<WorldLabel>& worldLabels() const { return _world; }
    const std::vector<HudPiece>& hudPieces() const { return _hud; }
    // World renderers that are see-through and are not labels (the gates' glass).
    const std::vector<Engine::Ref<Engine::MeshRenderer>>& glass() const { return _glass; }
    VacbotPowerGauge* gauge() const { return _gauge.get(); }
    CarriedCountGauge* count() const { return _count.get(); }
    // The HUD's own numbers (the gauge, the count): their rects and their panels.
    struct OwnNumber {
        Engine::Ref<Engine::RectTransform> rect;
        Engine::Ref<Engine::Graphic> panel;
    };
    const std::array<OwnNumber, 2>& ownNumbers() const { return _own; }
    RewardFactory* rewards() const { return _rewards.get(); }
    // The camera the world is seen through (the first that shows the Default layer).
    Engine::Camera* GameCamera();
    // The HUD's top row: the lowest edge of its pieces above the screen's middle, or the top
    // of the safe area when there are none.
    float HudBottom();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    // Moves an own number (gauge, count) inside the safe area and below the HUD's top row.
    void Keep(Engine::RectTransform& rect, const Engine::Screen::Area& area, float top);
    void ShowCount();
    void PlaceWorldLabels(const Engine::Matrix4& viewProjection, const Engine::Screen::Area& safe,
                          float hudBottom);
    void PlacePopups(const Engine::Screen::Area& safe);
    bool Blocked(const ScreenRect& r) const;
    // This frame's rects of the HUD's pieces (empty for one switched off).
    void MeasureHud();
    void Place(const ScreenRect& r);
    void MarkNextGoals();
    // Slides a label with slack towards the inside of `safe` as far as it needs and may.
    void SlideIn(WorldLabel& e, const Engine::Matrix4& viewProjection,
                 const Engine::Screen::Area& safe);

    std::vector<WorldLabel> _world;
    std::vector<int> _order;  // candidates nearest first (reused)
    std::vector<HudPiece> _hud;
    std::vector<Engine::Ref<Engine::MeshRenderer>> _glass;
    std::array<OwnNumber, 2> _own;
    Engine::Ref<VacbotPowerGauge> _gauge;
    Engine::Ref<CarriedCountGauge> _count;
    Engine::Ref<RewardFactory> _rewards;
    Engine::Ref<Level> _level;
    Engine::Ref<Engine::Camera> _camera;
    // What is placed this frame; a fixed room, so nothing allocates per frame.
    static constexpr int kMaxPlaced = 160;
    std::array<ScreenRect, kMaxPlaced> _placed{};
    int _placedCount = 0;
    struct PopupSlot {
        class RewardDisplay* popup;
        double launch;
    };
    std::vector<PopupSlot> _popups;     // this frame's popups in the air (reused)
    std::vector<ScreenRect> _hudRects;  // by piece, this frame
    Engine::Runtime::HookId _hook = 0;

    DD_FIELDS(LabelLayout)
};

}  // namespace Dustdash::UI
