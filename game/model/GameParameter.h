// The designers' parameter asset at "Parameters/GameParameter": the record a new player
// starts with and the level templates in the order of play. Loaded once per engine runtime and
// kept until it shuts down. A level's template is read when that level is first asked for:
// playing one level does not read the other seven. Without a runtime there is no asset.
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/Reflection.h"
#include "game/model/GameData.h"

namespace Dustdash {
class Level;
}

namespace Dustdash::Data {

class GameParameter {
public:
    // The new player's record; null (after the loader's error line) without the asset.
    static const GameData* NewGameData();
    // The template for a level index, wrapping around the list, read on first demand; null
    // for a negative index, an empty list, or a template that cannot be read or has no Level
    // (logged once, naming this asset's field).
    static const Engine::PrefabRef<Level>* GetLevel(int index);
    // Why GetLevel(index) gives nothing, as one line naming this asset and its field; empty
    // when it gives a level, or when the cause was logged already (an asset or a template
    // that could not be read).
    static std::string NoLevelReason(int index);

    // Builds the asset from its file text; null, with errors naming `file` and the field,
    // when the text is not a parameter asset or names a level file that does not exist.
    // The level templates themselves are read later.
    static std::shared_ptr<GameParameter> FromJson(std::string_view text, const std::string& file,
                                                   std::string& error);
    // Loads the asset as the game would, for the asset check: each error is logged.
    static void Validate();

    // Replaces the cached asset; null makes the next demand load it again (even after a
    // failed load).
    static void SetInstance(std::shared_ptr<GameParameter> parameter);

    const GameData& newGameData() const { return _newGameData; }
    // Every level template, each read now if it was not yet (the asset check, tests); a
    // level that cannot be read is empty, after its logged error.
    const std::vector<Engine::PrefabRef<Level>>& levels() const;

private:
    const Engine::PrefabRef<Level>* LevelAt(size_t index) const;

    static constexpr const char* DefaultPath = "Parameters/GameParameter";
    static GameParameter* Instance();
    struct Loaded;

    std::string _file;
    GameData _newGameData;
    // Paths first, templates once read; _levelRead says which were tried.
    mutable std::vector<Engine::PrefabRef<Level>> _levels;
    mutable std::vector<bool> _levelRead;
    DD_FIELDS(GameParameter)
};

}  // namespace Dustdash::Data
