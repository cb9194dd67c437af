// The robot vacuum of the second half of a level. Its size, collider, brush and suction reach
// follow its power. Every physics step, whatever its state, it paints the floor under itself and
// sucks in the first enemy ahead that its power covers; running into a stronger enemy costs it
// 10 power and knocks it back, and touching a goal pickup it cannot pay ends its run.
#pragma once
#include "engine/assets/Reflection.h"
#include "engine/physics/BoxCollider.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/paint/Brush.h"
#include "engine/reactive/Subscription.h"
#include "game/model/VacbotModel.h"
#include "game/players/Player.h"
#include "util/GameUtil.h"

namespace Dustdash {

class Enemy;
namespace Goal {
class GoalObject;
}

class VacbotPlayer : public Player {
public:
    static inline const int dirtyFloorLayerMask =
        Util::GameUtil::ToLayerMask(Util::LayerEnum::DirtyFloor);
    static inline const int enemyLayerMask = Util::GameUtil::ToLayerMask(Util::LayerEnum::Enemy);

    // An enemy sucked in (its power is already the vacbot's).
    Engine::Subject<Enemy*> onEnemySwallowed;
    // A stronger enemy was hit: 10 power lost and a knock-back begun.
    Engine::Subject<Engine::Unit> onKnockBack;

    // Enters the idle state through the base, then takes the level's maximum power.
    void Init(Level& level) override;
    // Follows the model's power from now on; the current value arrives at once.
    void Bind(VacbotModel& model);
    // The damage state is over: collisions count again.
    void ResolveCollision() { _isCollisionResolved = true; }

    VacbotModel* Model() const { return _model; }
    int MaxPower() const { return _maxPower; }
    const Engine::Brush& brush() const { return _brush; }
    bool isCollisionResolved() const { return _isCollisionResolved; }
    // The vacbot's width at its current power, at none and at the most it can have.
    float Width() const;
    // Its size now over its size at no power (1 and up): the cameras stand back by it.
    float Growth() const;
    float StartWidth() const { return _baseWidth * _baseScale; }
    float MaxWidth() const { return _baseWidth * _maxScale; }

    void OnCollisionEnter(const Engine::Collision& collision) override;

    // For vacbots built in code; the scene file sets these.
    void SetCollider(Engine::BoxCollider* collider) { _collider = collider; }
    void SetScaleTransform(Engine::Transform* scale) { _scaleTransform = scale; }

protected:
    void FixedUpdate() override;
    void OnDestroy() override { _powerSubscription.Dispose(); }

private:
    int Power() const;
    float Ratio(int power) const;
    float GetScale(int power) const;
    float GetBrushScale(int power) const;
    void UpdateDisplay(int power);
    Engine::Ray GeneratePainterRay() const;
    void TryPaint(const Engine::Ray& ray);
    Engine::Ray GenerateSuctionRay() const;
    void TrySuck(const Engine::Ray& ray);
    void OnEnemySucked(Enemy& enemy);
    void OnEnemyCollision(Enemy& enemy, const Engine::Collision& collision);
    void OnGoalCollision(Goal::GoalObject& goal);

    Engine::Ref<Engine::BoxCollider> _collider;
    Engine::Brush _brush{0.08f};
    Engine::Ref<Engine::Transform> _scaleTransform;
    float _baseScale = 1.5f;
    float _maxScale = 3.f;
    int _maxPower = 500;
    float _baseWidth = 1.f;
    float _baseBrushScale = 0.08f;
    float _maxBrushScale = 0.16f;
    VacbotModel* _model = nullptr;  // owned by the game model, which outlives the level
    bool _isCollisionResolved = true;
    Engine::Subscription _powerSubscription;
    DD_FIELDS(VacbotPlayer)
};

}  // namespace Dustdash
