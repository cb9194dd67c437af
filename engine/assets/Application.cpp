// Resources root and persistent-data folder lookup.
#include "engine/assets/Application.h"

#include <filesystem>
#include <mutex>

#include "engine/core/Log.h"
#include "engine/platform/FileSystem.h"

namespace Engine {

namespace fs = std::filesystem;

namespace {

// Finds the resources root from the executable's location and keeps it for the whole process,
// while the persistent-data calls pass through to FileSystem. The mutex guards the cached root and
// its flag, which assetsRoot fills on first use unless SetAssetsRoot came before.
std::mutex s_mutex;
std::string s_assetsRoot;
bool s_assetsRootSet = false;

// The error_code overload makes a missing or unreadable path count as false instead of throwing.
bool IsDirectory(const fs::path& p) {
    std::error_code ec;
    return fs::is_directory(p, ec);
}

}  // namespace

std::string Application::executableDirectory() {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return {};
    return exe.parent_path().string();
}

const std::string& Application::assetsRoot() {
    std::lock_guard lock(s_mutex);
    if (!s_assetsRootSet) {
        // Set before the search, so the search runs once even if it finds nothing.
        s_assetsRootSet = true;
        const std::string exeDir = executableDirectory();
        if (!exeDir.empty()) {
            if (IsDirectory(fs::path(exeDir) / "assets")) {
                s_assetsRoot = (fs::path(exeDir) / "assets").string();
            } else {
                std::error_code ec;
                // From /a/build/bin this tries /a/build/bin, /a/build, then /a, and stops before
                // the filesystem root.
                for (fs::path p = exeDir; !p.empty() && p != p.root_path(); p = p.parent_path()) {
                    if (fs::is_regular_file(p / "assets" / "BuildSettings.json", ec)) {
                        s_assetsRoot = (p / "assets").string();
                        break;
                    }
                }
            }
        }
        // This fallback is relative, so it resolves against the working directory.
        if (s_assetsRoot.empty()) s_assetsRoot = "assets";
    }
    return s_assetsRoot;
}

void Application::SetAssetsRoot(std::string path) {
    std::lock_guard lock(s_mutex);
    s_assetsRoot = std::move(path);
    s_assetsRootSet = true;
}

// Neither reads nor changes the cached root.
std::string Application::FindAssetsRoot(std::string_view sourceTreeAssets) {
    const std::string exeDir = executableDirectory();
    if (!exeDir.empty() && IsDirectory(fs::path(exeDir) / "assets"))
        return (fs::path(exeDir) / "assets").string();
    return std::string(sourceTreeAssets);
}

std::string Application::persistentDataPath() {
    return FileSystem::persistentDataPath();
}

void Application::SetPersistentDataPath(std::string path) {
    FileSystem::SetPersistentDataPath(std::move(path));
}

bool Application::EnsurePersistentDataPath() {
    const std::string path = persistentDataPath();
    std::error_code ec;
    fs::create_directories(path, ec);
    // The return value of create_directories is no test here: it is false for a folder that
    // already existed.
    if (ec || !IsDirectory(path)) {
        Log::Error("Can't create the data folder '{}': {}", path,
                   ec ? ec.message() : "not a folder");
        return false;
    }
    return true;
}

}  // namespace Engine
