// The GLES 3.0 forward renderer: program variants, GPU copies of meshes and textures, the
// shadow map, the sky and the sorted draw list.
#include "engine/render/GLRenderer.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/BuiltinShaders.h"
#include "engine/render/Camera.h"
#include "engine/render/GpuGarbage.h"
#include "engine/render/GpuProgram.h"
#include "engine/render/GpuTexture.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderWorld.h"
#include "engine/render/Shader.h"

namespace Engine {

namespace {

std::unique_ptr<GLRenderer> s_renderer;
constexpr int kShadowUnit = 15;

}  // namespace

struct GLRenderer::Impl {
    struct MaterialUniform {
        int propertyId;
        GLenum type;
        GLint location;
        int unit;  // texture unit for samplers, else -1
    };
    struct Program {
        GLuint id = 0;
        bool ok = false;
        const Shader* shader = nullptr;
        std::shared_ptr<Shader> keepAlive;
        GLint objectToWorld = -1, normalMatrix = -1, matrixVP = -1, cameraPosition = -1, time = -1,
              lightDirection = -1, lightColor = -1, ambientSky = -1, ambientGround = -1,
              shadowMatrix = -1, shadowParams = -1, fogParams = -1, fogColor = -1;
        std::vector<MaterialUniform> material;
        unsigned passStamp = 0;
    };
    struct DrawItem {
        uint64_t key;
        float distance;
        MeshRenderer* renderer;
        const Material* material;
        Program* program;
    };

    std::unordered_map<uint64_t, std::unique_ptr<Program>> programs;
    GLuint shadowProgram = 0, skyProgram = 0;
    GLint shadowObjectToWorld = -1, shadowMatrixVP = -1;
    GLint skyInverseVP = -1, skyTop = -1, skyHorizon = -1;
    GLuint emptyVao = 0;
    // Particles: one quad, instanced; the instance buffer only grows.
    GLuint particleProgram = 0, particleVao = 0, particleQuad = 0, particleInstances = 0;
    GLint particleMatrixVP = -1, particleRight = -1, particleUp = -1;
    size_t particleBufferFloats = 0;
    std::vector<float> particleScratch;
    GLuint shadowFbo = 0, shadowTexture = 0;
    int shadowSize = 0;
    unsigned passStamp = 0;
    unsigned generation = 0;

    std::vector<MeshRenderer*> visible;
    std::vector<MeshRenderer*> casters;
    std::vector<DrawItem> draws;
    std::vector<float> scratch;

    // Per-pass globals.
    Matrix4 viewProjection{1.f};
    Matrix4 shadowMatrix{1.f};
    Vector3 cameraPosition{0.f};
    Vector4 shadowParams{0.f};
    Vector3 lightDirection{0, 1, 0};
    Vector3 lightColor{0.f};
    Vector3 fogColor{1.f};

    bool Init(std::string& error) {
        generation = GpuGarbage::generation();
        shadowProgram = GpuProgram::Build(BuiltinShaders::ShadowVertex(),
                                          BuiltinShaders::ShadowFragment(), "shadow caster", error);
        if (!shadowProgram) return false;
        shadowObjectToWorld = glGetUniformLocation(shadowProgram, "u_ObjectToWorld");
        shadowMatrixVP = glGetUniformLocation(shadowProgram, "u_MatrixVP");
        skyProgram = GpuProgram::Build(BuiltinShaders::SkyVertex(), BuiltinShaders::SkyFragment(),
                                       "sky", error);
        if (!skyProgram) return false;
        skyInverseVP = glGetUniformLocation(skyProgram, "u_InverseViewProjection");
        skyTop = glGetUniformLocation(skyProgram, "u_SkyTop");
        skyHorizon = glGetUniformLocation(skyProgram, "u_SkyHorizon");
        glGenVertexArrays(1, &emptyVao);
        if (!InitParticles(error)) return false;
        // The lit shader must build here: if it doesn't, nothing would show.
        auto lit = Shader::Find("Lit");
        if (!lit) {
            error = "the built-in lit shader is missing";
            return false;
        }
        Program* p = GetProgram(lit, 0, &error);
        if (!p || !p->ok) return false;
        return glGetError() == GL_NO_ERROR || true;
    }

