// The shaders every game has ("Lit", "Unlit"), the renderer's own passes, and the prelude
// that goes in front of every shader stage.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace Engine {

class Shader;

class BuiltinShaders {
public:
    // "Lit" or "Unlit"; null for any other name.
    static std::shared_ptr<Shader> Create(std::string_view name);
    // "Shaders/<name>" through the resource system; null when it isn't there.
    static std::shared_ptr<Shader> LoadResource(std::string_view name);

    // In a variant mask, beyond the keywords' bits: the instanced variant, which takes
    // u_ObjectToWorld, u_NormalMatrix and _BaseColor from vertex attributes 3 (a mat4),
    // 7 (a mat3) and 10 (a vec4).
    static constexpr uint32_t kInstanced = 1u << 31;

    // The full source of one stage of `shader` with the keywords in `keywordMask` defined.
    static std::string VertexStage(const Shader& shader, uint32_t keywordMask);
    static std::string FragmentStage(const Shader& shader, uint32_t keywordMask);

    // Depth-only pass for the shadow map (instanced: the matrix from attribute 3), and the
    // sky gradient behind the scene.
    static std::string ShadowVertex(bool instanced = false);
    static const char* ShadowFragment();
    static const char* SkyVertex();
    static const char* SkyFragment();
    // Camera-facing particle sprites, one instance each: round sparks or flat confetti.
    static const char* ParticleVertex();
    static const char* ParticleFragment();
};

}  // namespace Engine
