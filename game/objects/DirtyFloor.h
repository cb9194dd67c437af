// An area of the level that the vacbot cleans. Init swaps the floor's material for the dirt that
// the brush paints away and lays an invisible grid of money checkers under it; each cell pays
// once, and when all have paid the floor gets its own material back, glints and pays a bonus in
// a burst of ticks. Every payment leaves the floor on one stream.
#pragma once
#include <memory>
#include <vector>

#include "engine/assets/Reflection.h"
#include "engine/render/MeshRenderer.h"
#include "engine/core/Object.h"
#include "engine/core/Script.h"
#include "engine/reactive/Subject.h"
#include "engine/reactive/Subscription.h"
#include "game/model/CleanRewardData.h"

namespace Dustdash {

class MoneyChecker;

class DirtyFloor : public Engine::Script {
public:
    // Every payment of this floor: each cell's, then each completion tick.
    Engine::Subject<CleanRewardData> onRewardEarned;

    // Makes the floor dirty and builds the checker grid; the level calls it once.
    void Init();
    // Prepares a floor object: the target renderer's object gets a mesh collider and a paint
    // canvas if it lacks them.
    void SetUp();

    // The cells of the current grid, in creation order (column by column).
    const std::vector<Engine::Ref<MoneyChecker>>& checkers() const { return _checkers; }
    // Cells that have paid so far.
    int checkerCounter() const { return _checkerCounter; }
    bool complete() const { return _complete; }

    // The grid's spacing as used: an unusable designer value (one that would put cells at
    // infinity) falls back to the nearest usable one.
    float UsableSpacing() const;

    // For floors built in code; the scene file sets these.
    void SetTargetRenderer(Engine::MeshRenderer* renderer) { _targetMeshRenderer = renderer; }
    void SetDirtMaterial(std::shared_ptr<Engine::Material> material);
    void SetCheckerTemplate(const Engine::PrefabRef<MoneyChecker>& checker) {
        _checkerTemplate = checker;
    }
    void SetGrid(int columns, int rows, float spacing) {
        _column = columns;
        _row = rows;
        _spacing = spacing;
    }
    void SetRewards(int perSlot, int bonusPerTick, int tickCount, float tickInterval) {
        _rewardPerSlot = perSlot;
        _completionRewardBonusPerTick = bonusPerTick;
        _tickCount = tickCount;
        _tickInterval = tickInterval;
    }

protected:
    void OnDestroy() override;

private:
    void SetupCheckers();
    void CountPayment(const CleanRewardData&);
    void SetComplete();
    Engine::Routine GlintAnimation();

    Engine::Ref<Engine::MeshRenderer> _targetMeshRenderer;
    Engine::AssetRef<Engine::Material> _dirtMaterial;
    Engine::PrefabRef<MoneyChecker> _checkerTemplate;
    int _rewardPerSlot = 10;
    int _column = 0;
    int _row = 0;
    float _spacing = 1.f;
    int _completionRewardBonusPerTick = 50;
    int _tickCount = 10;
    float _tickInterval = 0.05f;
    std::vector<Engine::Ref<MoneyChecker>> _checkers;
    std::vector<Engine::Subscription> _subscriptions;
    int _checkerCounter = 0;
    std::shared_ptr<Engine::Material> _original;
    bool _complete = false;
    DD_FIELDS(DirtyFloor)
};

}  // namespace Dustdash