    void Release() {
        for (auto& [key, p] : programs)
            if (p->id) glDeleteProgram(p->id);
        programs.clear();
        if (shadowProgram) glDeleteProgram(shadowProgram);
        if (skyProgram) glDeleteProgram(skyProgram);
        if (emptyVao) glDeleteVertexArrays(1, &emptyVao);
        if (particleProgram) glDeleteProgram(particleProgram);
        if (particleVao) glDeleteVertexArrays(1, &particleVao);
        if (particleQuad) glDeleteBuffers(1, &particleQuad);
        if (particleInstances) glDeleteBuffers(1, &particleInstances);
        ParticleSystem::SetDrawn(false);
        if (shadowFbo) glDeleteFramebuffers(1, &shadowFbo);
        if (shadowTexture) glDeleteTextures(1, &shadowTexture);
        DrainGarbage();
        // Meshes and textures still alive keep handles of this context: a new generation
        // makes them upload again into the next one.
        GpuGarbage::NewGeneration();
    }

    static constexpr int kParticleFloats = 10;  // position, size, colour, rotation, shape

    bool InitParticles(std::string& error) {
        particleProgram = GpuProgram::Build(BuiltinShaders::ParticleVertex(),
                                            BuiltinShaders::ParticleFragment(), "particles", error);
        if (!particleProgram) return false;
        particleMatrixVP = glGetUniformLocation(particleProgram, "u_MatrixVP");
        particleRight = glGetUniformLocation(particleProgram, "u_CameraRight");
        particleUp = glGetUniformLocation(particleProgram, "u_CameraUp");
        static const float quad[] = {-0.5f, -0.5f, 0.5f, -0.5f, -0.5f, 0.5f, 0.5f, 0.5f};
        glGenVertexArrays(1, &particleVao);
        glGenBuffers(1, &particleQuad);
        glGenBuffers(1, &particleInstances);
        glBindVertexArray(particleVao);
        glBindBuffer(GL_ARRAY_BUFFER, particleQuad);
        glBufferData(GL_ARRAY_BUFFER, sizeof quad, quad, GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
        glBindBuffer(GL_ARRAY_BUFFER, particleInstances);
        const GLsizei stride = kParticleFloats * sizeof(float);
        const int sizes[] = {4, 4, 2};
        size_t offset = 0;
        for (GLuint a = 1; a <= 3; ++a) {
            glEnableVertexAttribArray(a);
            glVertexAttribPointer(a, sizes[a - 1], GL_FLOAT, GL_FALSE, stride,
                                  reinterpret_cast<void*>(offset * sizeof(float)));
            glVertexAttribDivisor(a, 1);
            offset += static_cast<size_t>(sizes[a - 1]);
        }
        glBindVertexArray(0);
        ParticleSystem::SetDrawn(true);
        return true;
    }

    // Every live particle this camera sees, in one instanced draw over the scene, blended,
    // depth-tested but not written. Sprites are few and small, so they are not sorted.
    void DrawParticles(const Camera& cam, RenderStats& stats) {
        particleScratch.clear();
        for (const ParticleSystem* ps : RenderWorld::particleSystems()) {
            const int n = ps->liveCount();
            if (n == 0 || !(cam.cullingMask() & (1 << ps->gameObject()->layer()))) continue;
            const float shape = static_cast<float>(ps->shape());
            const ParticleSystem::Particle* p = ps->particles();
            for (int i = 0; i < n; ++i) {
                const float t = p[i].age / p[i].lifetime;
                // Sparks shrink away; confetti keeps its size and fades at the very end.
                const float size = shape > 0.5f ? p[i].size : p[i].size * (1.f - 0.7f * t);
                const float alpha = p[i].color.a * std::min(1.f, (1.f - t) * 4.f);
                const float v[kParticleFloats] = {
                    p[i].position.x, p[i].position.y, p[i].position.z, size,          p[i].color.r,
                    p[i].color.g,    p[i].color.b,    alpha,           p[i].rotation, shape};
                particleScratch.insert(particleScratch.end(), v, v + kParticleFloats);
            }
        }
        if (particleScratch.empty()) return;
        const GLsizei count = static_cast<GLsizei>(particleScratch.size() / kParticleFloats);
        glBindBuffer(GL_ARRAY_BUFFER, particleInstances);
        if (particleScratch.size() > particleBufferFloats) {
            particleBufferFloats = particleScratch.capacity();
            glBufferData(GL_ARRAY_BUFFER,
                         static_cast<GLsizeiptr>(particleBufferFloats * sizeof(float)), nullptr,
                         GL_DYNAMIC_DRAW);
        }
        glBufferSubData(GL_ARRAY_BUFFER, 0,
                        static_cast<GLsizeiptr>(particleScratch.size() * sizeof(float)),
                        particleScratch.data());
        glUseProgram(particleProgram);
        glUniformMatrix4fv(particleMatrixVP, 1, GL_FALSE, glm::value_ptr(viewProjection));
        const Transform* t = cam.transform();
        glUniform3fv(particleRight, 1, glm::value_ptr(t->right()));
        glUniform3fv(particleUp, 1, glm::value_ptr(t->up()));
        glEnable(GL_DEPTH_TEST);
        glDepthMask(GL_FALSE);
        glDisable(GL_CULL_FACE);
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glBindVertexArray(particleVao);
        glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, count);
        glBindVertexArray(0);
        ++stats.drawCalls;
        stats.particles += count;
    }

