// The save file, through the game's own loading: whatever the file holds, a record comes
// out, and saving and loading it again gives the same record.
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "FuzzTarget.h"
#include "engine/assets/Application.h"
#include "engine/platform/FileSystem.h"
#include "game/model/GameData.h"

namespace {
// The real file system without its syncs, which would cost a disk flush per input and say
// nothing about the parsing under test.
struct UnsyncedFiles : Engine::FileSystem::Operations {
    bool Sync(int, std::string&) override { return true; }
    bool SyncDirectory(const std::string&, std::string&) override { return true; }
};
}  // namespace

DD_FUZZ_TARGET(Save) {
    namespace fs = std::filesystem;
    static UnsyncedFiles files;
    Engine::FileSystem::SetOperations(&files);
    const fs::path folder = fs::path(Engine::Application::persistentDataPath()) / "SaveData";
    fs::create_directories(folder / "UserData");
    std::ofstream(folder / "UserData" / "user_data.txt", std::ios::binary)
        .write(input.data(), static_cast<std::streamsize>(input.size()));
    auto record = Dustdash::Data::GameData::Load();
    if (!record || record->level < 0) std::abort();
    if (!record->Save()) std::abort();
    auto again = Dustdash::Data::GameData::Load();
    if (!again || again->money != record->money || again->level != record->level) std::abort();
    fs::remove_all(folder);
    Engine::FileSystem::SetOperations(nullptr);
}
