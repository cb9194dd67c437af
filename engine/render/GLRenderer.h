// The forward renderer on GLES 3.0. Each frame, for every enabled camera by depth: a shadow
// map from the main light, the clear (or the sky), then opaque draws sorted by shader and
// material, then transparent ones back to front (DrawOrder), gathered into as few GPU calls
// as the picture allows (GLDrawList). Needs a current GL context (Window).
#pragma once
#include <memory>
#include <string>

#include "engine/render/RenderStats.h"

namespace Engine {

class GLRenderer {
public:
    // Builds the renderer's own programs and hooks it into the frame of the current
    // runtime (Phase::Render, order 0); it removes itself on the runtime's shutdown.
    // False and `error` when the GL context can't run it.
    static bool Install(std::string& error);
    static void Uninstall();
    static GLRenderer* instance();

    // The GL context was replaced by a new one (a browser gave a page its graphics back after
    // taking them): every object of the old context went with it. Forgets them without
    // deleting and builds the renderer's own in the current context; meshes, textures (the
    // paint masks with what was painted) and the UI's buffers upload again from their CPU
    // copies when next drawn. False and `error` when the new context cannot run it.
    bool RecreateGpuObjects(std::string& error);

    // Draws one frame into the default framebuffer (the hook calls this).
    void RenderFrame();
    // On (the default), the frame is drawn as cheaply as it can be: draws that may share a
    // GPU call do (instances of one mesh, merged small meshes, shadow casters by mesh), and
    // opaque batches go nearest first. Off, every draw goes on its own in the plain sorted
    // order: the same picture, for comparisons.
    void SetBatching(bool on);
    bool batching() const;
    const RenderStats& stats() const { return _stats; }
    // What the screen overlay drew over this frame's scene, so the frame's figures hold
    // every draw (the UI's renderer calls this after drawing).
    void CountOverlay(int drawCalls, int triangles) {
        _stats.uiDrawCalls += drawCalls;
        _stats.uiTriangles += triangles;
    }

    ~GLRenderer();

private:
    struct Impl;
    GLRenderer();
    std::unique_ptr<Impl> _impl;
    RenderStats _stats;
    int _hook = 0, _shutdownHook = 0;
};

}  // namespace Engine
