// The player's own choices (music, sound effects, vibration), kept in a small settings file
// beside the save and never inside it. Read once per engine runtime; a missing file gives the
// defaults, an unusable one gives the defaults too and is kept aside with one log line, and a
// setting of the wrong kind is back at its default while the others are read (one log line).
#pragma once
#include <memory>
#include <string>

#include "engine/assets/Reflection.h"
#include "engine/reactive/Subject.h"
#include "engine/reactive/Unit.h"

namespace Dustdash::Data {

class PlayerSettings {
public:
    bool music = true;
    bool effects = true;
    bool vibration = true;

    // Fires after every change made through the setters below.
    Engine::Subject<Engine::Unit> onChanged;

    // The settings in use: loaded on first demand, then the same object for as long as the
    // engine runs.
    static PlayerSettings& Instance();
    // What sounds may play: the settings, unless this run is muted.
    bool MusicOn() const { return music && !mutedForRun(); }
    bool EffectsOn() const { return effects && !mutedForRun(); }

    // Each changes one setting and writes the file at once (a failed write is logged and
    // leaves the previous file whole; the change holds for this run).
    void SetMusic(bool on);
    void SetEffects(bool on);
    void SetVibration(bool on);

    // Replaces the settings file with these settings, with the save's crash-safe write.
    bool Save(std::string* error = nullptr) const;
    // The file's settings, or the defaults. Writes nothing.
    static std::unique_ptr<PlayerSettings> Load();
    static void ForgetInstance();

    // `--mute`: music and effects are off for this run (of the current runtime), whatever
    // the file says; nothing is written.
    static void SetMutedForRun(bool muted);
    static bool mutedForRun();

    static constexpr const char* Path = "SaveData/UserData/settings.txt";

private:
    void Changed();

    struct RunOptions;
    DD_FIELDS(PlayerSettings)
};

}  // namespace Dustdash::Data
