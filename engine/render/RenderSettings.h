// Scene-wide look: ambient light from the sky and the ground, the sky gradient behind
// everything, distance fog towards the horizon, and the shadow range. Each runtime has its
// own; without a runtime the defaults read and the setters do nothing.
#pragma once
#include "engine/core/Math.h"

namespace Engine {

class RenderSettings {
public:
    static const Color& ambientSkyColor() { return Read().ambientSky; }
    static void SetAmbientSkyColor(const Color& c) {
        if (State* s = Write()) s->ambientSky = c;
    }
    static const Color& ambientGroundColor() { return Read().ambientGround; }
    static void SetAmbientGroundColor(const Color& c) {
        if (State* s = Write()) s->ambientGround = c;
    }
    static const Color& skyTopColor() { return Read().skyTop; }
    static void SetSkyTopColor(const Color& c) {
        if (State* s = Write()) s->skyTop = c;
    }
    static const Color& skyHorizonColor() { return Read().skyHorizon; }
    static void SetSkyHorizonColor(const Color& c) {
        if (State* s = Write()) s->skyHorizon = c;
    }
    static bool fog() { return Read().fog; }
    static void SetFog(bool on) {
        if (State* s = Write()) s->fog = on;
    }
    static float fogStartDistance() { return Read().fogStart; }
    static float fogEndDistance() { return Read().fogEnd; }
    static void SetFogDistances(float start, float end) {
        if (State* s = Write()) {
            s->fogStart = start;
            s->fogEnd = std::max(end, start + 0.01f);
        }
    }
    // How far from the camera shadows are drawn (world units).
    static float shadowDistance() { return Read().shadowDistance; }
    static void SetShadowDistance(float d) {
        if (State* s = Write()) s->shadowDistance = std::max(d, 1.f);
    }
    static int shadowResolution() { return Read().shadowResolution; }
    static void SetShadowResolution(int px) {
        if (State* s = Write()) s->shadowResolution = std::clamp(px, 256, 4096);
    }

    // Back to the defaults (every new runtime starts from them).
    static void Reset() {
        if (State* s = Write()) *s = State{};
    }

    struct State {
        Color ambientSky{0.56f, 0.62f, 0.74f, 1.f};
        Color ambientGround{0.40f, 0.37f, 0.35f, 1.f};
        Color skyTop{0.30f, 0.58f, 0.92f, 1.f};
        Color skyHorizon{0.72f, 0.87f, 0.98f, 1.f};
        bool fog = true;
        float fogStart = 40.f, fogEnd = 140.f;
        float shadowDistance = 45.f;
        int shadowResolution = 1024;
    };

private:
    // The current runtime's settings, or the defaults without one.
    static const State& Read();
    // The current runtime's settings; null without one.
    static State* Write();
};

}  // namespace Engine
