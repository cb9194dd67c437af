// The designers' parameter asset at "Parameters/GameParameter": the record a new player
// starts with and the level templates in the order of play. Loaded once, kept for the
// process (until the engine shuts down).
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/Reflection.h"
#include "game/flow/GameData.h"

namespace Dustdash {
class Level;
}

namespace Dustdash::Data {

class GameParameter {
public:
    // The new player's record; null (after the loader's error line) without the asset.
    static const GameData* NewGameData();
    // The template for a level index, wrapping around the list; null for a negative index
    // or an empty list.
    static const Engine::PrefabRef<Level>* GetLevel(int index);

    // Builds the asset from its file text; null, with errors naming `file` and the field,
    // when the text is not a parameter asset.
    static std::shared_ptr<GameParameter> FromJson(std::string_view text, const std::string& file,
                                                   std::string& error);
    // Loads the asset as the game would, for the asset check: each error is logged.
    static void Validate();

    // Replaces the cached asset; null makes the next demand load it again (even after a
    // failed load).
    static void SetInstance(std::shared_ptr<GameParameter> parameter);

    const GameData& newGameData() const { return _newGameData; }
    const std::vector<Engine::PrefabRef<Level>>& levels() const { return _levels; }

private:
    static constexpr const char* DefaultPath = "Parameters/GameParameter";
    static GameParameter* Instance();
    static std::shared_ptr<GameParameter> instance;
    static bool loadFailed;

    GameData _newGameData;
    std::vector<Engine::PrefabRef<Level>> _levels;
    DD_FIELDS(GameParameter)
};

}  // namespace Dustdash::Data
