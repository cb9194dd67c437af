// Fetching the parameter asset and choosing levels from it.
#include "game/flow/GameParameter.h"

#include <nlohmann/json.hpp>

#include "engine/assets/AssetValidator.h"
#include "engine/assets/JsonText.h"
#include "engine/assets/Prefab.h"
#include "engine/assets/Resources.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "game/flow/Level.h"

namespace Dustdash::Data {

std::shared_ptr<GameParameter> GameParameter::instance;
bool GameParameter::loadFailed = false;

namespace {
void EnsureLoader() {
    if (!Engine::Resources::ExtensionsOf(typeid(GameParameter)).empty()) return;
    Engine::Resources::RegisterLoader<GameParameter>(
        {".json"}, [](const Engine::AssetFile& file, std::string& error) {
            return GameParameter::FromJson(file.bytes, file.path + file.extension, error);
        });
}
// Registered up front too, so that asset checks can load the parameter asset by type.
[[maybe_unused]] const bool loaderRegistered = (EnsureLoader(), true);
[[maybe_unused]] const bool checked = Engine::AssetValidator::AddCheck(&GameParameter::Validate);
}  // namespace

void GameParameter::Validate() {
    // Loading decodes every level reference: a missing template, or one without a Level at
    // its root, is an error of this file.
    auto parameter = Engine::Resources::Load<GameParameter>(DefaultPath);
    if (parameter && parameter->_levels.empty())
        Engine::Log::Error("{}.json: /_levels: expected at least one level template", DefaultPath);
}

std::shared_ptr<GameParameter> GameParameter::FromJson(std::string_view text,
                                                       const std::string& file,
                                                       std::string& error) {
    nlohmann::json j;
    if (!Engine::JsonText::Parse(text, file, j, error)) return nullptr;
    auto parameter = std::make_shared<GameParameter>();
    Engine::DecodeContext context;
    context.file = file;
    context.logErrors = false;
    std::string pointer;
    const bool ok = Engine::DecodeFields(Engine::detail::FieldsOf<GameParameter>(), parameter.get(),
                                         j, context, pointer);
    if (!ok || context.errorCount() > 0) {
        for (const std::string& m : context.messages) error += (error.empty() ? "" : "; ") + m;
        return nullptr;
    }
    for (size_t i = 0; i < parameter->_levels.size(); ++i) {
        if (!parameter->_levels[i]) {
            error = file + ": /_levels/" + std::to_string(i) + ": expected a level template";
            return nullptr;
        }
    }
    return parameter;
}

void GameParameter::SetInstance(std::shared_ptr<GameParameter> parameter) {
    instance = std::move(parameter);
    loadFailed = false;
}

GameParameter* GameParameter::Instance() {
    // The asset is part of the build: one that failed to load is not there later either, so
    // it is tried (and its error logged) once.
    if (!instance && !loadFailed) {
        EnsureLoader();
        instance = Engine::Resources::Load<GameParameter>(DefaultPath);
        loadFailed = !instance;
        // Kept for the engine's life; a new engine (a test) loads it again.
        if (auto* runtime = Engine::Runtime::Get())
            runtime->AddHook(Engine::Phase::Shutdown, 0, [] {
                instance.reset();
                loadFailed = false;
            });
    }
    return instance.get();
}

const GameData* GameParameter::NewGameData() {
    GameParameter* p = Instance();
    return p ? &p->_newGameData : nullptr;
}

const Engine::PrefabRef<Level>* GameParameter::GetLevel(int index) {
    if (index < 0) return nullptr;
    GameParameter* p = Instance();
    if (!p || p->_levels.empty()) return nullptr;
    return &p->_levels[static_cast<size_t>(index) % p->_levels.size()];
}

DD_RECORD(GameParameter) {
    f.Field("_newGameData", &GameParameter::_newGameData);
    f.Field("_levels", &GameParameter::_levels);
}

}  // namespace Dustdash::Data
