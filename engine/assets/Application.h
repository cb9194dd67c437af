// Where the game's files live: the resources root (read-only data) and the persistent-data
// folder (saved progress). Every file access of the engine goes through these two.
#pragma once
#include <string>
#include <string_view>

namespace Engine {

class Application {
public:
    // The resources root: the one set, else "assets" next to the executable, else the first
    // "assets" folder holding BuildSettings.json in a folder above it (a build tree).
    static const std::string& assetsRoot();
    static void SetAssetsRoot(std::string path);
    // Next to the executable if there is one there, else `sourceTreeAssets`.
    static std::string FindAssetsRoot(std::string_view sourceTreeAssets);

    // The file layer's (engine/platform/FileSystem.h): the one set, else $DUSTDASH_DATA_DIR,
    // else $XDG_DATA_HOME/dustdash, else ~/.local/share/dustdash. Not created here.
    static std::string persistentDataPath();
    static void SetPersistentDataPath(std::string path);
    // Creates the persistent-data folder; false (after a logged error) when it cannot.
    static bool EnsurePersistentDataPath();

    // The folder of the running executable (empty when unknown).
    static std::string executableDirectory();
};

}  // namespace Engine
