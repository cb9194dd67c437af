// GLSL ES 3.0 sources (they compile unchanged for WebGL 2).
#include "engine/render/BuiltinShaders.h"

#include <regex>

#include "engine/assets/Resources.h"
#include "engine/render/Shader.h"

namespace Engine {

namespace {

// Supplies the GLSL text for the built-in materials and for the shadow, particle and sky passes. A
// material stage is joined in a fixed order: version line, defines, prelude, then the shader's own
// code, so that the defines steer every #ifdef after them. One mask picks the variant: its low
// bits switch keywords on, and kInstanced makes macros in the prelude replace the per-object
// uniforms with vertex attributes. Both stages of a program need the same mask, because the
// instanced vertex stage writes dd_Color and the fragment stage reads it.
const char* kVersion = "#version 300 es\n";

// The instanced variant reads the object's matrices and main colour from vertex attributes,
// one set per instance (or one set for a whole batch merged in world space), in place of
// the uniforms; the shader's own code stays as it is.
const char* kVertexPrelude = R"(precision highp float;
layout(location = 0) in vec3 a_Position;
layout(location = 1) in vec3 a_Normal;
layout(location = 2) in vec2 a_UV;
#ifdef DD_INSTANCED
layout(location = 3) in mat4 dd_InstanceObjectToWorld;
layout(location = 7) in mat3 dd_InstanceNormalMatrix;
layout(location = 10) in vec4 dd_InstanceColor;
flat out vec4 dd_Color;
#define u_ObjectToWorld dd_InstanceObjectToWorld
#define u_NormalMatrix dd_InstanceNormalMatrix
#define _BaseColor dd_InstanceColor
#define main dd_ShaderMain
#else
uniform mat4 u_ObjectToWorld;
uniform mat3 u_NormalMatrix;
#endif
uniform mat4 u_MatrixVP;
uniform vec3 u_CameraPosition;
uniform float u_Time;
)";

// Lighting shared by the lit shaders: a soft two-tone ramp of one directional light,
// sky/ground ambient, percentage-closer filtered shadows and distance fog. Colours are
// squared into linear light and brought back with a square root: cheap and close enough.
const char* kFragmentPrelude = R"(precision highp float;
precision highp sampler2DShadow;
#ifdef DD_INSTANCED
flat in vec4 dd_Color;
#define _BaseColor dd_Color
#endif
uniform vec3 u_CameraPosition;
uniform float u_Time;
uniform vec3 u_LightDirection;
uniform vec3 u_LightColor;
uniform vec3 u_AmbientSky;
uniform vec3 u_AmbientGround;
uniform sampler2DShadow u_ShadowMap;
uniform mat4 u_ShadowMatrix;
uniform vec4 u_ShadowParams;
uniform vec4 u_FogParams;
uniform vec3 u_FogColor;
out vec4 o_Color;

vec3 DD_ToLinear(vec3 c) { return c * c; }
vec3 DD_ToDisplay(vec3 c) { return sqrt(max(c, vec3(0.0))); }

float DD_Shadow(vec3 worldPos, vec3 normal) {
    if (u_ShadowParams.x <= 0.0) return 1.0;
    vec3 p = worldPos + normal * u_ShadowParams.w;
    vec4 s = u_ShadowMatrix * vec4(p, 1.0);
    s.xyz /= s.w;
    if (s.z >= 1.0 || s.x <= 0.0 || s.x >= 1.0 || s.y <= 0.0 || s.y >= 1.0) return 1.0;
    float t = u_ShadowParams.y;
    // Four hardware-compared taps, each a bilinear 2 x 2 filter of its own: a soft 4 x 4
    // texel edge for half the fetches of an eight-tap ring.
    float lit = 0.0;
    lit += texture(u_ShadowMap, vec3(s.xy + vec2(-1.0, -0.5) * t, s.z));
    lit += texture(u_ShadowMap, vec3(s.xy + vec2(0.5, -1.0) * t, s.z));
    lit += texture(u_ShadowMap, vec3(s.xy + vec2(1.0, 0.5) * t, s.z));
    lit += texture(u_ShadowMap, vec3(s.xy + vec2(-0.5, 1.0) * t, s.z));
    lit *= 0.25;
    return mix(1.0, lit, u_ShadowParams.x);
}

vec3 DD_Lit(vec3 albedo, vec3 normal, vec3 worldPos) {
    vec3 n = normalize(normal);
    float ndl = dot(n, u_LightDirection);
    float ramp = smoothstep(-0.05, 0.45, ndl);
    float shadow = DD_Shadow(worldPos, n);
    vec3 ambient = mix(u_AmbientGround, u_AmbientSky, n.y * 0.5 + 0.5);
    vec3 base = DD_ToLinear(albedo);
    vec3 c = base * (DD_ToLinear(ambient) + DD_ToLinear(u_LightColor) * ramp * shadow);
    // A faint rim keeps silhouettes readable against the sky.
    vec3 v = normalize(u_CameraPosition - worldPos);
    c += base * DD_ToLinear(u_AmbientSky) * pow(1.0 - max(dot(n, v), 0.0), 4.0) * 0.35;
    return DD_ToDisplay(c);
}

vec3 DD_Fog(vec3 c, vec3 worldPos) {
    if (u_FogParams.z <= 0.0) return c;
    float d = distance(worldPos, u_CameraPosition);
    float f = clamp((d - u_FogParams.x) / (u_FogParams.y - u_FogParams.x), 0.0, 1.0);
    return mix(c, u_FogColor, f * f);
}
)";

