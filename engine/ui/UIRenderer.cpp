// The UI's GL program, its per-frame vertex stream and the draw batches.
#include "engine/ui/UIRenderer.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <memory>
#include <string>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/render/GpuProgram.h"
#include "engine/render/GpuTexture.h"
#include "engine/render/GLRenderer.h"
#include "engine/render/GpuGarbage.h"
#include "engine/render/Texture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/InsertionSort.h"
#include "engine/ui/Text.h"

namespace Engine {
namespace {

// Gathers the meshes of the visible graphics into one screen-space vertex and index stream and
// draws it with a single program. RenderCanvases walks the canvases in sorting order, Append
// transforms each graphic and either extends the last batch or opens another, and the batches are
// then drawn in that same order, so later graphics cover earlier ones. The GL objects, the streams
// and the counters live in a State per runtime. Init must succeed before the GL calls that use
// them, and it rebuilds them when the context generation changes.
const char* kVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec4 aColor;
layout(location = 2) in vec2 aUv;
uniform mat4 uProjection;
out vec4 vColor;
out vec2 vUv;
void main() {
    vColor = aColor;
    vUv = aUv;
    gl_Position = uProjection * vec4(aPosition.xy, 0.0, 1.0);
}
)";

// Mode 0: texture times colour. Mode 1: distance-field text in the alpha channel, the
// glyph edge at 0.5, an optional outline reaching further out.
const char* kFragment = R"(#version 300 es
precision mediump float;
in vec4 vColor;
in vec2 vUv;
uniform sampler2D uTexture;
uniform int uMode;
uniform vec4 uOutlineColor;
uniform float uOutlineWidth;
out vec4 fragColor;
void main() {
    vec4 t = texture(uTexture, vUv);
    if (uMode == 0) {
        fragColor = t * vColor;
        return;
    }
    float d = t.a;
    float w = max(fwidth(d), 1e-4);
    float fill = smoothstep(0.5 - w, 0.5 + w, d);
    if (uOutlineWidth > 0.0) {
        float edge = 0.5 - uOutlineWidth;
        float a = smoothstep(edge - w, edge + w, d);
        vec4 c = mix(uOutlineColor, vec4(vColor.rgb, 1.0), fill);
        fragColor = vec4(c.rgb, c.a * a * vColor.a);
    } else {
        fragColor = vec4(vColor.rgb, vColor.a * fill);
    }
}
)";

// A run of consecutive indices drawn with one texture and one set of shader uniforms. The texture
// pointer is borrowed and is used only within the frame that built the batch.
struct Batch {
    const Texture* texture = nullptr;
    bool sdf = false;
    Color outlineColor{0.f};
    // The shader puts the outer edge of the outline at 0.5 minus this, so 0.2 starts it at a field
    // value of 0.3; 0 selects the branch without an outline.
    float outlineWidth = 0.f;
    // Counted in indices, not bytes; the draw call converts it.
    GLint first = 0;
    GLsizei count = 0;
};

struct State {
    GLuint program = 0, vao = 0, vbo = 0, ibo = 0;
    GLint uProjection = -1, uTexture = -1, uMode = -1, uOutlineColor = -1, uOutlineWidth = -1;
    // The context generation the objects were made in; their names mean nothing in another one.
    unsigned generation = 0;
    bool failed = false;
    // The vectors are cleared and refilled by each render, which keeps their capacity and avoids
    // allocating every frame.
    std::vector<UIVertex> vertices;
    std::vector<uint32_t> indices;
    std::vector<Batch> batches;
    std::vector<Canvas*> sorted;
    int drawCalls = 0, vertexCount = 0;
};

// Each runtime draws its canvases with its own objects.
struct Rendering : RuntimeSystem {
    explicit Rendering(Runtime&) {}
    State state;
};

// State of the current runtime, or null when there is none to be had, so callers must check.
State* S() {
    Rendering* r = Runtime::CurrentSystem<Rendering>();
    return r ? &r->state : nullptr;
}

// Read-only lookup for the two counters, which report 0 when it returns null.
const State* Existing() {
    const Rendering* r = Runtime::FindCurrentSystem<Rendering>();
    return r ? &r->state : nullptr;
}

