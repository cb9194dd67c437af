// The build list of scenes and loading a scene by build index. A load takes effect at the
// start of the next frame: the old scene's objects go (except those kept across loads),
// then the new scene is built.
#pragma once
#include <functional>
#include <string>

namespace Engine {

struct Scene {
    int buildIndex = -1;
    std::string name;
    bool IsValid() const { return buildIndex >= 0; }
};

class SceneManager {
public:
    // Builds the scene's objects; returns false (after logging why) when it cannot.
    using Builder = std::function<bool()>;

    static void SetBuildEntry(int buildIndex, std::string name, Builder builder);
    static int sceneCountInBuildSettings();
    static void LoadScene(int buildIndex);
    static Scene GetActiveScene();
    // How many scene loads have completed (tests wait on it).
    static int loadCount();
};

}  // namespace Engine