// Shared by Lit and Unlit. The world position is worked out once, for the clip position here and
// for lighting and fog later. The normal is passed on at whatever length it has, as DD_Lit
// normalizes it per fragment after interpolation.
const char* kLitVertex = R"(out vec3 v_WorldPos;
out vec3 v_Normal;
out vec2 v_UV;
void main() {
    vec4 wp = u_ObjectToWorld * vec4(a_Position, 1.0);
    v_WorldPos = wp.xyz;
    v_Normal = u_NormalMatrix * a_Normal;
    v_UV = a_UV;
    gl_Position = u_MatrixVP * wp;
}
)";

// Emission is added after DD_Lit has gone back to display colour, so light and shadow do not dim
// it, but before DD_Fog, so distance still fades it. Alpha comes straight from the base colour and
// map.
const char* kLitFragment = R"(in vec3 v_WorldPos;
in vec3 v_Normal;
in vec2 v_UV;
uniform vec4 _BaseColor;
uniform sampler2D _BaseMap;
uniform vec4 _EmissionColor;
void main() {
    vec4 base = _BaseColor * texture(_BaseMap, v_UV);
    vec3 c = DD_Lit(base.rgb, v_Normal, v_WorldPos);
#ifdef _EMISSION
    c += _EmissionColor.rgb;
#endif
    o_Color = vec4(DD_Fog(c, v_WorldPos), base.a);
}
)";

// Without DD_Lit the colour is never squared into linear light: it reaches the screen as authored,
// apart from fog.
const char* kUnlitFragment = R"(in vec3 v_WorldPos;
in vec3 v_Normal;
in vec2 v_UV;
uniform vec4 _BaseColor;
uniform sampler2D _BaseMap;
void main() {
    vec4 base = _BaseColor * texture(_BaseMap, v_UV);
    o_Color = vec4(DD_Fog(base.rgb, v_WorldPos), base.a);
}
)";

// After the shader's vertex code in the instanced variant: the per-instance colour on its way
// to the fragment stage, then the shader's own main.
const char* kInstancedVertexMain = R"(
#undef main
void main() {
    dd_Color = dd_InstanceColor;
    dd_ShaderMain();
}
)";

