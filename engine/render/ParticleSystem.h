// Short bursts of small camera-facing sprites (sparks, dust, confetti). Each system keeps a
// fixed pool of particles made once; a burst takes free slots (the oldest give way when the
// pool is full), and the GL renderer draws every live particle of every system in one
// instanced draw. Where nothing draws them (headless runs), bursts are ignored at once, so
// the effects cost nothing there and never touch the game's random numbers.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/assets/Reflection.h"
#include "engine/core/Math.h"
#include "engine/core/Script.h"

namespace Engine {

class ParticleSystem : public Script {
public:
    enum class Shape { Disc = 0, Confetti = 1 };

    struct Burst {
        Vector3 position{0.f};
        int count = 12;
        Color color{1.f, 1.f, 1.f, 1.f};
        // Each particle's colour is a random mix of `color` and `color2`.
        Color color2{1.f, 1.f, 1.f, 1.f};
        float speed = 4.f;      // initial speed, engine units per second (±30 %)
        float upward = 0.6f;    // 0: all directions, 1: straight up
        float size = 0.25f;     // edge of the sprite, engine units (±30 %)
        float lifetime = 0.6f;  // seconds (±30 %)
        float spread = 0.f;     // radius of the sphere the particles start in
    };

    struct Particle {
        Vector3 position;
        Vector3 velocity;
        Color color;
        float size;
        float age;
        float lifetime;
        float rotation;
        float spin;
    };

    // Whether the current runtime's renderer draws particles; bursts are ignored while it
    // does not.
    static bool drawn();
    static void SetDrawn(bool on);

    void Emit(const Burst& burst);
    // Live particles, in no particular order.
    const Particle* particles() const { return _particles.data(); }
    int liveCount() const { return _live; }
    int capacity() const { return _capacity; }
    Shape shape() const { return _confetti ? Shape::Confetti : Shape::Disc; }
    // Advances every live particle by `dt` seconds and retires the expired ones (Update
    // calls it with the frame time; tests and benchmarks call it directly).
    void Simulate(float dt);

    // For systems built in code; the scene file sets these.
    void SetCapacity(int capacity);
    void SetConfetti(bool on) { _confetti = on; }
    void SetGravity(float g) { _gravity = g; }

protected:
    void Awake() override;
    void Update() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    float Next01();

    std::vector<Particle> _particles;  // _capacity slots; the first _live are alive
    int _capacity = 192;
    int _live = 0;
    int _next = 0;  // the slot a full pool gives up next
    bool _confetti = false;
    float _gravity = 9.f;
    float _drag = 1.5f;
    uint32_t _rng = 0x9E3779B9u;  // the system's own numbers: effects leave the game's alone
    int _worldSlot = -1;
    friend class RenderWorld;
    DD_FIELDS(ParticleSystem)
};

}  // namespace Engine
