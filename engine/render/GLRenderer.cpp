// The GLES 3.0 forward renderer: the frame, camera by camera, over its parts (programs,
// mesh copies, the shadow map, the sky and particles) and the sorted draw list.
#include "engine/render/GLRenderer.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <vector>

#include <glm/gtc/type_ptr.hpp>

#include "engine/core/Runtime.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/BuiltinShaders.h"
#include "engine/render/Camera.h"
#include "engine/render/GLDrawList.h"
#include "engine/render/GLInstancing.h"
#include "engine/render/GLMeshBuffers.h"
#include "engine/render/GLParticlePass.h"
#include "engine/render/GLProgramCache.h"
#include "engine/render/GLShadowMap.h"
#include "engine/render/GpuGarbage.h"
#include "engine/render/GpuProgram.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderWorld.h"
#include "engine/render/Shader.h"

namespace Engine {

namespace {

// The gradient behind the scene: one screen-covering triangle at the far plane.
class SkyPass {
public:
    // On failure the VAO is not generated either; Release copes with that because it skips handles
    // that are zero.
    bool Init(std::string& error) {
        _program = GpuProgram::Build(BuiltinShaders::SkyVertex(), BuiltinShaders::SkyFragment(),
                                     "sky", error);
        if (!_program) return false;
        _inverseVP = glGetUniformLocation(_program, "u_InverseViewProjection");
        _top = glGetUniformLocation(_program, "u_SkyTop");
        _horizon = glGetUniformLocation(_program, "u_SkyHorizon");
        glGenVertexArrays(1, &_emptyVao);
        return true;
    }
    void Release() {
        if (_program) glDeleteProgram(_program);
        if (_emptyVao) glDeleteVertexArrays(1, &_emptyVao);
        _program = _emptyVao = 0;
    }
    // After the opaque scene: only where nothing was drawn (the far plane's depth), so the
    // sky's pixels under the scene are never shaded.
    void Draw(const Camera& cam) {
        glEnable(GL_DEPTH_TEST);
        // The triangle lies at the depth a clear leaves behind, so equal depth has to pass.
        // GL_LESS would reject the sky everywhere.
        glDepthFunc(GL_LEQUAL);
        glDepthMask(GL_FALSE);
        glDisable(GL_BLEND);
        glDisable(GL_CULL_FACE);
        glUseProgram(_program);
        const Matrix4 inv = glm::inverse(cam.viewProjectionMatrix());
        glUniformMatrix4fv(_inverseVP, 1, GL_FALSE, glm::value_ptr(inv));
        glUniform3fv(_top, 1, glm::value_ptr(Vector3(RenderSettings::skyTopColor())));
        glUniform3fv(_horizon, 1, glm::value_ptr(Vector3(RenderSettings::skyHorizonColor())));
        // The three vertices carry no attributes. An empty VAO keeps the draw from reading the
        // arrays of the mesh bound before.
        glBindVertexArray(_emptyVao);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        glBindVertexArray(0);
    }

private:
    GLuint _program = 0, _emptyVao = 0;
    GLint _inverseVP = -1, _top = -1, _horizon = -1;
};

}  // namespace

// Holds the renderer's GL objects and draws one camera at a time. RenderCamera fills the fields
// from visible to fogColor, and the helpers read them from there, so their values belong to the
// camera being drawn.
struct GLRenderer::Impl {
    // What the GL state holds from the batch drawn last.
    struct PassState {
        const GLProgram* program = nullptr;
        const Material* material = nullptr;
        unsigned materialVersion = ~0u;
        const Mesh* mesh = nullptr;
        // No packed state is negative, so -1 makes the first batch after a reset apply its state
        // in full. The shadow switch below works the same way.
        int state = -1;
        int receive = -1;
    };

    GLProgramCache programs;
    GLMeshBuffers meshes;
    GLShadowMap shadow;
    SkyPass sky;
    GLParticlePass particles;

    // The camera being drawn: what it sees, as sorted draws in batches.
    std::vector<MeshRenderer*> visible;
    GLDrawList drawList;
    GLInstanceBuffer instances;
    GLMergeBuffer merged;
    PassState current;
    // A new program carries stamp 0, so this is raised before a pass draws; the first pass is 1
    // and its globals do get uploaded.
    unsigned passStamp = 0;
    bool batching = true;
    bool skyPending = false;  // a sky camera's sky, not yet drawn