// Returns at once while the objects belong to the present context; otherwise builds the program,
// buffers and vertex layout from a blank State.
bool Init(State& s) {
    if (s.program && s.generation == GpuGarbage::generation()) return true;
    // A failed build is not tried and logged again on each frame; the flag holds until Shutdown
    // resets the state.
    if (s.failed) return false;
    // A new GL context voids the old objects without deleting them.
    s = State{};
    std::string error;
    s.program = GpuProgram::Build(kVertex, kFragment, "UI", error);
    if (!s.program) {
        Log::Error("UI shader: {}", error);
        s.failed = true;
        return false;
    }
    s.uProjection = glGetUniformLocation(s.program, "uProjection");
    s.uTexture = glGetUniformLocation(s.program, "uTexture");
    s.uMode = glGetUniformLocation(s.program, "uMode");
    s.uOutlineColor = glGetUniformLocation(s.program, "uOutlineColor");
    s.uOutlineWidth = glGetUniformLocation(s.program, "uOutlineWidth");
    glGenVertexArrays(1, &s.vao);
    glGenBuffers(1, &s.vbo);
    glGenBuffers(1, &s.ibo);
    // The vertex array must be bound first: it records the index buffer binding, and each
    // attribute pointer below captures the array buffer bound at that moment.
    glBindVertexArray(s.vao);
    glBindBuffer(GL_ARRAY_BUFFER, s.vbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, s.ibo);
    const GLsizei stride = sizeof(UIVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(UIVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(UIVertex, color)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(UIVertex, uv)));
    // Unbound so that a later index buffer binding elsewhere cannot change this vertex array.
    glBindVertexArray(0);
    s.generation = GpuGarbage::generation();
    return true;
}

// Appends a graphic's mesh in screen space and extends or opens the batch it goes in.
void Append(State& s, Graphic& g) {
    // A fully transparent graphic is a hit area only (a full-screen touch receiver, say):
    // drawing it would cost a screen of blending for nothing.
    if (g.color().a <= 0.f) return;
    const VertexHelper& mesh = g.mesh();
    // An empty mesh would otherwise open a batch of zero indices and cost a draw call.
    if (mesh.currentIndexCount() == 0) return;
    const Texture* tex = g.mainTexture();
    // The shader samples a texture in both modes, so a graphic without one gets the shared white
    // texture.
    if (!tex) tex = Texture::white().get();
    const bool sdf = g.distanceField();
    // Stays zero unless an outline is on, so texts without one can share a batch whatever outline
    // colour they store.
    Color outline{0.f};
    float outlineWidth = 0.f;
    if (sdf) {
        // The cast is unchecked: a graphic that returns true from distanceField() must be a Text.
        const auto& text = static_cast<const Text&>(g);
        if (text.outline()) {
            outline = text.outlineColor();
            outlineWidth = text.outlineWidth();
        }
    }
    // Taken before the vertices are added, as it is where this mesh starts in the shared stream.
    const auto base = static_cast<uint32_t>(s.vertices.size());
    const Matrix4& m = g.transform()->localToWorldMatrix();
    for (const UIVertex& v : mesh.vertices()) {
        UIVertex w = v;
        // Transforming here rather than by a uniform lets graphics with different transforms share
        // one draw. The vertex shader drops the resulting z.
        w.position = Vector3(m * Vector4(v.position, 1.f));
        s.vertices.push_back(w);
    }
    const auto first = static_cast<GLint>(s.indices.size());
    // Mesh indices count from the mesh's own first vertex: with base 8, a quad's 0, 1, 2, 2, 3, 0
    // become 8, 9, 10, 10, 11, 8.
    for (uint32_t i : mesh.indices()) s.indices.push_back(base + i);
    const auto count = static_cast<GLsizei>(mesh.indices().size());
    if (!s.batches.empty()) {
        Batch& last = s.batches.back();
        // Only the last batch is a candidate, which keeps the drawing order: textures A, B, A in a
        // row give three batches, A, A, B two.
        if (last.texture == tex && last.sdf == sdf && last.outlineColor == outline &&
            last.outlineWidth == outlineWidth) {
            // The new indices directly follow the batch's own, so a larger count is enough: 6 and
            // 6 become 12 from the same first.
            last.count += count;
            return;
        }
    }
    s.batches.push_back({tex, sdf, outline, outlineWidth, first, count});
}

}  // namespace

