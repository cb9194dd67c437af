// Build settings and scene building.
#include "engine/assets/SceneFiles.h"

#include <nlohmann/json.hpp>

#include "engine/assets/JsonText.h"
#include "engine/assets/Prefab.h"
#include "engine/assets/Resources.h"
#include "engine/assets/TextAsset.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"

namespace Engine {

// Turns a build settings asset into scenes that the SceneManager can build on demand.
// RegisterBuildSettings reads the list through ReadBuildSettings, then hands over one callback per
// path; the scene file itself is loaded only when a callback runs BuildScene. The position in the
// JSON array becomes the build index, so reordering the file renumbers the scenes. One bad entry
// fails the whole read before anything is registered.
bool SceneFiles::ReadBuildSettings(const std::string& settingsPath,
                                   std::vector<std::string>& scenes, std::string& error) {
    scenes.clear();
    std::string file;
    if (!Resources::Locate(settingsPath, {".json"}, file, error)) return false;
    std::string text;
    if (!Resources::ReadFile(file, text, error)) return false;
    const std::string name = settingsPath + ".json";
    nlohmann::json doc;
    if (!JsonText::Parse(text, name, doc, error)) return false;
    if (!doc.is_object() || !doc.contains("scenes") || !doc["scenes"].is_array()) {
        error = fmt::format("{}: /scenes: expected an array of scene paths", name);
        return false;
    }
    const auto& list = doc["scenes"];
    for (size_t i = 0; i < list.size(); ++i) {
        std::string why;
        if (!list[i].is_string() || !Resources::CheckPath(list[i].get<std::string>(), why)) {
            error = fmt::format("{}: /scenes/{}: expected a scene's resource path{}", name, i,
                                why.empty() ? std::string() : ": " + why);
            // Entries before the bad one stay in `scenes`, so the list counts only when the result
            // is true.
            return false;
        }
        scenes.push_back(list[i].get<std::string>());
    }
    return true;
}

bool SceneFiles::BuildScene(const std::string& scenePath) {
    auto scene = Resources::Load<Prefab>(scenePath);
    if (!scene) return false;
    // A template loads as a Prefab too, so a successful load doesn't yet prove that this is a
    // scene.
    if (!scene->isScene()) {
        Log::Error("\"{}\" is a template, not a scene ({{\"objects\": [...]}})", scenePath);
        return false;
    }
    return scene->Build(nullptr, nullptr, nullptr, nullptr);
}

bool SceneFiles::RegisterBuildSettings(const std::string& settingsPath) {
    std::vector<std::string> scenes;
    std::string error;
    if (!ReadBuildSettings(settingsPath, scenes, error)) {
        Log::Error("Can't read the build settings: {}", error);
        return false;
    }
    for (size_t i = 0; i < scenes.size(); ++i) {
        const std::string& path = scenes[i];
        // "Scenes/Main" is registered as "Main"; a path without a slash is its own name.
        const size_t slash = path.rfind('/');
        // The lambda copies the path, because it outlives the local `scenes`.
        SceneManager::SetBuildEntry(static_cast<int>(i),
                                    slash == std::string::npos ? path : path.substr(slash + 1),
                                    [path] { return BuildScene(path); });
    }
    return true;
}

}  // namespace Engine
