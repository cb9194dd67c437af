// Where the numbers show, frame by frame.
#include "game/ui/LabelLayout.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Shader.h"
#include "engine/render/TextLabel.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "game/objects/AdditionGate.h"
#include "game/objects/Enemy.h"
#include "game/objects/GoalObject.h"
#include "game/objects/Level.h"
#include "game/objects/SubstractionGate.h"
#include "game/players/CollectorPlayer.h"
#include "game/players/Player.h"
#include "game/players/VacbotPlayer.h"
#include "game/ui/CameraLookup.h"
#include "game/ui/CarriedCountGauge.h"
#include "game/ui/ReadabilityMeasure.h"
#include "game/ui/RewardDisplay.h"
#include "game/ui/RewardFactory.h"
#include "game/ui/VacbotPowerGauge.h"
#include "util/LayerEnum.h"

namespace Dustdash::UI {

DD_COMPONENT(LabelLayout) {}

namespace {

// A label fades over this share of the screen's height as it nears the HUD or an edge.
constexpr float kFadeShare = 0.04f;
// A hidden label comes back only once it is this many pixels clear of everything.
constexpr float kComeBackMargin = 6.f;
// Seconds a label takes to fade back in.
constexpr float kFadeIn = 0.15f;
// The own numbers keep this share of the screen's height from the HUD and the edges...
constexpr float kOwnMarginShare = 0.008f;
// ...and never shrink with the camera's distance below this scale.
constexpr float kOwnMinScale = 0.8f;

bool SeeThrough(const Engine::MeshRenderer& r) {
    for (const auto& m : r.sharedMaterials())
        if (const Engine::Material* material = m.get())
            if (const auto& shader = material->shader();
                shader && shader->blend() != Engine::BlendMode::Opaque)
                return true;
    return false;
}

}  // namespace

void LabelLayout::OnEnable() {
    Engine::Runtime* runtime = Engine::Runtime::Get();
    if (!runtime || _hook) return;
    Engine::Ref<LabelLayout> self(this);
    _hook = runtime->AddHook(Engine::Phase::LateUpdate, kHookOrder, [self] {
        if (LabelLayout* layout = self.get()) {
            layout->Resolve();
            ReadabilityMeasure::Sample(*layout);
        }
    });
}

void LabelLayout::OnDisable() {
    if (Engine::Runtime* runtime = Engine::Runtime::Get(); runtime && _hook)
        runtime->RemoveHook(_hook);
    _hook = 0;
}

void LabelLayout::Bind(Level& level, VacbotPowerGauge* gauge, CarriedCountGauge* count,
                       RewardFactory* rewards) {
    _level = &level;
    _gauge = gauge;
    _count = count;
    _rewards = rewards;
    const Engine::Component* own[] = {gauge, count};
    for (size_t i = 0; i < _own.size(); ++i) {
        _own[i] = OwnNumber{};
        if (!own[i]) continue;
        _own[i].rect = own[i]->GetComponent<Engine::RectTransform>();
        _own[i].panel = own[i]->GetComponent<Engine::Graphic>();
    }
    _world.clear();
    _glass.clear();
    auto add = [this](Engine::TextLabel* label, Engine::Transform* owner, Kind kind) {
        if (!label) return;
        WorldLabel entry;
        entry.label = label;
        entry.owner = owner;
        entry.kind = kind;
        entry.home = label->transform()->localPosition();
        // A gate's amount may move along its panel, as wide as the gate's volume, while it
        // stays wholly over it.
        if (const auto* box = owner && kind == Kind::Gate
                                  ? owner->gameObject()->GetComponent<Engine::BoxCollider>()
                                  : nullptr;
            box && label->transform()->parent() == owner)
            entry.slack = 0.5f * box->size().x;
        _world.push_back(entry);
    };
    Engine::GameObject* root = level.gameObject();
    std::vector<AdditionGate*> additions;
    root->GetComponentsInChildren(additions, true);
    for (AdditionGate* g : additions) add(g->additionLabel(), g->transform(), Kind::Gate);
    std::vector<SubstractionGate*> subtractions;
    root->GetComponentsInChildren(subtractions, true);
    for (SubstractionGate* g : subtractions) add(g->subLabel(), g->transform(), Kind::Gate);
    std::vector<Enemy*> enemies;
    root->GetComponentsInChildren(enemies, true);
    for (Enemy* e : enemies) add(e->powerLabel(), e->transform(), Kind::Enemy);
    std::vector<Goal::GoalObject*> goals;
    root->GetComponentsInChildren(goals, true);
    // The row in the order the vacbot meets it.
    std::sort(goals.begin(), goals.end(), [](const Goal::GoalObject* a, const Goal::GoalObject* b) {
        return a->transform()->position().z < b->transform()->position().z;
    });
    for (Goal::GoalObject* g : goals) add(g->powerRequirement(), g->transform(), Kind::Goal);
    _order.reserve(_world.size());

    // The see-through parts of the level that a label could be seen through.
    std::vector<Engine::MeshRenderer*> renderers;
    root->GetComponentsInChildren(renderers, true);
    for (Engine::MeshRenderer* r : renderers) {
        const bool ofALabel = std::any_of(_world.begin(), _world.end(), [r](const WorldLabel& w) {
            const Engine::TextLabel* l = w.label.get();
            return l && (l->meshRenderer() == r || l->backing() == r);
        });
        if (!ofALabel && SeeThrough(*r)) _glass.emplace_back(r);
    }
    _popups.reserve(32);
}

void LabelLayout::AddHudPiece(Engine::RectTransform* piece, bool popupDestination, bool topRow) {
    if (!piece) return;
    for (const HudPiece& p : _hud)
        if (p.rect.get() == piece) return;
    _hud.push_back(HudPiece{Engine::Ref<Engine::RectTransform>(piece), popupDestination, topRow});
    _hudRects.reserve(_hud.size());
}

Engine::Camera* LabelLayout::GameCamera() {
    if (!_camera) _camera = FindCameraShowingLayer(static_cast<int>(Util::LayerEnum::Default));
    return _camera.get();
}

void LabelLayout::MeasureHud() {
    _hudRects.resize(_hud.size());
    for (size_t i = 0; i < _hud.size(); ++i) {
        const Engine::RectTransform* rt = _hud[i].rect.get();
        _hudRects[i] = rt && rt->gameObject()->activeInHierarchy() ? RectOf(*rt) : ScreenRect{};
    }
}

float LabelLayout::HudBottom() {
    MeasureHud();
    const Engine::Screen::Area safe = Engine::Screen::safeArea();
    float bottom = safe.yMax();
    const float middle = 0.5f * static_cast<float>(Engine::Screen::height());
    for (size_t i = 0; i < _hud.size(); ++i) {
        const ScreenRect& r = _hudRects[i];
        if (_hud[i].topRow && !r.empty() && r.y0 > middle) bottom = std::min(bottom, r.y0);
    }
    return bottom;
}

bool LabelLayout::Blocked(const ScreenRect& r) const {
    for (int i = 0; i < _placedCount; ++i)
        if (r.Overlaps(_placed[static_cast<size_t>(i)], 0.f)) return true;
    return false;
}

void LabelLayout::Place(const ScreenRect& r) {
    if (_placedCount < kMaxPlaced) _placed[static_cast<size_t>(_placedCount++)] = r;
}

void LabelLayout::Keep(Engine::RectTransform& rect, const Engine::Screen::Area& area, float top) {
    Engine::Transform* t = rect.transform();
    // Never so small that it cannot be read, however far the camera stands.
    if (const Engine::Vector3 s = t->localScale(); s.x < kOwnMinScale)
        t->SetLocalScale(Engine::Vector3{kOwnMinScale});
    const float margin = kOwnMarginShare * static_cast<float>(Engine::Screen::height());
    const ScreenRect r = RectOf(rect);
    if (r.empty()) return;
    auto shift = [](float lo, float hi, float min, float max) {
        if (hi - lo > max - min) return min - lo;  // too big: keep its start in
        if (lo < min) return min - lo;
        if (hi > max) return max - hi;
        return 0.f;
    };
    const float dx = shift(r.x0, r.x1, area.x + margin, area.xMax() - margin);
    const float dy = shift(r.y0, r.y1, area.y + margin, top - margin);
    if (dx != 0.f || dy != 0.f) t->Translate(Engine::Vector3{dx, dy, 0.f});
}

void LabelLayout::ShowCount() {
    CarriedCountGauge* count = _count.get();
    if (!count) return;
    const VacbotPowerGauge* gauge = _gauge.get();
    const CollectorPlayer* collector = count->collector();
    // The ring's count until the power gauge takes over.
    const bool show = collector && collector->gameObject()->activeInHierarchy() &&
                      !(gauge && gauge->gameObject()->activeSelf());
    if (count->gameObject()->activeSelf() != show) count->gameObject()->SetActive(show);
}

void LabelLayout::MarkNextGoals() {
    const Level* level = _level.get();
    const VacbotPlayer* vacbot = level ? level->Vacbot() : nullptr;
    const float from = vacbot ? vacbot->transform()->position().z - 1.f : -1e30f;
    int shown = 0;
    for (WorldLabel& e : _world) {
        if (e.kind != Kind::Goal) continue;
        const Engine::TextLabel* label = e.label.get();
        const Engine::Transform* owner = e.owner.get();
        // Swallowed pickups hide their labels; passed ones do not count.
        const bool ahead = label && owner && label->gameObject()->activeInHierarchy() &&
                           owner->position().z >= from;
        e.candidate = ahead && shown < kGoalValuesShown;
        if (e.candidate) ++shown;
    }
}

void LabelLayout::SlideIn(WorldLabel& e, const Engine::Matrix4& viewProjection,
                          const Engine::Screen::Area& safe) {
    Engine::TextLabel* label = e.label.get();
    Engine::Transform* t = label ? label->transform() : nullptr;
    const Engine::Transform* parent = t ? t->parent() : nullptr;
    if (!t || !parent || e.slack <= 0.f) return;
    const float w = static_cast<float>(Engine::Screen::width());
    const float h = static_cast<float>(Engine::Screen::height());
    // Back home first; from there, how far it must go, in pixels and then in its parent's units
    // (the pixels one unit along the parent's x axis covers there). Perspective bends that
    // measure: a second and third look close what the first left.
    if (t->localPosition() != e.home) t->SetLocalPosition(e.home);
    // Far enough in to show in full (labels fade over kFadeShare near the edges), and wholly
    // over its panel, a little in from the panel's edge.
    const float margin = kFadeShare * h + 1.f;
    const float slack = std::max(0.f, e.slack - 0.5f * label->width() - 0.15f);
    float shift = 0.f;
    for (int look = 0; look < 3; ++look) {
        const ScreenRect r = ProjectLabel(viewProjection, w, h, *label);
        if (r.empty() || r.width() > safe.width - 2.f * margin) break;
        float dx = 0.f;
        if (r.x0 < safe.x + margin) dx = safe.x + margin - r.x0;
        if (r.x1 > safe.xMax() - margin) dx = safe.xMax() - margin - r.x1;
        if (std::abs(dx) < 0.25f) break;
        const Engine::Vector3 at = t->position();
        const Engine::Vector3 along =
            parent->TransformPoint(t->localPosition() + Engine::Vector3{1.f, 0.f, 0.f}) - at;
        const Engine::Vector4 a = viewProjection * Engine::Vector4(at, 1.f);
        const Engine::Vector4 b = viewProjection * Engine::Vector4(at + along, 1.f);
        if (!(a.w > 1e-4f) || !(b.w > 1e-4f)) break;
        const float perUnit = (b.x / b.w - a.x / a.w) * 0.5f * w;
        if (std::abs(perUnit) < 1e-3f) break;
        const float next = std::clamp(shift + dx / perUnit, -slack, slack);
        if (next == shift) break;
        shift = next;
        t->SetLocalPosition(e.home + Engine::Vector3{shift, 0.f, 0.f});
    }
}

void LabelLayout::PlaceWorldLabels(const Engine::Matrix4& viewProjection,
                                   const Engine::Screen::Area& safe, float top) {
    const float w = static_cast<float>(Engine::Screen::width());
    const float h = static_cast<float>(Engine::Screen::height());
    const float fade = std::max(1.f, kFadeShare * h);
    const Level* level = _level.get();
    const Player* active = level ? level->ActivePlayer() : nullptr;
    if (!active && level) active = level->Collector();
    const float playerZ = active ? active->transform()->position().z : 0.f;
    MarkNextGoals();
    _order.clear();
    for (size_t i = 0; i < _world.size(); ++i) {
        WorldLabel& e = _world[i];
        Engine::TextLabel* label = e.label.get();
        const bool allowed = e.kind != Kind::Goal || e.candidate;
        e.candidate = false;
        if (!label || !label->gameObject()->activeInHierarchy()) continue;
        // Far off the screen, or behind the camera, it is not worth projecting corner by corner.
        const Engine::Vector4 centre =
            viewProjection * Engine::Vector4(label->transform()->position(), 1.f);
        const bool near = centre.w > 1e-4f && std::abs(centre.x) < 2.f * centre.w &&
                          std::abs(centre.y) < 2.f * centre.w;
        ScreenRect r = allowed && near ? ProjectLabel(viewProjection, w, h, *label) : ScreenRect{};
        // A gate's amount near an edge, or away from home, slides (most frames it stays put).
        if (allowed && e.slack > 0.f &&
            (label->transform()->localPosition() != e.home ||
             (!r.empty() && (r.x0 < safe.x + fade + 1.f || r.x1 > safe.xMax() - fade - 1.f)))) {
            SlideIn(e, viewProjection, safe);
            r = ProjectLabel(viewProjection, w, h, *label);
        }
        const float clearance = r.empty() ? -1.f
                                          : std::min(std::min(r.x0 - safe.x, safe.xMax() - r.x1),
                                                     std::min(r.y0 - safe.y, top - r.y1));
        if (!(clearance > 0.f)) {
            e.placed = false;
            e.appear = 0.f;
            label->SetOpacity(0.f);
            continue;
        }
        e.rect = r;
        e.room = std::clamp(clearance / fade, 0.f, 1.f);
        // What comes next first: ahead of the player, nearest first; what is behind it last.
        const Engine::Transform* owner = e.owner.get();
        const float z = owner ? owner->position().z : playerZ;
        e.depth = z >= playerZ - 0.5f ? z - playerZ : 1e4f + (playerZ - z);
        e.candidate = true;
        _order.push_back(static_cast<int>(i));
    }
    // Few labels: an insertion sort, in place.
    for (size_t i = 1; i < _order.size(); ++i)
        for (size_t j = i; j > 0 && _world[static_cast<size_t>(_order[j])].depth <
                                        _world[static_cast<size_t>(_order[j - 1])].depth;
             --j)
            std::swap(_order[j], _order[j - 1]);
    const float dt = Engine::Time::deltaTime();
    for (const int index : _order) {
        WorldLabel& e = _world[static_cast<size_t>(index)];
        Engine::TextLabel* label = e.label.get();
        // A label shown last frame keeps its place while nothing touches it; a hidden one
        // waits until it is clear by a margin, so two labels never flicker in turn.
        const ScreenRect test = e.placed ? e.rect : e.rect.Inflated(kComeBackMargin);
        if (Blocked(test)) {
            e.placed = false;
            e.appear = 0.f;
            label->SetOpacity(0.f);
            continue;
        }
        Place(e.rect);
        e.placed = true;
        e.appear = kFadeIn > 0.f ? std::min(1.f, e.appear + dt / kFadeIn) : 1.f;
        label->SetOpacity(e.room * e.appear);
    }
}

void LabelLayout::PlacePopups(const Engine::Screen::Area& safe) {
    RewardFactory* rewards = _rewards.get();
    if (!rewards) return;
    _popups.clear();
    for (const auto& [prefab, list] : rewards->preparedObjects())
        for (const Engine::Ref<RewardDisplay>& ref : list)
            if (RewardDisplay* p = ref.get(); p && !p->IsIdle() && p->isActiveAndEnabled())
                _popups.push_back(PopupSlot{p, p->flight().launchTime});
    // The earliest in the air keeps its place.
    for (size_t i = 1; i < _popups.size(); ++i)
        for (size_t j = i; j > 0 && _popups[j].launch < _popups[j - 1].launch; --j)
            std::swap(_popups[j], _popups[j - 1]);
    for (const PopupSlot& slot : _popups) {
        RewardDisplay* p = slot.popup;
        if (p->waiting()) continue;
        const ScreenRect r = p->drawnRect();
        bool clear = r.Inside(safe, 0.f) && !Blocked(r);
        for (size_t i = 0; clear && i < _hud.size(); ++i)
            if (!_hud[i].popupDestination) clear = !r.Overlaps(_hudRects[i], 0.f);
        p->SetVisibility(clear ? 1.f : 0.f);
        if (clear) Place(r);
    }
}

void LabelLayout::Resolve() {
    Engine::Camera* camera = GameCamera();
    _placedCount = 0;
    ShowCount();
    const Engine::Screen::Area safe = Engine::Screen::safeArea();
    const float top = std::min(HudBottom(), safe.yMax());
    for (const OwnNumber& own : _own) {
        Engine::RectTransform* rect = own.rect.get();
        if (!rect || !rect->gameObject()->activeInHierarchy()) continue;
        Keep(*rect, safe, top);
    }
    // The gauge first: it sits behind the vacbot, where it covers nothing ahead, and what it
    // would cover there has been passed.
    if (Engine::RectTransform* gauge = _own[0].rect.get();
        gauge && gauge->gameObject()->activeInHierarchy())
        Place(RectOf(*gauge));
    // A piece shown over the world for a moment (the banner) covers what is under it.
    for (size_t i = 0; i < _hud.size(); ++i)
        if (!_hud[i].topRow && !_hudRects[i].empty()) Place(_hudRects[i]);
    if (camera) PlaceWorldLabels(camera->viewProjectionMatrix(), safe, top);
    // The ring's count gives way to the gate it is about to pass: the gate's amount is the
    // decision then, the count reads again a moment later.
    if (CarriedCountGauge* count = _count.get(); count && count->gameObject()->activeInHierarchy())
        if (Engine::RectTransform* rect = _own[1].rect.get()) {
            const ScreenRect r = RectOf(*rect);
            const bool clear =
                !Blocked(count->visibility() > 0.f ? r : r.Inflated(kComeBackMargin));
            count->SetVisibility(clear ? 1.f : 0.f);
            if (clear) Place(r);
        }
    PlacePopups(safe);
}

}  // namespace Dustdash::UI
