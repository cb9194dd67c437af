// Building, introspecting and feeding the GL renderer's programs.
#include "engine/render/GLProgramCache.h"

#include <string_view>

#include "engine/core/Log.h"
#include "engine/render/BuiltinShaders.h"
#include "engine/render/GpuProgram.h"
#include "engine/render/GpuTexture.h"
#include "engine/render/Material.h"
#include "engine/render/Shader.h"

namespace Engine {

// Get returns the program held for a shader id and keyword mask, or builds it, and Introspect then
// splits its active uniforms into the engine's own, found by fixed names, and the rest, listed as
// material properties. For works out a material's mask and asks Get. SetMaterialUniforms later
// walks that list to upload values, so the program must already be in use. Returned pointers stay
// valid until Release empties the map.
GLProgram* GLProgramCache::Get(const std::shared_ptr<Shader>& shader, uint32_t mask,
                               std::string* errorOut) {
    // The id takes the upper 32 bits and the mask the lower: id 3 with mask 5 gives 0x300000005.
    const uint64_t key = (static_cast<uint64_t>(shader->id()) << 32) | mask;
    auto it = _programs.find(key);
    if (it != _programs.end()) return it->second.get();
    auto p = std::make_unique<GLProgram>();
    p->shader = shader.get();
    // Sharing ownership keeps the raw pointer above valid for as long as the program is cached.
    p->keepAlive = shader;
    std::string error;
    p->id = GpuProgram::Build(BuiltinShaders::VertexStage(*shader, mask),
                              BuiltinShaders::FragmentStage(*shader, mask), shader->name(), error);
    if (!p->id) {
        Log::Error("{}", error);
        if (errorOut) *errorOut = error;
    } else {
        p->ok = true;
        Introspect(*p);
    }
    GLProgram* raw = p.get();
    // The map holds a unique_ptr, so raw still points at the program after a rehash moves the
    // entries.
    _programs.emplace(key, std::move(p));
    return raw;
}

GLProgram* GLProgramCache::For(const Material& m) {
    const auto& shader = m.shader();
    if (!shader) return nullptr;
    auto& cache = m.renderCache;
    // The mask is worked out again only when the material's version or its shader has changed. A
    // keyword the shader doesn't know has a negative index and adds no bit; indices 0 and 2 give 1
    // | 4 = 5.
    if (cache.version != m.version() || cache.shader != shader.get()) {
        cache.version = m.version();
        cache.shader = shader.get();
        cache.keywordMask = 0;
        for (const std::string& k : m.enabledKeywords())
            if (int i = shader->KeywordIndex(k); i >= 0) cache.keywordMask |= 1u << i;
    }
    GLProgram* p = Get(shader, cache.keywordMask);
    return p->ok ? p : nullptr;
}

void GLProgramCache::Release() {
    for (auto& [key, p] : _programs)
        if (p->id) glDeleteProgram(p->id);
    _programs.clear();
}

void GLProgramCache::Introspect(GLProgram& p) {
    const GLuint id = p.id;
    auto loc = [id](const char* n) { return glGetUniformLocation(id, n); };
    p.objectToWorld = loc("u_ObjectToWorld");
    p.normalMatrix = loc("u_NormalMatrix");
    p.matrixVP = loc("u_MatrixVP");
    p.cameraPosition = loc("u_CameraPosition");
    p.time = loc("u_Time");
    p.lightDirection = loc("u_LightDirection");
    p.lightColor = loc("u_LightColor");
    p.ambientSky = loc("u_AmbientSky");
    p.ambientGround = loc("u_AmbientGround");
    p.shadowMatrix = loc("u_ShadowMatrix");
    p.shadowParams = loc("u_ShadowParams");
    p.fogParams = loc("u_FogParams");
    p.fogColor = loc("u_FogColor");
    // glUniform1i writes to the program in use, so it is bound before any sampler gets its unit.
    // The units are stored in the program, so setting them once is enough.
    glUseProgram(id);
    if (GLint s = loc("u_ShadowMap"); s >= 0) glUniform1i(s, kShadowTextureUnit);
    GLint count = 0;
    glGetProgramiv(id, GL_ACTIVE_UNIFORMS, &count);
    int unit = 0;
    for (GLint i = 0; i < count; ++i) {
        char name[128];
        GLsizei len = 0;
        GLint size = 0;
        GLenum type = 0;
        glGetActiveUniform(id, static_cast<GLuint>(i), sizeof name, &len, &size, &type, name);
        std::string_view n(name, static_cast<size_t>(len));
        if (n.starts_with("u_") || n.starts_with("gl_")) continue;
        // GL reports an array as name[0]. The property id comes from the bare name, while the
        // location is still looked up by the full one.
        if (auto b = n.find('['); b != std::string_view::npos) n = n.substr(0, b);
        GLProgram::MaterialUniform mu{Shader::PropertyToID(n), type, glGetUniformLocation(id, name),
                                      -1};
        if (type == GL_SAMPLER_2D) {
            // Samplers are numbered 0 to 14 in the order GL lists them.
            if (unit >= kShadowTextureUnit) continue;
            mu.unit = unit++;
            glUniform1i(mu.location, mu.unit);
        }
        p.material.push_back(mu);
    }
}

void GLProgramCache::SetMaterialUniforms(const GLProgram& p, const Material& m) {
    for (const GLProgram::MaterialUniform& u : p.material) {
        const Material::Property* prop = nullptr;
        for (const auto& q : m.properties())
            if (q.id == u.propertyId) {
                prop = &q;
                break;
            }
        if (u.unit >= 0) {
            const Texture* t = prop && prop->texture ? prop->texture.get() : Texture::white().get();
            glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(u.unit));
            GpuTexture::Bind(*t);
            continue;
        }
        const Vector4 v = prop ? prop->value : Vector4(0.f);
        switch (u.type) {
            case GL_FLOAT:
                glUniform1f(u.location, v.x);
                break;
            case GL_FLOAT_VEC2:
                glUniform2f(u.location, v.x, v.y);
                break;
            case GL_FLOAT_VEC3:
                glUniform3f(u.location, v.x, v.y, v.z);
                break;
            case GL_FLOAT_VEC4:
                glUniform4f(u.location, v.x, v.y, v.z, v.w);
                break;
            case GL_INT:
                // Property values are floats, so an int uniform gets x cut towards zero: 2.9
                // becomes 2.
                glUniform1i(u.location, static_cast<int>(v.x));
                break;
            default:
                break;
        }
    }
}

}  // namespace Engine
