// Making a floor dirty, laying its grid, and paying for it.
#include "game/objects/DirtyFloor.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/Prefab.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/paint/PaintCanvas.h"
#include "engine/physics/MeshCollider.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Shader.h"
#include "game/objects/MoneyChecker.h"
#include "util/EaseUtil.h"

namespace Dustdash {

namespace {

// Looked up once for the class.
const int baseMap = Engine::Shader::PropertyToID("_BaseMap");
const int colorTexture = Engine::Shader::PropertyToID("ColorTexture");
const int emissionColor = Engine::Shader::PropertyToID("_EmissionColor");

// Beyond this a grid would reach past any level; also keeps every cell position finite.
constexpr float kMaxSpacing = 1000.f;

// Guards the value read through the field table. SetGrid stores its spacing unchecked, which is
// why UsableSpacing limits it again before the grid is laid.
bool IsUsableSpacing(const float& spacing) {
    return std::isfinite(spacing) && std::abs(spacing) <= kMaxSpacing;
}

}  // namespace

// 2500 becomes 1000 and -2500 becomes -1000; infinity and NaN become 0, which puts all cells on
// one spot at the floor's origin.
float DirtyFloor::UsableSpacing() const {
    return std::isfinite(_spacing) ? std::clamp(_spacing, -kMaxSpacing, kMaxSpacing) : 0.f;
}

void DirtyFloor::SetDirtMaterial(std::shared_ptr<Engine::Material> material) {
    _dirtMaterial = Engine::AssetRef<Engine::Material>(std::move(material));
}

void DirtyFloor::Init() {
    Engine::MeshRenderer* renderer = _targetMeshRenderer.get();
    if (renderer) {
        // Must be read before the dirt goes on: the dirt takes its floor texture from here, and
        // SetComplete puts this material back.
        _original = renderer->material();
        std::shared_ptr<Engine::Texture> floorTexture =
            _original ? _original->GetTexture(baseMap) : nullptr;
        if (_dirtMaterial) {
            renderer->SetSharedMaterial(_dirtMaterial.shared());
            if (auto dirt = renderer->material()) dirt->SetTexture(colorTexture, floorTexture);
        }
        // Comes after the swap, so the renderer already carries the dirt material when the canvas
        // initializes.
        if (auto* canvas = renderer->gameObject()->GetComponent<Engine::PaintCanvas>())
            canvas->Init();
    }
    SetupCheckers();
}

void DirtyFloor::SetUp() {
    Engine::MeshRenderer* renderer = _targetMeshRenderer.get();
    if (!renderer) return;
    Engine::GameObject* go = renderer->gameObject();
    // Looking before adding makes SetUp repeatable: a second call adds no second collider or
    // canvas.
    if (!go->GetComponent<Engine::MeshCollider>()) go->AddComponent<Engine::MeshCollider>();
    if (!go->GetComponent<Engine::PaintCanvas>()) go->AddComponent<Engine::PaintCanvas>();
}

void DirtyFloor::SetupCheckers() {
    if (!_checkerTemplate) return;
    if (!_checkers.empty()) {
        // On a rebuild the old cells are cut off before they are destroyed, so none of them can
        // still count towards the new grid, whose count starts again at 0.
        for (auto& s : _subscriptions) s.Dispose();
        _checkerCounter = 0;
        for (auto& cell : _checkers)
            if (MoneyChecker* c = cell.get()) Engine::Object::Destroy(c);
        _checkers.clear();
    }
    const float s = UsableSpacing();
    const float columns = static_cast<float>(_column), rows = static_cast<float>(_row);
    // A negative count would turn into a huge size_t, so both are tested first. Widening before
    // the multiplication also keeps the product out of int range trouble.
    if (_column > 0 && _row > 0) _checkers.reserve(static_cast<size_t>(_column) * _row);
    for (int i = 0; i < _column; ++i) {
        for (int j = 0; j < _row; ++j) {
            MoneyChecker* cell = Engine::Instantiate(_checkerTemplate, transform());
            if (!cell) return;  // the template could not be built; the error is logged
            // Centres the grid on the floor's origin and lays it from the positive side down. With
            // 3 columns and a spacing of 2, x runs 2, 0, -2; with 2 rows, z runs 1, -1. The counts
            // are floats so that the half steps of an even count survive.
            cell->transform()->SetLocalPosition(
                {s * (columns - 1.f) / 2.f - s * i, 0.f, s * (rows - 1.f) / 2.f - s * j});
            cell->Init(_rewardPerSlot);
            // Forwarded before it is counted: the last cell's payment goes out before the bonus.
            onRewardEarned.SubscribeTo(cell->onTriggered).AddTo(*this);
            _checkers.emplace_back(cell);
            // Kept in the list as well as tied to the floor, so that a rebuild can end these
            // subscriptions while the floor lives on.
            _subscriptions.push_back(
                cell->onTriggered.Subscribe([this](const CleanRewardData& r) { CountPayment(r); })
                    .AddTo(*this));
        }
    }
}

// The amount does not matter here, just the number of payments. Since a cell pays once, a 4 by 3
// grid completes on its twelfth payment.
void DirtyFloor::CountPayment(const CleanRewardData&) {
    ++_checkerCounter;
    if (_checkerCounter >= _column * _row) SetComplete();
}

void DirtyFloor::SetComplete() {
    if (_complete) return;  // a floor completes once
    _complete = true;
    // The original goes back before the routine starts, because GlintAnimation takes whatever
    // material the renderer has then and makes that one glow.
    if (Engine::MeshRenderer* renderer = _targetMeshRenderer.get())
        if (_original) renderer->SetSharedMaterial(_original);
    StartRoutine(GlintAnimation());
}

// Runs in two stages: half a second of glow on the physics clock, then the bonus ticks. A floor
// without a renderer skips the glow but still waits out its time, so the bonus comes at the same
// moment.
Engine::Routine DirtyFloor::GlintAnimation() {
    std::shared_ptr<Engine::Material> material;
    if (Engine::MeshRenderer* renderer = _targetMeshRenderer.get()) material = renderer->material();
    if (material) material->EnableKeyword("_EMISSION");
    float e = 0.f;
    co_await Engine::NextFixedStep{};
    for (;;) {
        e += Engine::Time::fixedDeltaTime();
        // Up to white at a quarter second and back towards black by half a second.
        if (material)
            material->SetColor(
                emissionColor,
                Util::EaseUtil::LerpWave(Engine::Color(0, 0, 0, 1), Engine::Color(1, 1, 1, 1),
                                         e * 2.f, Util::EaseWave::QuadOutInWave, 1.f, 0.f));
        // Tested after the colour is set, so the step that reaches half a second still writes its
        // colour before the loop ends.
        if (e >= 0.5f) break;
        co_await Engine::NextFixedStep{};
    }
    // The wait comes before each payment, the first included. With the default values, 10 ticks of
    // 50 pay 500 over about half a second; a count of 0 or less pays no bonus.
    for (int tick = 0; tick < _tickCount; ++tick) {
        co_await Engine::WaitSeconds{_tickInterval};
        onRewardEarned.OnNext(
            CleanRewardData{transform()->position(), _completionRewardBonusPerTick});
    }
}

// The counting callbacks hold a plain pointer to this floor, so they must not outlive it.
void DirtyFloor::OnDestroy() {
    for (auto& s : _subscriptions) s.Dispose();
}

DD_COMPONENT(DirtyFloor) {
    f.Field("_targetMeshRenderer", &DirtyFloor::_targetMeshRenderer);
    f.Field("_dirtMaterial", &DirtyFloor::_dirtMaterial);
    f.Field("_checkerTemplate", &DirtyFloor::_checkerTemplate);
    f.Field("_rewardPerSlot", &DirtyFloor::_rewardPerSlot);
    f.Field("_column", &DirtyFloor::_column);
    f.Field("_row", &DirtyFloor::_row);
    f.Checked("_spacing", &DirtyFloor::_spacing, &IsUsableSpacing,
              "a spacing between -1000 and 1000 units");
    f.Field("_completionRewardBonusPerTick", &DirtyFloor::_completionRewardBonusPerTick);
    f.Field("_tickCount", &DirtyFloor::_tickCount);
    f.Field("_tickInterval", &DirtyFloor::_tickInterval);
}

}  // namespace Dustdash
