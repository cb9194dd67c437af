// The saved record: the player's money and the level to play next, one line of JSON under
// the persistent-data folder. Read once per engine runtime and kept across scene loads.
#pragma once
#include <memory>
#include <string>

#include "engine/assets/Reflection.h"
#include "engine/reactive/Lifetime.h"

namespace Dustdash::Data {

class GameData {
public:
    int money = 0;
    int level = 0;  // zero-based; the HUD shows it plus one

    // The record in use: loaded on first demand, then the same object for as long as the
    // engine runtime runs.
    static GameData& Instance();
    static int Money() { return Instance().money; }
    static int Level() { return Instance().level; }

    // Replaces the save file with this record. A failed save leaves the previous file
    // whole and returns false with the reason in `error`; the caller decides what to log.
    // The level written is never below the furthest one this record has read or written:
    // playing an earlier level again (PlayLevel) does not roll the progress back.
    bool Save(std::string* error = nullptr);
    // Plays `index` next in place of the saved level, without changing what the file holds.
    void PlayLevel(int index);
    // Writes the record in use when it holds what the file does not (credits that arrived
    // after the level's save); nothing when no record is in use or nothing is new. A failed
    // write is logged. For the moments the game quits or goes to the background.
    static bool SaveIfChanged();
    // The saved record, or a copy of the parameter asset's new-game record when there is
    // no usable file. Writes nothing.
    static std::unique_ptr<GameData> Load();
    static void Delete();

    // Forgets the record in use, so the next demand reads the file again.
    static void ForgetInstance();

    // Whether this record still exists, for whatever keeps writing into it later (the money
    // mirror of GameModel). A copy has a life of its own.
    std::shared_ptr<const Engine::Lifetime> Life() const { return _life.flag; }

private:
    // What Save writes: this record, its level raised to the progress.
    GameData WrittenForm() const;
    std::string WrittenText() const;
    struct LifeFlag {
        std::shared_ptr<Engine::Lifetime> flag = std::make_shared<Engine::Lifetime>();
        LifeFlag() = default;
        LifeFlag(const LifeFlag&) : LifeFlag() {}
        LifeFlag& operator=(const LifeFlag&) { return *this; }
        ~LifeFlag() { flag->alive = false; }
    } _life;

    static constexpr const char* Path = "SaveData/UserData/user_data.txt";
    // Not saved fields: the furthest level read or written, and the text last read or
    // written (or, for a new player, the new-game record's).
    int _progress = 0;
    std::string _written;
    DD_FIELDS(GameData)
};

}  // namespace Dustdash::Data
