// Loading and saving the record.
#include "game/model/GameData.h"

#include "game/model/GameParameter.h"
#include "game/model/SaveDataUtil.h"
#include "util/pattern/RuntimeInstance.h"

namespace Dustdash::Data {

GameData& GameData::Instance() {
    // The record lives as long as the runtime: a new runtime (a test) starts afresh.
    return Util::Pattern::RuntimeInstance<GameData>(&Load);
}

void GameData::ForgetInstance() {
    Util::Pattern::ForgetRuntimeInstance<GameData>();
}

bool GameData::Save(std::string* error) const {
    return Util::SaveDataUtil::Save(Path, *this, error);
}

namespace {
// A record that names no level cannot be played: the level lookup would find nothing.
std::string Unplayable(const GameData& record) {
    if (record.level < 0)
        return "/level: expected a level index of 0 or more, found " + std::to_string(record.level);
    return {};
}
}  // namespace

std::unique_ptr<GameData> GameData::Load() {
    const GameData* newGame = GameParameter::NewGameData();
    if (auto saved = Util::SaveDataUtil::Load<GameData>(Path, &Unplayable)) return saved;
    auto fresh = std::make_unique<GameData>();
    if (newGame) {
        fresh->money = newGame->money;
        fresh->level = newGame->level;
    }
    return fresh;
}

void GameData::Delete() {
    Util::SaveDataUtil::Delete(Path);
}

// Only these two are saved, in this order.
DD_RECORD(GameData) {
    f.Field("money", &GameData::money);
    f.Field("level", &GameData::level);
}

}  // namespace Dustdash::Data
