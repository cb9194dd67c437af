// Walks the resources root and loads each scene and template file.
#include "engine/assets/AssetValidator.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/assets/Application.h"
#include "engine/assets/JsonText.h"
#include "engine/assets/Prefab.h"
#include "engine/assets/Resources.h"
#include "engine/assets/SceneFiles.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

namespace Engine {

namespace fs = std::filesystem;

namespace {

std::vector<std::function<void()>>& Checks() {
    static std::vector<std::function<void()>> checks;
    return checks;
}

bool InObjectFolder(const std::string& resource) {
    for (const char* folder : {"Scenes/", "Prefabs/", "Levels/"})
        if (resource.rfind(folder, 0) == 0) return true;
    return false;
}

// Outside the usual folders, a file is a scene or template when its top level says so.
bool LooksLikeObjects(const std::string& text) {
    nlohmann::json doc;
    std::string error;
    if (!JsonText::Parse(text, "", doc, error) || !doc.is_object()) return false;
    for (const char* key : {"objects", "components", "children", "template"})
        if (doc.contains(key)) return true;
    return false;
}

}  // namespace

bool AssetValidator::AddCheck(std::function<void()> check) {
    Checks().push_back(std::move(check));
    return true;
}

int AssetValidator::Run(bool addedChecks) {
    // Nested templates are loaded by the files that use them as well as on their own, so the
    // same line can come twice: each distinct line counts once.
    std::vector<std::string> lines;
    std::set<std::string> seen;
    int errors = 0;
    auto previous = Log::SetSink([&](LogLevel level, std::string_view text) {
        if (level < LogLevel::Error) return;
        // A failed template's message holds one line per error.
        size_t start = 0;
        while (start < text.size()) {
            size_t end = text.find('\n', start);
            if (end == std::string_view::npos) end = text.size();
            std::string line(text.substr(start, end - start));
            if (!line.empty() && seen.insert(line).second) {
                lines.push_back(std::move(line));
                ++errors;
            }
            start = end + 1;
        }
    });

    std::error_code ec;
    const fs::path root = fs::canonical(Application::assetsRoot(), ec);
    std::vector<std::string> resources;
    if (ec) {
        Log::Error("The resources root '{}' does not exist", Application::assetsRoot());
    } else {
        for (auto it = fs::recursive_directory_iterator(root, ec);
             !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
            if (it->path().extension() != ".json") continue;
            std::string rel = fs::relative(it->path(), root, ec).generic_string();
            if (ec) break;
            rel.resize(rel.size() - 5);
            resources.push_back(rel);
        }
        if (ec) Log::Error("Can't list '{}': {}", root.string(), ec.message());
    }
    std::sort(resources.begin(), resources.end());

    // The files are read into a headless runtime of the check's own (when none runs), whose
    // cache goes with it.
    std::optional<Runtime> own;
    if (!Runtime::Get()) own.emplace();
    Resources::UnloadAll();
    for (const std::string& resource : resources) {
        if (resource == "BuildSettings") continue;
        if (!InObjectFolder(resource)) {
            std::string file, text, error;
            if (!Resources::Locate(resource, {".json"}, file, error) ||
                !Resources::ReadFile(file, text, error) || !LooksLikeObjects(text))
                continue;
        }
        Resources::Load<Prefab>(resource);
    }

    std::vector<std::string> scenes;
    std::string error;
    if (!SceneFiles::ReadBuildSettings("BuildSettings", scenes, error)) {
        Log::Error("Build settings: {}", error);
    } else {
        for (size_t i = 0; i < scenes.size(); ++i) {
            auto scene = Resources::Load<Prefab>(scenes[i]);
            if (scene && !scene->isScene())
                Log::Error("BuildSettings.json: /scenes/{}: \"{}\" is a template, not a scene", i,
                           scenes[i]);
        }
    }
    if (addedChecks)
        for (const auto& check : Checks()) check();
    Resources::UnloadAll();
    own.reset();

    Log::SetSink(previous);
    for (const std::string& line : lines) Log::Error(line);
    return errors;
}

}  // namespace Engine