    // Per-pass globals.
    Matrix4 viewProjection{1.f};
    Vector3 cameraPosition{0.f};
    // x is the shadow strength, and a zero there is how shadows are turned off for a pass or for a
    // single item.
    Vector4 shadowParams{0.f};
    // Points towards the light, the reverse of the light's own direction.
    Vector3 lightDirection{0, 1, 0};
    Vector3 lightColor{0.f};
    Vector3 fogColor{1.f};

    // Stops at the first part that fails and leaves the clean-up to the caller. The mesh buffers
    // take the current generation here, so after Release or Forget this has to run again before
    // meshes are drawn.
    bool Init(std::string& error) {
        meshes.SetGeneration(GpuGarbage::generation());
        if (!shadow.Init(error) || !sky.Init(error) || !particles.Init(error)) return false;
        // The lit shader must build here: if it doesn't, nothing would show.
        auto lit = Shader::Find("Lit");
        if (!lit) {
            error = "the built-in lit shader is missing";
            return false;
        }
        // Mask 0 is the shader without keywords. The program stays in the cache, so the first
        // plain lit material finds it already built.
        GLProgram* p = programs.Get(lit, 0, &error);
        return p && p->ok;
    }

    // Needs the context still current. Install also calls this after an Init that stopped halfway,
    // where some handles are still zero.
    void Release() {
        programs.Release();
        instances.Release();
        merged.Release();
        shadow.Release();
        sky.Release();
        particles.Release();
        // The queued handles belong to this context, so they are deleted before the generation
        // moves on.
        DrainGarbage();
        // Meshes and textures still alive keep handles of this context: a new generation
        // makes them upload again into the next one.
        GpuGarbage::NewGeneration();
    }

    // The context went away with every object in it: nothing to delete, only to forget.
    void Forget() {
        // Fresh objects replace those that hold the old handles. passStamp runs on: rebuilt
        // programs start from stamp 0, and the next pass raises the counter further, so they still
        // differ.
        programs = GLProgramCache{};
        instances = GLInstanceBuffer{};
        merged = GLMergeBuffer{};
        shadow = GLShadowMap{};
        sky = SkyPass{};
        particles = GLParticlePass{};
        GpuGarbage::NewGeneration();
    }

    // Deletes the GL objects queued in GpuGarbage. Each list is emptied after its delete, because
    // GL may hand the same names out again and a second delete would then hit a live object.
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

    // --- the colour pass ------------------------------------------------------------

    void SetPassUniforms(GLProgram& p) {
        // Globals are uploaded once per program and camera pass. The program must be in use, as
        // glUniform calls write to the bound one; Prepare binds it just before. A uniform the
        // shader lacks has location -1, which GL ignores.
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
        glUniformMatrix4fv(p.shadowMatrix, 1, GL_FALSE, glm::value_ptr(shadow.matrix()));
        glUniform4fv(p.shadowParams, 1, glm::value_ptr(shadowParams));
        // z is the fog switch, 1 or 0; the distances are sent either way.
        glUniform4f(p.fogParams, RenderSettings::fogStartDistance(),
                    RenderSettings::fogEndDistance(), RenderSettings::fog() ? 1.f : 0.f, 0.f);
        glUniform3fv(p.fogColor, 1, glm::value_ptr(fogColor));
    }