// Bit i stands for keywords()[i], so the order given to SetKeywords fixes what a mask means. For
// Lit, mask 1 defines _EMISSION, and 1 | kInstanced defines DD_INSTANCED as well. Bit 31 is
// kInstanced, which leaves indices 0 to 30 for keywords.
std::string Defines(const Shader& shader, uint32_t mask) {
    std::string out;
    for (size_t i = 0; i < shader.keywords().size(); ++i)
        if (mask & (1u << i)) out += "#define " + shader.keywords()[i] + " 1\n";
    if (mask & BuiltinShaders::kInstanced) out += "#define DD_INSTANCED 1\n";
    return out;
}

// The instanced variant's main colour comes from the prelude: the shader's own declaration
// of the uniform goes.
std::string StageSource(const std::string& source, uint32_t mask) {
    if (!(mask & BuiltinShaders::kInstanced)) return source;
    // The prelude makes _BaseColor a macro, so a declaration left in place would expand to a
    // uniform named like the prelude's own input and clash with it. The pattern allows a precision
    // qualifier and free spacing, but the colour must be alone in its statement. Being static, it
    // is built only once.
    static const std::regex declaration(
        R"(uniform\s+(?:(?:lowp|mediump|highp)\s+)?vec4\s+_BaseColor\s*;)");
    return std::regex_replace(source, declaration, "");
}

}  // namespace

std::shared_ptr<Shader> BuiltinShaders::Create(std::string_view name) {
    if (name == "Lit") {
        auto s = std::make_shared<Shader>("Lit", kLitVertex, kLitFragment);
        // The first place in the list gives _EMISSION bit 0 of the mask; the name must match the
        // #ifdef in kLitFragment.
        s->SetKeywords({"_EMISSION"});
        return s;
    }
    if (name == "Unlit") return std::make_shared<Shader>("Unlit", kLitVertex, kUnlitFragment);
    return nullptr;
}

std::shared_ptr<Shader> BuiltinShaders::LoadResource(std::string_view name) {
    // Shaders that are not built in come from "Shaders/<name>.shader" under the resources.
    return Resources::Load<Shader>("Shaders/" + std::string(name));
}

std::string BuiltinShaders::VertexStage(const Shader& shader, uint32_t mask) {
    // GLSL ES wants #version on the very first line, so nothing may be put in front of kVersion.
    std::string s = std::string(kVersion) + Defines(shader, mask) + kVertexPrelude +
                    StageSource(shader.vertexSource(), mask);
    // The prelude's macro has renamed the shader's main to dd_ShaderMain by now. This tail lifts
    // the macro and adds the real main, so it has to come after the shader's code.
    if (mask & kInstanced) s += kInstancedVertexMain;
    return s;
}

// No wrapper main is needed in this stage: the colour arrives as the flat input dd_Color, and the
// prelude's macro puts it wherever the shader says _BaseColor.
std::string BuiltinShaders::FragmentStage(const Shader& shader, uint32_t mask) {
    return std::string(kVersion) + Defines(shader, mask) + kFragmentPrelude +
           StageSource(shader.fragmentSource(), mask);
}

// Attributes 0 and 3 sit where kVertexPrelude has them, so vertex data laid out for the material
// shaders fits this pass too.
std::string BuiltinShaders::ShadowVertex(bool instanced) {
    return std::string(kVersion) + (instanced ? "#define DD_INSTANCED 1\n" : "") +
           R"(precision highp float;
layout(location = 0) in vec3 a_Position;
#ifdef DD_INSTANCED
layout(location = 3) in mat4 dd_InstanceObjectToWorld;
#define u_ObjectToWorld dd_InstanceObjectToWorld
#else
uniform mat4 u_ObjectToWorld;
#endif
uniform mat4 u_MatrixVP;
void main() { gl_Position = u_MatrixVP * (u_ObjectToWorld * vec4(a_Position, 1.0)); }
)";
}

// The empty main is enough, since depth is written without the shader's help. Its version must
// match ShadowVertex's, or the two do not link.
const char* BuiltinShaders::ShadowFragment() {
    return R"(#version 300 es
precision mediump float;
void main() {}
)";
}

