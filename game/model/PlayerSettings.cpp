// Reading and writing the settings file: everything goes through the save layer, so the
// file gets the same crash-safe write and the same keeping-aside of an unusable copy.
#include "game/model/PlayerSettings.h"

#include "engine/core/Log.h"
#include "game/model/SaveDataUtil.h"
#include "util/pattern/RuntimeInstance.h"

namespace Dustdash::Data {

PlayerSettings& PlayerSettings::Instance() {
    return Util::Pattern::RuntimeInstance<PlayerSettings>(&Load);
}

void PlayerSettings::ForgetInstance() {
    Util::Pattern::ForgetRuntimeInstance<PlayerSettings>();
}

// The run's choice lives with the runtime, beside (not inside) the settings, which a test or
// a reload may forget and read again.
struct PlayerSettings::RunOptions {
    bool muted = false;
};

void PlayerSettings::SetMutedForRun(bool muted) {
    Util::Pattern::RuntimeInstance<RunOptions>([] {
        return std::make_unique<RunOptions>();
    }).muted = muted;
}

bool PlayerSettings::mutedForRun() {
    const RunOptions* run = Util::Pattern::ExistingRuntimeInstance<RunOptions>();
    return run && run->muted;
}

std::unique_ptr<PlayerSettings> PlayerSettings::Load() {
    // Each setting stands alone: one that cannot be read is back at its default, the others
    // keep the player's choice.
    if (auto saved = Util::SaveDataUtil::Load<PlayerSettings>(
            Path, nullptr, Util::SaveDataUtil::BadField::KeepsItsDefault))
        return saved;
    return std::make_unique<PlayerSettings>();
}

bool PlayerSettings::Save(std::string* error) const {
    return Util::SaveDataUtil::Save(Path, *this, error);
}

void PlayerSettings::SetMusic(bool on) {
    music = on;
    Changed();
}

void PlayerSettings::SetEffects(bool on) {
    effects = on;
    Changed();
}

void PlayerSettings::SetVibration(bool on) {
    vibration = on;
    Changed();
}

void PlayerSettings::Changed() {
    std::string error;
    if (!Save(&error)) Engine::Log::Error("Could not save the settings: " + error);
    onChanged.OnNext(Engine::unit);
}

DD_RECORD(PlayerSettings) {
    f.Field("music", &PlayerSettings::music);
    f.Field("effects", &PlayerSettings::effects);
    f.Field("vibration", &PlayerSettings::vibration);
}

}  // namespace Dustdash::Data