    void DrainGarbage() {
        auto& b = GpuGarbage::buffers();
        if (!b.empty()) glDeleteBuffers(static_cast<GLsizei>(b.size()), b.data());
        b.clear();
        auto& v = GpuGarbage::vertexArrays();
        if (!v.empty()) glDeleteVertexArrays(static_cast<GLsizei>(v.size()), v.data());
        v.clear();
        auto& t = GpuGarbage::textures();
        if (!t.empty()) glDeleteTextures(static_cast<GLsizei>(t.size()), t.data());
        t.clear();
    }

    // --- programs -------------------------------------------------------------------

    Program* GetProgram(const std::shared_ptr<Shader>& shader, uint32_t mask,
                        std::string* errorOut = nullptr) {
        const uint64_t key = (static_cast<uint64_t>(shader->id()) << 32) | mask;
        auto it = programs.find(key);
        if (it != programs.end()) return it->second.get();
        auto p = std::make_unique<Program>();
        p->shader = shader.get();
        p->keepAlive = shader;
        std::string error;
        p->id =
            GpuProgram::Build(BuiltinShaders::VertexStage(*shader, mask),
                              BuiltinShaders::FragmentStage(*shader, mask), shader->name(), error);
        if (!p->id) {
            Log::Error("{}", error);
            if (errorOut) *errorOut = error;
        } else {
            p->ok = true;
            Introspect(*p);
        }
        Program* raw = p.get();
        programs.emplace(key, std::move(p));
        return raw;
    }

    void Introspect(Program& p) {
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
        glUseProgram(id);
        if (GLint s = loc("u_ShadowMap"); s >= 0) glUniform1i(s, kShadowUnit);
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
            if (auto b = n.find('['); b != std::string_view::npos) n = n.substr(0, b);
            MaterialUniform mu{Shader::PropertyToID(n), type, glGetUniformLocation(id, name), -1};
            if (type == GL_SAMPLER_2D) {
                if (unit >= kShadowUnit) continue;
                mu.unit = unit++;
                glUniform1i(mu.location, mu.unit);
            }
            p.material.push_back(mu);
        }
    }

    Program* ProgramFor(const Material& m) {
        const auto& shader = m.shader();
        if (!shader) return nullptr;
        auto& cache = m.renderCache;
        if (cache.version != m.version() || cache.shader != shader.get()) {
            cache.version = m.version();
            cache.shader = shader.get();
            cache.keywordMask = 0;
            for (const std::string& k : m.enabledKeywords())
                if (int i = shader->KeywordIndex(k); i >= 0) cache.keywordMask |= 1u << i;
        }
        Program* p = GetProgram(shader, cache.keywordMask);
        return p->ok ? p : nullptr;
    }

    // --- GPU copies -----------------------------------------------------------------

