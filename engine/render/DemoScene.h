// A small scene of lit, shadowed primitives on a floor, with a camera and a sun: what the
// app shows until the game's own scene is there.
#pragma once

namespace Engine {

class GameObject;

class DemoScene {
public:
    // Builds it in the active scene; true (it cannot fail, but it fits SceneManager's builders).
    static bool Build();
};

}  // namespace Engine
