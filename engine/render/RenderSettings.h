// Scene-wide look: ambient light from the sky and the ground, the sky gradient behind
// everything, distance fog towards the horizon, and the shadow range.
#pragma once
#include "engine/core/Math.h"

namespace Engine {

class RenderSettings {
public:
    static const Color& ambientSkyColor() { return s().ambientSky; }
    static void SetAmbientSkyColor(const Color& c) { s().ambientSky = c; }
    static const Color& ambientGroundColor() { return s().ambientGround; }
    static void SetAmbientGroundColor(const Color& c) { s().ambientGround = c; }
    static const Color& skyTopColor() { return s().skyTop; }
    static void SetSkyTopColor(const Color& c) { s().skyTop = c; }
    static const Color& skyHorizonColor() { return s().skyHorizon; }
    static void SetSkyHorizonColor(const Color& c) { s().skyHorizon = c; }
    static bool fog() { return s().fog; }
    static void SetFog(bool on) { s().fog = on; }
    static float fogStartDistance() { return s().fogStart; }
    static float fogEndDistance() { return s().fogEnd; }
    static void SetFogDistances(float start, float end) {
        s().fogStart = start;
        s().fogEnd = std::max(end, start + 0.01f);
    }
    // How far from the camera shadows are drawn (world units).
    static float shadowDistance() { return s().shadowDistance; }
    static void SetShadowDistance(float d) { s().shadowDistance = std::max(d, 1.f); }
    static int shadowResolution() { return s().shadowResolution; }
    static void SetShadowResolution(int px) { s().shadowResolution = std::clamp(px, 256, 4096); }

    // Back to the defaults (every new runtime starts from them).
    static void Reset() { s() = State{}; }

private:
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
    static State& s() {
        static State state;
        return state;
    }
};

}  // namespace Engine
