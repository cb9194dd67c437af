// The settings file, through the game's own loading: whatever the file holds, settings come
// out, and saving and loading them again gives the same settings.
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "FuzzTarget.h"
#include "engine/assets/Application.h"
#include "game/model/PlayerSettings.h"

DD_FUZZ_TARGET(Settings) {
    namespace fs = std::filesystem;
    using Dustdash::Data::PlayerSettings;
    const fs::path folder = fs::path(Engine::Application::persistentDataPath()) / "SaveData";
    const fs::path file =
        fs::path(Engine::Application::persistentDataPath()) / PlayerSettings::Path;
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary)
        .write(input.data(), static_cast<std::streamsize>(input.size()));
    auto settings = PlayerSettings::Load();
    if (!settings) std::abort();
    if (!settings->Save()) std::abort();
    auto again = PlayerSettings::Load();
    if (!again || again->music != settings->music || again->effects != settings->effects ||
        again->vibration != settings->vibration)
        std::abort();
    fs::remove_all(folder);
}
