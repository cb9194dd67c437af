// The vacbot's size, painting, suction and collisions.
#include "game/players/VacbotPlayer.h"

#include <algorithm>
#include <memory>

#include <glm/geometric.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/paint/PaintCanvas.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Physics.h"
#include "game/objects/Level.h"
#include "game/objects/Enemy.h"
#include "game/objects/GoalObject.h"
#include "game/players/DamagePlayerState.h"
#include "game/players/GameOverPlayerState.h"

namespace Dustdash {

namespace {
// How far down the painter looks for a floor.
constexpr float kPaintReach = 2.f;
// The damage of one contact with a stronger enemy.
constexpr int kEnemyDamage = 10;
}  // namespace

void VacbotPlayer::Init(Level& level) {
    Player::Init(level);
    // Replaces the scene's value. Nothing is resized here; the new maximum shows at the next power
    // value or Bind.
    _maxPower = level.MaxPower();
}

void VacbotPlayer::Bind(VacbotModel& model) {
    // Dropped first, so that after a second Bind the earlier model no longer drives the size.
    _powerSubscription.Dispose();
    _model = &model;
    _powerSubscription =
        model.PowerLevel().Subscribe([this](const int& p) { UpdateDisplay(p); }).AddTo(*this);
}

// Counts as 0 until Bind, so any enemy with positive power is then too strong to suck in.
int VacbotPlayer::Power() const {
    return _model ? _model->PowerLevel().Value() : 0;
}

// Power above the maximum clamps to 1, so size stops growing there while the power itself may go
// on. With the default fields, 250 of 500 gives 0.5: scale 2.25, brush 0.12.
float VacbotPlayer::Ratio(int power) const {
    if (_maxPower == 0) return 0.f;
    return std::clamp(static_cast<float>(power) / static_cast<float>(_maxPower), 0.f, 1.f);
}

float VacbotPlayer::GetScale(int power) const {
    return _baseScale + (_maxScale - _baseScale) * Ratio(power);
}

float VacbotPlayer::GetBrushScale(int power) const {
    return _baseBrushScale + (_maxBrushScale - _baseBrushScale) * Ratio(power);
}

float VacbotPlayer::Width() const {
    return _baseWidth * GetScale(Power());
}

float VacbotPlayer::Growth() const {
    const float atRest = GetScale(0);
    // With the default scales, half power gives 2.25 / 1.5 = 1.5. A resting scale of zero or less
    // cannot be divided by and counts as no growth.
    return atRest > 0.f ? GetScale(Power()) / atRest : 1.f;
}

void VacbotPlayer::UpdateDisplay(int power) {
    const float s = GetScale(power);
    if (Engine::Transform* scale = _scaleTransform.get()) scale->SetLocalScale({s, s, s});
    _brush.SetScale(GetBrushScale(power));
    // Only the footprint follows the scale; the height stays 0.4.
    if (Engine::BoxCollider* collider = _collider.get()) collider->SetSize({s, 0.4f, s});
}

void VacbotPlayer::FixedUpdate() {
    TryPaint(GeneratePainterRay());
    TrySuck(GenerateSuctionRay());
}

Engine::Ray VacbotPlayer::GeneratePainterRay() const {
    // Aims along the vacbot's own down, so the ray tilts with it.
    return Engine::Ray(transform()->position(), -transform()->up());
}

void VacbotPlayer::TryPaint(const Engine::Ray& ray) {
    Engine::RaycastHit hit;
    if (!Engine::Physics::Raycast(ray, hit, kPaintReach, dirtyFloorLayerMask)) return;
    if (auto* canvas = hit.collider->gameObject()->GetComponent<Engine::PaintCanvas>())
        canvas->Paint(_brush, hit);
}

Engine::Ray VacbotPlayer::GenerateSuctionRay() const {
    return Engine::Ray(transform()->position(), transform()->forward());
}

void VacbotPlayer::TrySuck(const Engine::Ray& ray) {
    const float radius = Width() * 0.5f;
    Engine::RaycastHit hit;
    // The sphere is as wide as the vacbot and its cast lengthens with it: at width 2.25 the radius
    // is 1.125 and the distance 2.125. Only this one hit is considered, so a stronger enemy in
    // front shields weaker ones behind it.
    if (!Engine::Physics::SphereCast(ray, radius, hit, radius + 1.f, enemyLayerMask)) return;
    Enemy* enemy = hit.collider->gameObject()->GetComponent<Enemy>();
    // Equal power is enough to suck an enemy in, matching the test in OnEnemyCollision, so each
    // enemy falls to exactly one of the two.
    if (!enemy || enemy->Power() > Power()) return;
    // The flight may outlast the vacbot (a reload): the callback then reaches nothing.
    Engine::Ref<VacbotPlayer> self(this);
    // The enemy's power is added only when this callback runs; until then other enemies are
    // measured against the old power.
    enemy->SetupForSuction(transform(), [self](Enemy& sucked) {
        if (VacbotPlayer* vacbot = self.get()) vacbot->OnEnemySucked(sucked);
    });
}

void VacbotPlayer::OnEnemySucked(Enemy& enemy) {
    if (_model) _model->AddPower(enemy.Power());
    onEnemySwallowed.OnNext(&enemy);
}

void VacbotPlayer::OnCollisionEnter(const Engine::Collision& collision) {
    // While a knock-back is unresolved, goal contacts are ignored as well as enemies, until
    // ResolveCollision is called.
    if (!_isCollisionResolved || !collision.gameObject) return;
    if (auto* goal = collision.gameObject->GetComponent<Goal::GoalObject>())
        OnGoalCollision(*goal);
    else if (auto* enemy = collision.gameObject->GetComponent<Enemy>())
        OnEnemyCollision(*enemy, collision);
}

void VacbotPlayer::OnGoalCollision(Goal::GoalObject& goal) {
    // Power equal to the goal's value is enough: a value of 50 ends the run at power 49 but not at
    // 50.
    if (goal.PowerValue() > Power()) SetState(std::make_shared<State::GameOverPlayerState>(*this));
}

void VacbotPlayer::OnEnemyCollision(Enemy& enemy, const Engine::Collision& collision) {
    if (enemy.Power() <= Power()) return;  // the suction's to take
    // The damage comes before the Power() check below, so that a hit that uses up the last power
    // leads to game over.
    if (_model) _model->TakeDamage(kEnemyDamage);
    // Cleared before SetState, which runs the exit and enter code at once; clearing it afterwards
    // would overwrite a ResolveCollision made from there.
    _isCollisionResolved = false;
    // Taken before SetState replaces the current state. The shared pointer keeps that same state
    // object alive through the damage state, to follow it unless the power has run out.
    std::shared_ptr<PlayerState> next = CurrentState();
    if (Power() <= 0) next = std::make_shared<State::GameOverPlayerState>(*this);
    SetState(std::make_shared<State::DamagePlayerState>(*this, collision, std::move(next)));
    onKnockBack.OnNext(Engine::unit);
}

DD_COMPONENT(VacbotPlayer) {
    f.Base<Player>();
    f.Field("_collider", &VacbotPlayer::_collider);
    f.Field("_brush", &VacbotPlayer::_brush);
    f.Field("_scaleTransform", &VacbotPlayer::_scaleTransform);
    f.Field("_baseScale", &VacbotPlayer::_baseScale);
    f.Field("_maxScale", &VacbotPlayer::_maxScale);
    // This value holds only until Init takes the level's maximum.
    f.Field("_maxPower", &VacbotPlayer::_maxPower);
    f.Field("_baseWidth", &VacbotPlayer::_baseWidth);
    f.Field("_baseBrushScale", &VacbotPlayer::_baseBrushScale);
    f.Field("_maxBrushScale", &VacbotPlayer::_maxBrushScale);
}

}  // namespace Dustdash
