// The forward renderer on GLES 3.0. Each frame, for every enabled camera by depth: a shadow
// map from the main light, the clear (or the sky), then opaque draws sorted by shader and
// material, then transparent ones back to front. Needs a current GL context (Window).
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
    const RenderStats& stats() const { return _stats; }

    ~GLRenderer();

private:
    struct Impl;
    GLRenderer();
    std::unique_ptr<Impl> _impl;
    RenderStats _stats;
    int _hook = 0, _shutdownHook = 0;
};

}  // namespace Engine
