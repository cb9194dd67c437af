// Loading and saving the record.
#include "game/model/GameData.h"

#include "engine/core/Runtime.h"
#include "game/model/GameParameter.h"
#include "game/model/SaveDataUtil.h"

namespace Dustdash::Data {

std::unique_ptr<GameData> GameData::instance;

GameData& GameData::Instance() {
    if (!instance) {
        instance = Load();
        // The record lives as long as the engine: a new engine (a test) starts afresh.
        if (auto* runtime = Engine::Runtime::Get())
            runtime->AddHook(Engine::Phase::Shutdown, 0, [] { instance.reset(); });
    }
    return *instance;
}

void GameData::ForgetInstance() {
    instance.reset();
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