// The strip is squashed before it is rotated, so it stays a rectangle at any angle. Its height
// factor runs from 0.1 to 0.5: at rotation 0 a piece of size 2 is 2 wide and 0.2 high. v_Uv is
// taken from the untouched corner and spans -1 to 1, which gives the fragment stage a radius of 1
// at the middle of each edge.
const char* BuiltinShaders::ParticleVertex() {
    return R"(#version 300 es
precision highp float;
layout(location = 0) in vec2 a_Corner;    // -0.5 .. 0.5
layout(location = 1) in vec4 a_PosSize;   // world position, edge length
layout(location = 2) in vec4 a_Color;
layout(location = 3) in vec2 a_RotShape;  // rotation (radians), shape (0 disc, 1 confetti)
uniform mat4 u_MatrixVP;
uniform vec3 u_CameraRight;
uniform vec3 u_CameraUp;
out vec2 v_Uv;
out vec4 v_Color;
flat out float v_Shape;
void main() {
    vec2 q = a_Corner;
    // Confetti is a strip that tumbles: its height swings with the rotation.
    if (a_RotShape.y > 0.5) q.y *= 0.5 * (0.2 + 0.8 * abs(sin(a_RotShape.x * 1.7)));
    float c = cos(a_RotShape.x), s = sin(a_RotShape.x);
    vec2 k = vec2(c * q.x - s * q.y, s * q.x + c * q.y);
    vec3 p = a_PosSize.xyz + (u_CameraRight * k.x + u_CameraUp * k.y) * a_PosSize.w;
    gl_Position = u_MatrixVP * vec4(p, 1.0);
    v_Uv = a_Corner * 2.0;
    v_Color = a_Color;
    v_Shape = a_RotShape.y;
}
)";
}

// For a disc, alpha is 1 up to radius 0.6, 0.5 at 0.8 and 0 from 1.0 on, where the quad's corners
// are discarded. The colour goes from white at the centre to the particle's own at 0.3. Confetti
// skips all this and fills its quad.
const char* BuiltinShaders::ParticleFragment() {
    return R"(#version 300 es
precision mediump float;
in vec2 v_Uv;
in vec4 v_Color;
flat in float v_Shape;
out vec4 o_Color;
void main() {
    float a = 1.0;
    if (v_Shape < 0.5) {
        // A soft round spark, brighter in the middle.
        float r = length(v_Uv);
        a = 1.0 - smoothstep(0.6, 1.0, r);
        if (a <= 0.0) discard;
        o_Color = vec4(mix(vec3(1.0), v_Color.rgb, smoothstep(0.0, 0.3, r)), v_Color.a * a);
        return;
    }
    o_Color = v_Color;
}
)";
}

// The corners come from gl_VertexID, with no vertex attributes: ids 0, 1 and 2 give (-1, -1), (3,
// -1) and (-1, 3), which covers the whole screen. Far point minus near point gives a view
// direction for perspective and orthographic cameras alike. Depth ends up at exactly 1, so over a
// buffer cleared to 1 the depth test must let equal values pass.
const char* BuiltinShaders::SkyVertex() {
    return R"(#version 300 es
precision highp float;
uniform mat4 u_InverseViewProjection;
out vec3 v_Direction;
void main() {
    // One triangle that covers the screen, at the far plane.
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    vec4 n = u_InverseViewProjection * vec4(p, -1.0, 1.0);
    vec4 f = u_InverseViewProjection * vec4(p, 1.0, 1.0);
    v_Direction = f.xyz / f.w - n.xyz / n.w;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";
}

const char* BuiltinShaders::SkyFragment() {
    return R"(#version 300 es
precision highp float;
uniform vec3 u_SkyTop;
uniform vec3 u_SkyHorizon;
in vec3 v_Direction;
out vec4 o_Color;
void main() {
    float y = normalize(v_Direction).y;
    float t = smoothstep(-0.05, 0.55, y);
    vec3 c = mix(u_SkyHorizon, u_SkyTop, t);
    o_Color = vec4(c, 1.0);
}
)";
}

}  // namespace Engine
