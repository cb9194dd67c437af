// The registry of fuzz targets and their common set-up.
#include "FuzzTarget.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/assets/Application.h"
#include "engine/assets/Resources.h"
#include "engine/core/Log.h"

namespace Fuzz {

std::vector<Target>& Targets() {
    static std::vector<Target> targets;
    return targets;
}

bool Add(const char* name, void (*run)(std::string_view input)) {
    Targets().push_back({name, run});
    return true;
}

namespace {
// Below the scratch data folder, made once.
std::string& ScratchRoot() {
    static std::string root;
    return root;
}
}  // namespace

ScratchAssets::ScratchAssets()
    : _root(ScratchRoot()), _previous(Engine::Application::assetsRoot()) {
    Engine::Application::SetAssetsRoot(_root);
}

ScratchAssets::~ScratchAssets() {
    Engine::Resources::UnloadAll();
    Engine::Application::SetAssetsRoot(_previous);
}

void ScratchAssets::Write(const std::string& file, std::string_view bytes) const {
    const std::filesystem::path path = std::filesystem::path(_root) / file;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void Setup() {
    static bool done = false;
    if (done) return;
    done = true;
    // Error lines are the expected answer to bad input; formatting them is part of the
    // test, printing them is not.
    Engine::Log::SetSink([](Engine::LogLevel, std::string_view) {});
    Engine::Application::SetAssetsRoot(DUSTDASH_SOURCE_ASSETS);
    // In memory where there is such a folder: the save target writes files on every input.
    std::error_code ec;
    const std::filesystem::path scratch = std::filesystem::is_directory("/dev/shm", ec)
                                              ? std::filesystem::path("/dev/shm")
                                              : std::filesystem::temp_directory_path();
    std::string pattern = (scratch / "dustdash-fuzz-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    Engine::Application::SetPersistentDataPath(pattern);
    ScratchRoot() = pattern + "/assets";
    std::filesystem::create_directories(ScratchRoot());
    static std::string folder = pattern;
    std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    });
}

}  // namespace Fuzz