    // Sets blending, depth writes, culling and winding outright, whatever was set before, so a
    // batch can follow any other.
    void ApplyState(const Shader& s, bool mirrored) {
        if (s.blend() == BlendMode::Opaque) {
            glDisable(GL_BLEND);
        } else {
            glEnable(GL_BLEND);
            // Alpha has its own factors so that coverage adds up: 0.5 drawn over 0.5 gives 0.5 +
            // 0.5 * 0.5 = 0.75. The colour factors would give 0.5 * 0.5 + 0.5 * 0.5 = 0.5.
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

    // The inverse transpose keeps normals perpendicular to their surface under uneven scale: a
    // scale of (2, 1, 1) becomes (0.5, 1, 1). Transformed normals are in general not of unit
    // length.
    static glm::mat3 NormalMatrix(const Matrix4& objectToWorld) {
        return glm::transpose(glm::inverse(glm::mat3(objectToWorld)));
    }

    // Instance records and merged vertices of every batch of the pass, uploaded at once.
    void GatherBatchData() {
        instances.Clear();
        merged.Clear();
        const auto& items = drawList.items();
        const auto& members = drawList.members();
        const int colour = Material::BaseColorID();
        for (GLDrawList::Batch& b : drawList.batches()) {
            // Single draws take their matrices as uniforms in RenderCamera and need no shared
            // data.
            if (b.kind == GLDrawList::Kind::Single) continue;
            // Counts instance records or merged indices, depending on the kind. Two instanced
            // batches of 5 and 3 get first 0, count 5 and first 5, count 3.
            b.dataFirst =
                b.kind == GLDrawList::Kind::Instanced ? instances.count() : merged.indexCount();
            for (int k = b.first; k < b.first + b.count; ++k) {
                const GLDrawList::Item& item = items[static_cast<size_t>(members[k])];
                // Items whose mesh has no usable buffers are left out, so dataCount can fall below
                // the batch's own count, down to 0. RenderCamera skips a batch with 0.
                if (!meshes.Ensure(*item.mesh)) continue;
                const Vector4 c = item.material->GetVector(colour);
                if (b.kind == GLDrawList::Kind::Instanced)
                    instances.Add(*item.objectToWorld, NormalMatrix(*item.objectToWorld), c);
                else
                    merged.Add(*item.mesh, *item.objectToWorld, NormalMatrix(*item.objectToWorld),
                               c);
            }
            b.dataCount =
                (b.kind == GLDrawList::Kind::Instanced ? instances.count() : merged.indexCount()) -
                b.dataFirst;
        }
        instances.Upload();
        merged.Upload();
    }

    // The program, material, render state and shadow switch of a batch's first item,
    // changing only what differs from the batch before.
    void Prepare(GLProgram& p, const GLDrawList::Item& item, RenderStats& stats) {
        // Material values and the shadow switch are uniforms stored in each program, so a switch
        // of program forgets both and they are sent again. Blending and culling belong to the
        // context and carry over.
        if (&p != current.program) {
            glUseProgram(p.id);
            SetPassUniforms(p);
            current.program = &p;
            current.material = nullptr;
            current.receive = -1;
            ++stats.programSwitches;
        }
        // The version is compared as well as the pointer, so the same material is sent again once
        // its values have changed.
        if (item.material != current.material ||
            item.material->version() != current.materialVersion) {
            GLProgramCache::SetMaterialUniforms(p, *item.material);
            current.material = item.material;
            current.materialVersion = item.material->version();
            ++stats.materialSwitches;
        }
        const bool mirrored = item.state & GLDrawList::kMirrored;
        // Packs the state into one number to compare: blend 1, cull 2, depth write and mirrored
        // give 16 + 8 + 2 + 1 = 27. Cull has two bits, so its values must stay below 4.
        const int state = static_cast<int>(p.shader->blend()) * 16 +
                          static_cast<int>(p.shader->cull()) * 4 +
                          (p.shader->depthWrite() ? 2 : 0) + (mirrored ? 1 : 0);
        if (state != current.state) {
            ApplyState(*p.shader, mirrored);
            current.state = state;
        }
        const int receive = item.state & GLDrawList::kReceivesShadows ? 1 : 0;
        if (receive != current.receive) {
            // Only the strength in x changes for an item that takes no shadows. The pass globals
            // are uploaded once per program, so a later item that does take them needs the full
            // value put back here.
            Vector4 sp = shadowParams;
            if (!receive) sp.x = 0.f;
            glUniform4fv(p.shadowParams, 1, glm::value_ptr(sp));
            current.receive = receive;
        }
    }

    // The sky between the opaque and the see-through draws.
    void DrawSkyBehind(const Camera& cam) {
        skyPending = false;
        sky.Draw(cam);
        // The sky pass binds its own program and changes depth writes, blending, culling and the
        // VAO. Forgetting everything makes the next batch set its state again.
        current = PassState{};
    }

    // Runs a camera through culling, shadow map, clear, draw list, batch upload, opaque draws,
    // sky, see-through draws and particles. The shadow map comes before the framebuffer and
    // viewport are set, because it binds its own target.
    void RenderCamera(const Camera& cam, RenderStats& stats) {
        ++stats.cameras;
        visible.clear();
        RenderWorld::Cull(cam, visible);
        stats.visibleRenderers += static_cast<int>(visible.size());

        const Light* light = Light::main();
        // Stays zero without a light, with a light that casts no shadows or with nothing in view.
        // The shadow pass is then skipped, and zero strength keeps the old map from showing.
        shadowParams = Vector4(0.f);
        if (light && light->shadows() != LightShadows::None && !visible.empty()) {
            shadow.Render(cam, *light, meshes, batching, stats);
            shadowParams = shadow.params();
        }
        lightDirection = light ? -light->direction() : Vector3(0, 1, 0);
        lightColor = light ? Vector3(light->color()) * light->intensity() : Vector3(0.f);
        viewProjection = cam.viewProjectionMatrix();
        cameraPosition = cam.transform()->position();

        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, Screen::width(), Screen::height());
        // glClear obeys the depth mask, which earlier drawing may have left off; the depth buffer
        // would then keep its old contents.
        glDepthMask(GL_TRUE);
        switch (cam.clearFlags()) {
            case CameraClearFlags::Skybox:
                glClear(GL_DEPTH_BUFFER_BIT);
                // With batching on, the sky waits until the opaque draws have filled the depth
                // buffer. With it off, the sky goes first, over a freshly cleared depth, and the
                // scene is drawn on top.
                skyPending = batching;
                if (!skyPending) sky.Draw(cam);
                fogColor = Vector3(RenderSettings::skyHorizonColor());
                break;
            case CameraClearFlags::SolidColor: {
                const Color& c = cam.clearColor();
                glClearColor(c.r, c.g, c.b, c.a);
                glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
                fogColor = Vector3(c);
                break;
            }
            // This case and the next leave the colour buffer alone, and fogColor keeps what an
            // earlier camera set.
            case CameraClearFlags::Depth:
                glClear(GL_DEPTH_BUFFER_BIT);
                break;
            case CameraClearFlags::Nothing:
                break;
        }
        // The sky may just have been drawn, which turns depth writes off, so the depth state is
        // set again.
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glDepthMask(GL_TRUE);

        drawList.Build(cam, visible, viewProjection, programs, batching);
        // The see-through draws' bounds on screen (clip space, 4 for the whole screen).
        stats.blendedPixels +=
            drawList.backToFrontArea() / 4.0 * Screen::width() * Screen::height();
        GatherBatchData();

        // Material textures take lower units, so one bind lasts for the whole pass. It follows the
        // shadow pass, which may only now have created the texture.
        glActiveTexture(GL_TEXTURE0 + kShadowTextureUnit);
        glBindTexture(GL_TEXTURE_2D, shadow.texture());
        // The new stamp makes each program take this camera's globals on its first use, and the
        // reset state makes the first batch set everything.
        ++passStamp;
        current = PassState{};
        const auto& items = drawList.items();
        const auto& members = drawList.members();
        for (const GLDrawList::Batch& b : drawList.batches()) {
            const GLDrawList::Item& first = items[static_cast<size_t>(members[b.first])];
            // The first see-through batch brings the sky in before it, so that it blends over the
            // sky and not over whatever the colour buffer held.
            if (skyPending && first.backToFront) DrawSkyBehind(cam);
            if (b.kind == GLDrawList::Kind::Single) {
                if (!meshes.Ensure(*first.mesh)) continue;
                GLProgram& p = *first.program;
                Prepare(p, first, stats);
                glUniformMatrix4fv(p.objectToWorld, 1, GL_FALSE,
                                   glm::value_ptr(*first.objectToWorld));
                const glm::mat3 normalMatrix = NormalMatrix(*first.objectToWorld);
                glUniformMatrix3fv(p.normalMatrix, 1, GL_FALSE, glm::value_ptr(normalMatrix));
                // The VAO is bound again only when the mesh changes. Instanced and merged draws
                // bind other arrays, so they set current.mesh to null.
                if (first.mesh != current.mesh) {
                    glBindVertexArray(first.mesh->gpu.vao);
                    current.mesh = first.mesh;
                }
                glDrawElements(GL_TRIANGLES, first.mesh->gpu.indexCount, GL_UNSIGNED_INT, nullptr);
                ++stats.drawCalls;
                stats.triangles += first.mesh->gpu.indexCount / 3;
                continue;
            }
            GLProgram& p = *programs.Instanced(*first.program);
            if (b.kind == GLDrawList::Kind::Instanced) {
                if (b.dataCount == 0) continue;
                Prepare(p, first, stats);
                // GLES 3.0 has no draw call with a base instance, so the batch's first record is
                // passed to Bind instead.
                instances.Bind(*first.mesh, b.dataFirst);
                current.mesh = nullptr;
                glDrawElementsInstanced(GL_TRIANGLES, first.mesh->gpu.indexCount, GL_UNSIGNED_INT,
                                        nullptr, b.dataCount);
                ++stats.drawCalls;
                stats.triangles += first.mesh->gpu.indexCount / 3 * b.dataCount;
            } else {
                if (b.dataCount == 0) continue;
                Prepare(p, first, stats);
                merged.Bind();
                current.mesh = nullptr;
                // The last argument is an offset in bytes into the index buffer: a batch that
                // starts at index 300 begins at byte 300 * 4 = 1200.
                glDrawElements(GL_TRIANGLES, b.dataCount, GL_UNSIGNED_INT,
                               reinterpret_cast<void*>(static_cast<uintptr_t>(b.dataFirst) *
                                                       sizeof(uint32_t)));
                ++stats.drawCalls;
                stats.triangles += b.dataCount / 3;
            }
        }
        // Without any see-through batch the loop never drew the sky. It still has to come before
        // the particles, which blend over it.
        if (skyPending) DrawSkyBehind(cam);
        glBindVertexArray(0);
        particles.Draw(cam, viewProjection, stats);
        // Puts depth writes back on and blending off, so that later drawing doesn't inherit what
        // the particles needed.
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
    }
};

GLRenderer::GLRenderer() : _impl(std::make_unique<Impl>()) {}
// Defined here because unique_ptr needs the complete Impl to destroy it, and the header only
// declares that type.
GLRenderer::~GLRenderer() = default;

bool GLRenderer::Install(std::string& error) {
    Runtime* rt = Runtime::Get();
    if (!rt) {
        error = "no engine runtime to render for";
        return false;
    }
    // The runtime's own renderer, until its shutdown.
    std::unique_ptr<GLRenderer>& renderer = rt->Slot<GLRenderer>();
    if (renderer) return true;
    // The constructor is private, so make_unique can't call it. The slot is filled only after Init
    // succeeds, so a failed install leaves it empty.
    auto r = std::unique_ptr<GLRenderer>(new GLRenderer());
    if (!r->_impl->Init(error)) {
        r->_impl->Release();
        return false;
    }
    renderer = std::move(r);
    // The hook looks the renderer up on each call and holds no pointer, so it does nothing once
    // the slot is empty.
    renderer->_hook = rt->AddHook(Phase::Render, 0, [] {
        if (GLRenderer* current = instance()) current->RenderFrame();
    });
    renderer->_shutdownHook = rt->AddHook(Phase::Shutdown, 0, [] { Uninstall(); });
    return true;
}

// Does nothing when no renderer is installed. Release comes before reset because destroying the
// cached programs frees their memory but doesn't delete them in GL.
void GLRenderer::Uninstall() {
    Runtime* rt = Runtime::Get();
    if (!instance()) return;
    std::unique_ptr<GLRenderer>& renderer = rt->Slot<GLRenderer>();
    rt->RemoveHook(renderer->_hook);
    rt->RemoveHook(renderer->_shutdownHook);
    renderer->_impl->Release();
    renderer.reset();
    RenderSettings::Reset();
}

bool GLRenderer::RecreateGpuObjects(std::string& error) {
    // Forget starts a new generation and Init then hands it to the mesh buffers, so the order
    // matters. The batching setting is kept.
    _impl->Forget();
    return _impl->Init(error);
}

void GLRenderer::SetBatching(bool on) {
    _impl->batching = on;
}

bool GLRenderer::batching() const {
    return _impl->batching;
}

GLRenderer* GLRenderer::instance() {
    return Runtime::CurrentSlot<GLRenderer>();
}

void GLRenderer::RenderFrame() {
    Impl& im = *_impl;
    // Runs before any drawing and even without a camera, so queued handles don't pile up.
    im.DrainGarbage();
    // Counters start from zero each frame, and every camera adds to them.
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