    bool EnsureMesh(const Mesh& mesh) {
        auto& g = mesh.gpu;
        if (g.generation != generation) g = Mesh::GpuHandle{};
        if (g.vao && g.version == mesh.version) return g.indexCount > 0;
        if (!mesh.Validate().empty() || mesh.vertices.empty()) {
            g.version = mesh.version;
            g.indexCount = 0;
            return false;
        }
        if (!g.vao) {
            glGenVertexArrays(1, &g.vao);
            glGenBuffers(1, &g.vbo);
            glGenBuffers(1, &g.ibo);
            g.generation = generation;
        }
        const size_t n = mesh.vertices.size();
        scratch.resize(n * 8);
        for (size_t i = 0; i < n; ++i) {
            float* v = &scratch[i * 8];
            const Vector3& p = mesh.vertices[i];
            const Vector3 nn = i < mesh.normals.size() ? mesh.normals[i] : Vector3(0, 1, 0);
            const Vector2 uv = i < mesh.uv.size() ? mesh.uv[i] : Vector2(0.f);
            v[0] = p.x, v[1] = p.y, v[2] = p.z, v[3] = nn.x, v[4] = nn.y, v[5] = nn.z, v[6] = uv.x,
            v[7] = uv.y;
        }
        glBindVertexArray(g.vao);
        glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(scratch.size() * sizeof(float)),
                     scratch.data(), GL_STATIC_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(mesh.triangles.size() * sizeof(uint32_t)),
                     mesh.triangles.data(), GL_STATIC_DRAW);
        const GLsizei stride = 8 * sizeof(float);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(3 * sizeof(float)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(6 * sizeof(float)));
        glBindVertexArray(0);
        g.version = mesh.version;
        g.indexCount = static_cast<int>(mesh.triangles.size());
        return g.indexCount > 0;
    }

    GLuint EnsureTexture(const Texture& t) { return GpuTexture::Bind(t); }

    // --- passes ---------------------------------------------------------------------

    void EnsureShadowMap(int size) {
        if (shadowTexture && shadowSize == size) return;
        if (!shadowTexture) glGenTextures(1, &shadowTexture);
        if (!shadowFbo) glGenFramebuffers(1, &shadowFbo);
        shadowSize = size;
        glBindTexture(GL_TEXTURE_2D, shadowTexture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT,
                     GL_UNSIGNED_INT, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTexture,
                               0);
        const GLenum none = GL_NONE;
        glDrawBuffers(1, &none);
        glReadBuffer(GL_NONE);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }

    // Fits an orthographic light view around the part of the camera's view that gets
    // shadows, snapped to whole shadow texels so the edges don't crawl as the camera moves.
    Matrix4 LightViewProjection(const Camera& cam, const Light& light, float& texelWorld) {
        const float nearD = cam.nearClipPlane();
        const float farD = std::min(cam.farClipPlane(), RenderSettings::shadowDistance());
        const Transform* t = cam.transform();
        const Quaternion rot = t->rotation();
        const Vector3 pos = t->position();
        Vector3 corners[8];
        int k = 0;
        for (float d : {nearD, farD}) {
            float hh, hw;
            if (cam.orthographic()) {
                hh = cam.orthographicSize();
            } else {
                hh = d * std::tan(cam.fieldOfView() * 0.5f * Math::Deg2Rad);
            }
            hw = hh * cam.aspect();
            for (float sx : {-1.f, 1.f})
                for (float sy : {-1.f, 1.f})
                    corners[k++] = pos + rot * Vector3(sx * hw, sy * hh, d);
        }
        Vector3 center(0.f);
        for (const Vector3& c : corners) center += c;
        center /= 8.f;
        float radius = 0.f;
        for (const Vector3& c : corners) radius = std::max(radius, glm::length(c - center));
        radius = std::ceil(radius * 2.f) * 0.5f;
        const Quaternion lightRot = Math::LookRotation(
            light.direction(), std::abs(light.direction().y) > 0.99f ? Math::Forward : Math::Up);
        const Matrix4 toLight = glm::mat4_cast(glm::conjugate(lightRot));
        Vector3 c = Vector3(toLight * Vector4(center, 1.f));
        texelWorld = 2.f * radius / static_cast<float>(shadowSize);
        c.x = std::floor(c.x / texelWorld) * texelWorld;
        c.y = std::floor(c.y / texelWorld) * texelWorld;
        const Matrix4 view = glm::translate(Matrix4(1.f), -c) * toLight;
        // Casters behind the visible range still throw shadows into it.
        const Matrix4 proj =
            glm::orthoLH_NO(-radius, radius, -radius, radius, -radius - 60.f, radius);
        return proj * view;
    }

    void ShadowPass(const Camera& cam, const Light& light, RenderStats& stats) {
        EnsureShadowMap(RenderSettings::shadowResolution());
        float texelWorld = 0.f;
        const Matrix4 lightVP = LightViewProjection(cam, light, texelWorld);
        casters.clear();
        RenderWorld::Cull(cam.cullingMask(), Frustum::FromMatrix(lightVP), casters);
        glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
        glViewport(0, 0, shadowSize, shadowSize);
        glDepthMask(GL_TRUE);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glDisable(GL_BLEND);
        glClear(GL_DEPTH_BUFFER_BIT);
        glDisable(GL_CULL_FACE);  // single-sided planes and quads cast from both sides
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(1.5f, 3.f);
        glUseProgram(shadowProgram);
        glUniformMatrix4fv(shadowMatrixVP, 1, GL_FALSE, glm::value_ptr(lightVP));
        for (MeshRenderer* r : casters) {
            if (!r->castShadows()) continue;
            const Material* m = r->sharedMaterials()[0].get();
            if (!m || !m->shader() || !m->shader()->castsShadows()) continue;
            const Mesh& mesh = *r->mesh();
            if (!EnsureMesh(mesh)) continue;
            glBindVertexArray(mesh.gpu.vao);
            glUniformMatrix4fv(shadowObjectToWorld, 1, GL_FALSE,
                               glm::value_ptr(r->renderMatrix()));
            glDrawElements(GL_TRIANGLES, mesh.gpu.indexCount, GL_UNSIGNED_INT, nullptr);
            ++stats.shadowDrawCalls;
        }
        glDisable(GL_POLYGON_OFFSET_FILL);
        glBindVertexArray(0);
        const Matrix4 bias(0.5f, 0, 0, 0, 0, 0.5f, 0, 0, 0, 0, 0.5f, 0, 0.5f, 0.5f, 0.5f, 1.f);
        shadowMatrix = bias * lightVP;
        shadowParams = Vector4(light.shadowStrength(), 1.f / static_cast<float>(shadowSize), 1.f,
                               texelWorld * 1.5f);
    }

    void DrawSky(const Camera& cam) {
        glDisable(GL_DEPTH_TEST);
        glDepthMask(GL_FALSE);
        glDisable(GL_BLEND);
        glDisable(GL_CULL_FACE);
        glUseProgram(skyProgram);
        const Matrix4 inv = glm::inverse(cam.viewProjectionMatrix());
        glUniformMatrix4fv(skyInverseVP, 1, GL_FALSE, glm::value_ptr(inv));
        glUniform3fv(skyTop, 1, glm::value_ptr(Vector3(RenderSettings::skyTopColor())));
        glUniform3fv(skyHorizon, 1, glm::value_ptr(Vector3(RenderSettings::skyHorizonColor())));
        glBindVertexArray(emptyVao);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        glBindVertexArray(0);
    }

    void SetPassUniforms(Program& p) {
        if (p.passStamp == passStamp) return;
        p.passStamp = passStamp;
        glUniformMatrix4fv(p.matrixVP, 1, GL_FALSE, glm::value_ptr(viewProjection));
        glUniform3fv(p.cameraPosition, 1, glm::value_ptr(cameraPosition));
        glUniform1f(p.time, Time::time());
        glUniform3fv(p.lightDirection, 1, glm::value_ptr(lightDirection));
        glUniform3fv(p.lightColor, 1, glm::value_ptr(lightColor));
        glUniform3fv(p.ambientSky, 1, glm::value_ptr(Vector3(RenderSettings::ambientSkyColor())));
        glUniform3fv(p.ambientGround, 1,
                     glm::value_ptr(Vector3(RenderSettings::ambientGroundColor())));
        glUniformMatrix4fv(p.shadowMatrix, 1, GL_FALSE, glm::value_ptr(shadowMatrix));
        glUniform4fv(p.shadowParams, 1, glm::value_ptr(shadowParams));
        glUniform4f(p.fogParams, RenderSettings::fogStartDistance(),
                    RenderSettings::fogEndDistance(), RenderSettings::fog() ? 1.f : 0.f, 0.f);
        glUniform3fv(p.fogColor, 1, glm::value_ptr(fogColor));
    }

    void SetMaterialUniforms(const Program& p, const Material& m) {
        for (const MaterialUniform& u : p.material) {
            const Material::Property* prop = nullptr;
            for (const auto& q : m.properties())
                if (q.id == u.propertyId) {
                    prop = &q;
                    break;
                }
            if (u.unit >= 0) {
                const Texture* t =
                    prop && prop->texture ? prop->texture.get() : Texture::white().get();
                glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(u.unit));
                EnsureTexture(*t);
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
                    glUniform1i(u.location, static_cast<int>(v.x));
                    break;
                default:
                    break;
            }
        }
    }

    void ApplyState(const Shader& s, bool mirrored) {
        if (s.blend() == BlendMode::Opaque) {
            glDisable(GL_BLEND);
        } else {
            glEnable(GL_BLEND);
            if (s.blend() == BlendMode::Alpha)
                glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE,
                                    GL_ONE_MINUS_SRC_ALPHA);
            else
                glBlendFunc(GL_SRC_ALPHA, GL_ONE);
        }
        glDepthMask(s.depthWrite() ? GL_TRUE : GL_FALSE);
        if (s.cull() == CullMode::Off) {
            glDisable(GL_CULL_FACE);
        } else {
            glEnable(GL_CULL_FACE);
            glCullFace(s.cull() == CullMode::Back ? GL_BACK : GL_FRONT);
        }
        // Our front faces wind clockwise; a mirroring transform turns them around.
        glFrontFace(mirrored ? GL_CCW : GL_CW);
    }

    void RenderCamera(const Camera& cam, RenderStats& stats) {
        ++stats.cameras;
        visible.clear();
        RenderWorld::Cull(cam, visible);
        stats.visibleRenderers += static_cast<int>(visible.size());

        const Light* light = Light::main();
        shadowParams = Vector4(0.f);
        if (light && light->shadows() != LightShadows::None && !visible.empty())
            ShadowPass(cam, *light, stats);
        lightDirection = light ? -light->direction() : Vector3(0, 1, 0);
        lightColor = light ? Vector3(light->color()) * light->intensity() : Vector3(0.f);
        viewProjection = cam.viewProjectionMatrix();
        cameraPosition = cam.transform()->position();

        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, Screen::width(), Screen::height());
        glDepthMask(GL_TRUE);
        switch (cam.clearFlags()) {
            case CameraClearFlags::Skybox:
                glClear(GL_DEPTH_BUFFER_BIT);
                DrawSky(cam);
                fogColor = Vector3(RenderSettings::skyHorizonColor());
                break;
            case CameraClearFlags::SolidColor: {
                const Color& c = cam.clearColor();
                glClearColor(c.r, c.g, c.b, c.a);
                glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
                fogColor = Vector3(c);
                break;
            }
            case CameraClearFlags::Depth:
                glClear(GL_DEPTH_BUFFER_BIT);
                break;
            case CameraClearFlags::Nothing:
                break;
        }
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glDepthMask(GL_TRUE);

        draws.clear();
        for (MeshRenderer* r : visible) {
            const float dist =
                glm::dot(r->bounds().center - cameraPosition, cam.transform()->forward());
            for (const auto& mp : r->sharedMaterials()) {
                const Material* m = mp.get();
                if (!m) continue;
                Program* p = ProgramFor(*m);
                if (!p) continue;
                const uint64_t queue = static_cast<uint64_t>(std::clamp(m->renderQueue(), 0, 4095));
                uint64_t key;
                if (p->shader->blend() == BlendMode::Opaque && queue < 2500) {
                    // Fewest state changes: queue, program, material, mesh.
                    key = (queue << 52) | ((static_cast<uint64_t>(p->id) & 0xFFFF) << 36) |
                          ((static_cast<uint64_t>(m->id()) & 0xFFFFF) << 16) |
                          (reinterpret_cast<uintptr_t>(r->mesh().get()) >> 4 & 0xFFFF);
                } else {
                    // Back to front.
                    const float d = std::clamp(dist, 0.f, 65535.f);
                    key = (queue << 52) | (static_cast<uint64_t>(65535.f - d) & 0xFFFF) << 36;
                }
                draws.push_back(DrawItem{key, dist, r, m, p});
            }
        }
        std::sort(draws.begin(), draws.end(),
                  [](const DrawItem& a, const DrawItem& b) { return a.key < b.key; });

        glActiveTexture(GL_TEXTURE0 + kShadowUnit);
        glBindTexture(GL_TEXTURE_2D, shadowTexture);
        ++passStamp;
        const Program* curProgram = nullptr;
        const Material* curMaterial = nullptr;
        const Mesh* curMesh = nullptr;
        unsigned curMaterialVersion = ~0u;
        int curState = -1;
        float curReceive = -1.f;
        for (const DrawItem& d : draws) {
            const Mesh& mesh = *d.renderer->mesh();
            if (!EnsureMesh(mesh)) continue;
            Program& p = *d.program;
            if (&p != curProgram) {
                glUseProgram(p.id);
                SetPassUniforms(p);
                curProgram = &p;
                curMaterial = nullptr;
                curReceive = -1.f;
                ++stats.programSwitches;
            }
            if (d.material != curMaterial || d.material->version() != curMaterialVersion) {
                SetMaterialUniforms(p, *d.material);
                curMaterial = d.material;
                curMaterialVersion = d.material->version();
                ++stats.materialSwitches;
            }
            const Matrix4& model = d.renderer->renderMatrix();
            const glm::mat3 m3(model);
            const bool mirrored = glm::determinant(m3) < 0.f;
            const int state = static_cast<int>(p.shader->blend()) * 16 +
                              static_cast<int>(p.shader->cull()) * 4 +
                              (p.shader->depthWrite() ? 2 : 0) + (mirrored ? 1 : 0);
            if (state != curState) {
                ApplyState(*p.shader, mirrored);
                curState = state;
            }
            const float receive = d.renderer->receiveShadows() ? 1.f : 0.f;
            if (receive != curReceive) {
                Vector4 sp = shadowParams;
                if (!d.renderer->receiveShadows()) sp.x = 0.f;
                glUniform4fv(p.shadowParams, 1, glm::value_ptr(sp));
                curReceive = receive;
            }
            glUniformMatrix4fv(p.objectToWorld, 1, GL_FALSE, glm::value_ptr(model));
            const glm::mat3 normalMatrix = glm::transpose(glm::inverse(m3));
            glUniformMatrix3fv(p.normalMatrix, 1, GL_FALSE, glm::value_ptr(normalMatrix));
            if (&mesh != curMesh) {
                glBindVertexArray(mesh.gpu.vao);
                curMesh = &mesh;
            }
            glDrawElements(GL_TRIANGLES, mesh.gpu.indexCount, GL_UNSIGNED_INT, nullptr);
            ++stats.drawCalls;
            stats.triangles += mesh.gpu.indexCount / 3;
        }
        glBindVertexArray(0);
        DrawParticles(cam, stats);
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
    }
};

