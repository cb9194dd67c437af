// Particle bursts: a fixed pool per system, simulated once per frame while anything lives.
#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/render/RenderWorld.h"

namespace Engine {

namespace {
// Whether the runtime's renderer draws particles.
struct Drawing : RuntimeSystem {
    explicit Drawing(Runtime&) {}
    // Starts out false, so bursts are ignored until SetDrawn(true) is called.
    bool drawn = false;
};
}  // namespace

bool ParticleSystem::drawn() {
    const Drawing* d = Runtime::FindCurrentSystem<Drawing>();
    return d && d->drawn;
}

void ParticleSystem::SetDrawn(bool on) {
    if (Drawing* d = Runtime::CurrentSystem<Drawing>()) d->drawn = on;
}

// The capacity field sets the number alone; this call creates the slots and raises a capacity
// below 1 to 1.
void ParticleSystem::Awake() {
    SetCapacity(_capacity);
}

void ParticleSystem::SetCapacity(int capacity) {
    _capacity = std::max(1, capacity);
    _particles.resize(static_cast<size_t>(_capacity));
    // Shrinking drops the live particles beyond the new end.
    _live = std::min(_live, _capacity);
    _next = 0;
}

float ParticleSystem::Next01() {
    // xorshift32: cheap, and separate from the game's generator.
    _rng ^= _rng << 13;
    _rng ^= _rng >> 17;
    _rng ^= _rng << 5;
    // The upper 24 bits fit a float exactly, so the largest result is 16777215 / 16777216 and 1 is
    // never reached.
    return static_cast<float>(_rng >> 8) * (1.f / 16777216.f);
}

void ParticleSystem::Emit(const Burst& b) {
    // Returns before any random number is drawn, so an ignored burst leaves _rng as it was.
    if (_particles.empty() || !drawn()) return;
    const float pi2 = 6.2831853f;
    for (int i = 0; i < b.count; ++i) {
        Particle* p;
        if (_live < _capacity) {
            p = &_particles[static_cast<size_t>(_live++)];
        } else {
            // A full pool is overwritten slot by slot in a circle. A burst of 200 into an empty
            // pool of 192 fills it, and its last 8 particles replace slots 0 to 7.
            p = &_particles[static_cast<size_t>(_next)];
            _next = (_next + 1) % _capacity;
        }
        // A direction on the unit sphere, pulled toward up by `upward`.
        const float z = Next01() * 2.f - 1.f, a = Next01() * pi2;
        const float r = std::sqrt(std::max(0.f, 1.f - z * z));
        Vector3 dir(r * std::cos(a), z, r * std::sin(a));
        // The small upward push avoids normalizing a zero vector: straight down mixed with up at
        // 0.5 cancels out exactly.
        dir = glm::normalize(glm::mix(dir, Vector3(0.f, 1.f, 0.f), b.upward) +
                             Vector3(0.f, 1e-4f, 0.f));
        // Ranges from 0.7 to just under 1.3, so a speed of 4 becomes 2.8 to 5.2.
        const float jitter = 0.7f + 0.6f * Next01();
        p->position = b.position + dir * (b.spread * Next01());
        p->velocity = dir * (b.speed * jitter);
        p->color = glm::mix(b.color, b.color2, Next01());
        p->size = b.size * (0.7f + 0.6f * Next01());
        p->lifetime = std::max(0.05f, b.lifetime * (0.7f + 0.6f * Next01()));
        p->age = 0.f;
        p->rotation = Next01() * pi2;
        p->spin = (Next01() * 2.f - 1.f) * 12.f;
    }
}

void ParticleSystem::Simulate(float dt) {
    if (_live == 0) return;
    // Exponential damping makes two half steps slow a particle as much as one whole step.
    const float damping = std::exp(-_drag * dt);
    // The index advances only for survivors, because after a swap the same slot holds a particle
    // not yet simulated.
    for (int i = 0; i < _live;) {
        Particle& p = _particles[static_cast<size_t>(i)];
        p.age += dt;
        if (p.age >= p.lifetime) {
            // Swap the last live one in; the pool stays packed.
            p = _particles[static_cast<size_t>(--_live)];
            continue;
        }
        p.velocity.y -= _gravity * dt;
        p.velocity *= damping;
        p.position += p.velocity * dt;
        p.rotation += p.spin * dt;
        ++i;
    }
    // Brings the overwrite position back among the live particles: at 50 with 40 left, it restarts
    // at 0.
    if (_next >= _live) _next = 0;
}

void ParticleSystem::Update() {
    Simulate(Time::deltaTime());
}

void ParticleSystem::OnEnable() {
    RenderWorld::Add(this);
}

void ParticleSystem::OnDisable() {
    RenderWorld::Remove(this);
    // Enabling the system again starts without old particles; the slots stay allocated.
    _live = 0;
}

DD_COMPONENT(ParticleSystem) {
    f.Field("capacity", &ParticleSystem::_capacity);
    f.Field("confetti", &ParticleSystem::_confetti);
    f.Field("gravity", &ParticleSystem::_gravity);
    f.Field("drag", &ParticleSystem::_drag);
}

}  // namespace Engine
