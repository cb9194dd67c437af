// Counting what could not be read.
#include "game/ui/ReadabilityMeasure.h"

#include <algorithm>
#include <array>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/TextLabel.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "game/ui/CarriedCountGauge.h"
#include "game/ui/LabelLayout.h"
#include "game/ui/RewardDisplay.h"
#include "game/ui/RewardFactory.h"
#include "game/ui/ScreenRect.h"
#include "game/ui/VacbotPowerGauge.h"
#include "util/pattern/RuntimeInstance.h"

namespace Dustdash::UI {

namespace {

// Counts the numbers on the screen that a player could not read in a frame, and sums those counts
// for the run. When counting is on, a sampled frame is measured and added to totals that live with
// the engine's runtime. Measuring first collects the rects of the glass and of the shown numbers
// into fixed arrays, then tests the numbers against each other, the safe area, the HUD and the
// glass. It needs the frame's final camera and layout, so it has to be sampled after both are
// settled.
struct Run {
    ReadabilityMeasure::Counts totals;
    bool enabled = false;
};

// One runtime, one run's totals.
Run& TheRun() {
    return Util::Pattern::RuntimeInstance<Run>([] { return std::make_unique<Run>(); });
}

// A shown number of this frame.
struct Shown {
    ScreenRect rect;
    const Engine::MeshRenderer* text = nullptr;  // a world label's own renderer
    bool popup = false;
};

// Room for one frame's numbers; later ones are left out of the counts. World labels are added
// first, then the HUD's own numbers, then popups, so popups are the first to miss out.
constexpr size_t kMaxShown = 192;

// A renderer with several materials is ranked by its highest queue. Empty material slots are
// skipped, and a renderer with no material counts as queue 0.
int QueueOf(const Engine::MeshRenderer& r) {
    int queue = 0;
    for (const auto& m : r.sharedMaterials())
        if (const Engine::Material* material = m.get())
            queue = std::max(queue, material->renderQueue());
    return std::clamp(queue, 0, 4095);
}

}  // namespace

ReadabilityMeasure::Counts& ReadabilityMeasure::Counts::operator+=(const Counts& o) {
    frames += o.frames;
    overlaps += o.overlaps;
    underHud += o.underHud;
    offSafeArea += o.offSafeArea;
    behindGlass += o.behindGlass;
    return *this;
}

void ReadabilityMeasure::SetEnabled(bool on) {
    TheRun().enabled = on;
}

bool ReadabilityMeasure::enabled() {
    return TheRun().enabled;
}

const ReadabilityMeasure::Counts& ReadabilityMeasure::Totals() {
    return TheRun().totals;
}

// The switch is tested first, so a run that does not count pays for nothing but this check.
void ReadabilityMeasure::Sample(LabelLayout& layout) {
    if (!enabled()) return;
    TheRun().totals += Measure(layout);
}

// Depth is measured along the camera's forward axis, not as straight distance, so something off to
// the side is not taken as farther. With equal queues, centres at depths 12 and 8 give true for
// the one at 12. A tie gives true both ways round, so this cannot serve as a strict ordering for a
// sort.
bool ReadabilityMeasure::DrawsBefore(const Engine::Camera& camera, const Engine::MeshRenderer& a,
                                     const Engine::MeshRenderer& b) {
    const int qa = QueueOf(a), qb = QueueOf(b);
    if (qa != qb) return qa < qb;
    const Engine::Transform* eye = camera.transform();
    const Engine::Vector3 from = eye->position(), forward = eye->forward();
    const float da = glm::dot(a.bounds().center - from, forward);
    const float db = glm::dot(b.bounds().center - from, forward);
    return da >= db;
}

ReadabilityMeasure::Counts ReadabilityMeasure::Measure(LabelLayout& layout) {
    Counts c;
    c.frames = 1;
    std::array<Shown, kMaxShown> shown;
    size_t n = 0;
    const float w = static_cast<float>(Engine::Screen::width());
    const float h = static_cast<float>(Engine::Screen::height());
    // What lies wholly off the screen is not drawn, so not seen either.
    const ScreenRect screen{0.f, 0.f, w, h};
    auto add = [&](const Shown& s) {
        if (s.rect.Overlaps(screen, 0.f) && n < kMaxShown) shown[n++] = s;
    };
    Engine::Camera* camera = layout.GameCamera();
    // The identity is only a filler: without a camera both the glass and the world labels are
    // skipped, and just the HUD's numbers and the popups are measured.
    const Engine::Matrix4 vp = camera ? camera->viewProjectionMatrix() : Engine::Matrix4{1.f};
    // Where the glass is this frame; glass reaching behind the camera may cover anything.
    constexpr size_t kMaxGlass = 96;
    std::array<ScreenRect, kMaxGlass> glassRects;
    std::array<const Engine::MeshRenderer*, kMaxGlass> glassOf{};
    size_t glassCount = 0;
    const Engine::Vector3 eye = camera ? camera->transform()->position() : Engine::Vector3{0.f};
    const Engine::Vector3 view = camera ? camera->transform()->forward() : Engine::Vector3{0.f};
    if (camera)
        for (const Engine::Ref<Engine::MeshRenderer>& ref : layout.glass()) {
            const Engine::MeshRenderer* glass = ref.get();
            if (!glass || !glass->isVisible() || glassCount == kMaxGlass) continue;
            // Wholly behind the camera (a gate passed), it covers nothing.
            const Engine::Bounds& b = glass->bounds();
            // The second term is the box's half-depth along the view, so the sum is the depth of
            // its farthest corner. A centre at -3 with half-depth 2 gives -1 and is skipped; a
            // centre at -1 gives 1 and is kept, as part of it is still ahead.
            if (glm::dot(b.center - eye, view) + glm::dot(b.extents, glm::abs(view)) <= 0.f)
                continue;
            glassRects[glassCount] = ProjectRenderer(vp, w, h, *glass, true);
            glassOf[glassCount++] = glass;
        }
    if (camera) {
        for (const LabelLayout::WorldLabel& e : layout.worldLabels()) {
            const Engine::TextLabel* label = e.label.get();
            // Goes by the alpha the label really shows, so one the layout has faded out fully is
            // not counted.
            if (!label || !(label->shownAlpha() > 0.f) || !label->meshRenderer()) continue;
            add(Shown{ProjectLabel(vp, w, h, *label), label->meshRenderer(), false});
        }
    }
    // The gauge and the count: shown while active and their panel shows.
    for (const LabelLayout::OwnNumber& own : layout.ownNumbers()) {
        const Engine::RectTransform* rect = own.rect.get();
        const Engine::Graphic* panel = own.panel.get();
        if (!rect || !rect->gameObject()->activeInHierarchy()) continue;
        // A number without a panel is judged by its object being active alone.
        if (panel && !(panel->isActiveAndEnabled() && panel->color().a > 0.f)) continue;
        // Leaves the renderer null and the popup flag off, so these numbers skip the glass test
        // and are held against every HUD piece collected.
        add(Shown{RectOf(*rect)});
    }
    if (const RewardFactory* rewards = layout.rewards())
        for (const auto& [prefab, list] : rewards->preparedObjects())
            for (const Engine::Ref<RewardDisplay>& ref : list)
                if (const RewardDisplay* p = ref.get(); p && p->shownAlpha() > 0.f)
                    add(Shown{p->drawnRect(), nullptr, true});

    // Each pair is tested once, and counted as a pair: three numbers all over one another add 3.
    for (size_t i = 0; i < n; ++i)
        for (size_t j = i + 1; j < n; ++j)
            if (shown[i].rect.Overlaps(shown[j].rect)) ++c.overlaps;

    const Engine::Screen::Area safe = Engine::Screen::safeArea();
    // The HUD's pieces as they stand this frame.
    constexpr size_t kMaxHud = 16;
    std::array<ScreenRect, kMaxHud> hud;
    std::array<bool, kMaxHud> destination{};
    size_t hudCount = 0;
    for (const LabelLayout::HudPiece& piece : layout.hudPieces()) {
        const Engine::RectTransform* rt = piece.rect.get();
        if (!rt || !rt->gameObject()->activeInHierarchy() || hudCount == kMaxHud) continue;
        // The flag and the rect share an index, so the count may only go up after both are stored.
        destination[hudCount] = piece.popupDestination;
        hud[hudCount++] = RectOf(*rt);
    }
    for (size_t i = 0; i < n; ++i) {
        const Shown& s = shown[i];
        if (!s.rect.Inside(safe)) ++c.offSafeArea;
        for (size_t k = 0; k < hudCount; ++k) {
            // A popup is meant to end on its destination, so covering that piece is no fault of
            // the layout.
            if (s.popup && destination[k]) continue;
            if (s.rect.Overlaps(hud[k])) {
                ++c.underHud;
                // One hit is enough: a number under two pieces still adds 1.
                break;
            }
        }
        // Only world labels carry a renderer, and draw order against the glass has no meaning
        // without one.
        if (!s.text || !camera) continue;
        for (size_t g = 0; g < glassCount; ++g) {
            if (!s.rect.Overlaps(glassRects[g])) continue;
            // Glass that draws before the label leaves it on top, so overlap alone does not count.
            if (DrawsBefore(*camera, *s.text, *glassOf[g])) {
                ++c.behindGlass;
                break;
            }
        }
    }
    return c;
}

}  // namespace Dustdash::UI