GLRenderer::GLRenderer() : _impl(std::make_unique<Impl>()) {}
GLRenderer::~GLRenderer() = default;

bool GLRenderer::Install(std::string& error) {
    Runtime* rt = Runtime::Get();
    if (!rt) {
        error = "no engine runtime to render for";
        return false;
    }
    if (s_renderer) return true;
    auto r = std::unique_ptr<GLRenderer>(new GLRenderer());
    if (!r->_impl->Init(error)) {
        r->_impl->Release();
        return false;
    }
    s_renderer = std::move(r);
    s_renderer->_hook = rt->AddHook(Phase::Render, 0, [] {
        if (s_renderer) s_renderer->RenderFrame();
    });
    s_renderer->_shutdownHook = rt->AddHook(Phase::Shutdown, 0, [] { Uninstall(); });
    return true;
}

void GLRenderer::Uninstall() {
    if (!s_renderer) return;
    if (Runtime* rt = Runtime::Get()) {
        rt->RemoveHook(s_renderer->_hook);
        rt->RemoveHook(s_renderer->_shutdownHook);
    }
    s_renderer->_impl->Release();
    s_renderer.reset();
    RenderSettings::Reset();
}

GLRenderer* GLRenderer::instance() {
    return s_renderer.get();
}

void GLRenderer::RenderFrame() {
    Impl& im = *_impl;
    im.DrainGarbage();
    _stats = RenderStats{};
    const auto& cams = Camera::allCameras();
    if (cams.empty()) {
        // Nothing looks through a camera: show the sky colour rather than stale pixels.
        const Color& c = RenderSettings::skyHorizonColor();
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, Screen::width(), Screen::height());
        glDepthMask(GL_TRUE);
        glClearColor(c.r, c.g, c.b, 1.f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        return;
    }
    for (size_t i = 0; i < cams.size(); ++i) im.RenderCamera(*cams[i], _stats);
}

}  // namespace Engine