void UIRenderer::RenderCanvases(const std::vector<Canvas*>& canvases) {
    State* current = S();
    if (!current) return;
    State& s = *current;
    // Zeroed before the early returns, so a frame that draws nothing reports 0.
    s.drawCalls = 0;
    s.vertexCount = 0;
    // The renderer is checked first because Init already makes GL calls.
    if (!GLRenderer::instance() || !Init(s)) return;
    s.vertices.clear();
    s.indices.clear();
    s.batches.clear();
    s.sorted.assign(canvases.begin(), canvases.end());
    // Sorts a copy, leaving the caller's list as it was; lower orders come first and end up
    // underneath.
    InsertionSort(s.sorted.begin(), s.sorted.end(), [](const Canvas* a, const Canvas* b) {
        return a->sortingOrder() < b->sortingOrder();
    });
    for (Canvas* c : s.sorted) {
        if (!c->isActiveAndEnabled()) continue;
        for (Graphic* g : c->orderedGraphics())
            if (g->IsAlive() && g->isActiveAndEnabled()) Append(s, *g);
    }
    if (s.batches.empty()) return;

    const int w = Screen::width(), h = Screen::height();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, w, h);
    // Order alone decides what covers what, so depth is neither tested nor written.
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Alpha has its own source factor so that blending keeps an opaque target opaque: 0.5 over 1
    // gives 0.5 + 1 * 0.5 = 1, where the colour factors would give 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(s.program);
    // One unit is one pixel with the origin at the lower left: at a width of 1080, x = 540 lands
    // in the middle.
    const Matrix4 projection =
        glm::ortho(0.f, static_cast<float>(w), 0.f, static_cast<float>(h), -1.f, 1.f);
    // Uniform calls act on the program in use, so they must follow glUseProgram.
    glUniformMatrix4fv(s.uProjection, 1, GL_FALSE, glm::value_ptr(projection));
    glUniform1i(s.uTexture, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(s.vao);
    glBindBuffer(GL_ARRAY_BUFFER, s.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(s.vertices.size() * sizeof(UIVertex)),
                 s.vertices.data(), GL_STREAM_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, s.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(s.indices.size() * sizeof(uint32_t)), s.indices.data(),
                 GL_STREAM_DRAW);
    for (const Batch& b : s.batches) {
        GpuTexture::Bind(*b.texture);
        glUniform1i(s.uMode, b.sdf ? 1 : 0);
        glUniform4fv(s.uOutlineColor, 1, glm::value_ptr(b.outlineColor));
        glUniform1f(s.uOutlineWidth, b.outlineWidth);
        // With an index buffer bound, the last argument is a byte offset into it: first = 6 gives
        // 24.
        glDrawElements(GL_TRIANGLES, b.count, GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(static_cast<uintptr_t>(b.first) * sizeof(uint32_t)));
        ++s.drawCalls;
    }
    s.vertexCount = static_cast<int>(s.vertices.size());
    glBindVertexArray(0);
    // Depth writes must be on again before the next depth clear, which the mask would otherwise
    // block.
    glDepthMask(GL_TRUE);
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
}

void UIRenderer::Shutdown() {
    State* current = S();
    if (!current) return;
    State& s = *current;
    // The GL objects belong to the context, which goes with the renderer; forget them.
    if (s.program && s.generation == GpuGarbage::generation() && GLRenderer::instance()) {
        // Deleted only while the generation matches, since in a newer context the same numbers
        // could name other objects.
        glDeleteProgram(s.program);
        glDeleteBuffers(1, &s.vbo);
        glDeleteBuffers(1, &s.ibo);
        glDeleteVertexArrays(1, &s.vao);
    }
    // With program back at 0, a later Init builds everything afresh.
    s = State{};
}

int UIRenderer::drawCallsLastFrame() {
    const State* s = Existing();
    return s ? s->drawCalls : 0;
}
int UIRenderer::verticesLastFrame() {
    const State* s = Existing();
    return s ? s->vertexCount : 0;
}

}  // namespace Engine
