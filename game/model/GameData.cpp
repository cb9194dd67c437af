// Loading and saving the record.
#include "game/model/GameData.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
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

GameData GameData::WrittenForm() const {
    GameData written;
    written.money = money;
    written.level = std::max(level, _progress);
    return written;
}

std::string GameData::WrittenText() const {
    const GameData written = WrittenForm();
    nlohmann::ordered_json j = nlohmann::ordered_json::object();
    Engine::EncodeFields(Engine::detail::FieldsOf<GameData>(), &written, j);
    return j.dump();
}

bool GameData::Save(std::string* error) {
    const GameData written = WrittenForm();
    if (!Util::SaveDataUtil::Save(Path, written, error)) return false;
    _progress = written.level;
    _written = WrittenText();
    return true;
}

void GameData::PlayLevel(int index) {
    const bool unchanged = _written == WrittenText();
    level = index;
    // The progress stays what it was, and so does what counts as new.
    if (unchanged) _written = WrittenText();
}

bool GameData::SaveIfChanged() {
    GameData* record = Util::Pattern::ExistingRuntimeInstance<GameData>();
    if (!record || record->_written == record->WrittenText()) return true;
    std::string error;
    if (record->Save(&error)) return true;
    Engine::Log::Error("The game's progress was not saved: {}", error);
    return false;
}

namespace {
// A record no play can make: a level the lookup would not find, or money below nothing
// (nothing in the game takes money away).
std::string Unplayable(const GameData& record) {
    if (record.level < 0)
        return "/level: expected a level index of 0 or more, found " + std::to_string(record.level);
    if (record.money < 0)
        return "/money: expected an amount of 0 or more, found " + std::to_string(record.money);
    return {};
}
}  // namespace

std::unique_ptr<GameData> GameData::Load() {
    const GameData* newGame = GameParameter::NewGameData();
    auto record = Util::SaveDataUtil::Load<GameData>(Path, &Unplayable);
    if (!record) {
        record = std::make_unique<GameData>();
        if (newGame) {
            record->money = newGame->money;
            record->level = newGame->level;
        }
    }
    record->_progress = record->level;
    record->_written = record->WrittenText();
    return record;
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
