// Fetching the parameter asset and choosing levels from it.
#include "game/model/GameParameter.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/assets/AssetValidator.h"
#include "engine/assets/JsonText.h"
#include "engine/assets/Prefab.h"
#include "engine/assets/Resources.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "game/objects/Level.h"

namespace Dustdash::Data {

// The runtime's asset, or the memory of its failed load.
struct GameParameter::Loaded {
    std::shared_ptr<GameParameter> asset;
    bool failed = false;
};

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
    // Reads every level template: a missing one, or one without a Level at its root, is an
    // error of this file.
    auto parameter = Engine::Resources::Load<GameParameter>(DefaultPath);
    if (!parameter) return;
    if (parameter->_levels.empty())
        Engine::Log::Error("{}.json: /_levels: expected at least one level template", DefaultPath);
    parameter->levels();
}

std::shared_ptr<GameParameter> GameParameter::FromJson(std::string_view text,
                                                       const std::string& file,
                                                       std::string& error) {
    nlohmann::json j;
    if (!Engine::JsonText::Parse(text, file, j, error)) return nullptr;
    auto parameter = std::make_shared<GameParameter>();
    parameter->_file = file;
    Engine::DecodeContext context;
    context.file = file;
    context.logErrors = false;
    context.loadAssets = false;  // the level paths only: LevelAt() reads a template when asked
    std::string pointer;
    const bool ok = Engine::DecodeFields(Engine::detail::FieldsOf<GameParameter>(), parameter.get(),
                                         j, context, pointer);
    if (!ok || context.errorCount() > 0) {
        for (const std::string& m : context.messages) error += (error.empty() ? "" : "; ") + m;
        return nullptr;
    }
    // A new player starts on a level the lookup finds, with money no play takes away.
    const auto refuseBelowZero = [&](const char* field, int value, const char* what) {
        error = fmt::format("{}: /_newGameData/{}: expected {} of 0 or more, found {}", file, field,
                            what, value);
        return nullptr;
    };
    if (parameter->_newGameData.level < 0)
        return refuseBelowZero("level", parameter->_newGameData.level, "a level index");
    if (parameter->_newGameData.money < 0)
        return refuseBelowZero("money", parameter->_newGameData.money, "an amount");
    // A level file that is not there is this file's error now, not a level that later fails.
    const auto extensions = Engine::Resources::ExtensionsOf(Engine::detail::PrefabType());
    for (size_t i = 0; i < parameter->_levels.size(); ++i) {
        const std::string& path = parameter->_levels[i].path();
        std::string found, why;
        if (path.empty() || !Engine::Resources::Locate(path, extensions, found, why)) {
            error = file + ": /_levels/" + std::to_string(i) + ": expected a level template" +
                    (why.empty() ? "" : ": " + why);
            return nullptr;
        }
    }
    parameter->_levelRead.assign(parameter->_levels.size(), false);
    return parameter;
}

const Engine::PrefabRef<Level>* GameParameter::LevelAt(size_t index) const {
    Engine::PrefabRef<Level>& ref = _levels[index];
    if (!_levelRead[index]) {
        _levelRead[index] = true;
        // Decoded as the field it is, so the checks and the error lines are the field's own.
        Engine::DecodeContext context;
        context.file = _file;
        std::string pointer = "/_levels/" + std::to_string(index);
        const nlohmann::json value = ref.path();
        Engine::DecodeValue(Engine::TypeOfMember<Engine::PrefabRef<Level>>(), &ref, value, context,
                            pointer);
    }
    return ref ? &ref : nullptr;
}

const std::vector<Engine::PrefabRef<Level>>& GameParameter::levels() const {
    for (size_t i = 0; i < _levels.size(); ++i) LevelAt(i);
    return _levels;
}

void GameParameter::SetInstance(std::shared_ptr<GameParameter> parameter) {
    Engine::Runtime* runtime = Engine::Runtime::Get();
    if (!runtime) return;
    std::unique_ptr<Loaded>& loaded = runtime->Slot<Loaded>();
    loaded = std::make_unique<Loaded>();
    loaded->asset = std::move(parameter);
}

GameParameter* GameParameter::Instance() {
    // Kept for the runtime's life; a new runtime (a test) loads it again.
    Engine::Runtime* runtime = Engine::Runtime::Get();
    if (!runtime) return nullptr;
    std::unique_ptr<Loaded>& loaded = runtime->Slot<Loaded>();
    if (!loaded) loaded = std::make_unique<Loaded>();
    // The asset is part of the build: one that failed to load is not there later either, so
    // it is tried (and its error logged) once.
    if (!loaded->asset && !loaded->failed) {
        EnsureLoader();
        loaded->asset = Engine::Resources::Load<GameParameter>(DefaultPath);
        loaded->failed = !loaded->asset;
    }
    return loaded->asset.get();
}

const GameData* GameParameter::NewGameData() {
    GameParameter* p = Instance();
    return p ? &p->_newGameData : nullptr;
}

const Engine::PrefabRef<Level>* GameParameter::GetLevel(int index) {
    if (index < 0) return nullptr;
    GameParameter* p = Instance();
    if (!p || p->_levels.empty()) return nullptr;
    return p->LevelAt(static_cast<size_t>(index) % p->_levels.size());
}

std::string GameParameter::NoLevelReason(int index) {
    GameParameter* p = Instance();
    if (!p) return {};
    if (index < 0)
        return fmt::format("{}: no level to play: the level index is {}", p->_file, index);
    if (p->_levels.empty())
        return fmt::format("{}: /_levels: no level to play: expected at least one level template",
                           p->_file);
    return {};
}

DD_RECORD(GameParameter) {
    f.Field("_newGameData", &GameParameter::_newGameData);
    f.Field("_levels", &GameParameter::_levels);
}

}  // namespace Dustdash::Data
