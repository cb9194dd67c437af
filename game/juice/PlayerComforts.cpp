// The start hint, the progress bar and the settings panel.
#include "game/juice/PlayerComforts.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/reactive/Subscription.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/flow/CompleteGameState.h"
#include "game/flow/GameManager.h"
#include "game/objects/Level.h"
#include "game/objects/PlayerEventTrigger.h"
#include "game/model/PlayerSettings.h"
#include "util/pattern/ServiceLocator.h"
#include "game/flow/WaitForInputGameState.h"
#include "game/players/CollectorPlayer.h"
#include "game/players/Player.h"
#include "game/ui/GameUI.h"
#include "game/ui/LabelLayout.h"

namespace Dustdash {

using Data::PlayerSettings;

namespace {

const Engine::Color kOn{0.3f, 0.85f, 0.45f, 1.f}, kOff{0.62f, 0.6f, 0.72f, 1.f};

// An unset reference is skipped, and an object already in the wanted state is left alone, so
// callers can ask again without checking first.
void Show(const Engine::Ref<Engine::GameObject>& go, bool on) {
    if (Engine::GameObject* g = go.get(); g && g->activeSelf() != on) g->SetActive(on);
}

}  // namespace

void PlayerComforts::Start() {
    // Taken before Update first moves the hand. Update adds its offset to this rest position and
    // not to the current one, so the movement cannot drift.
    if (Engine::RectTransform* hand = _hand.get()) _handRest = hand->anchoredPosition();
    Show(_hint, false);
    Show(_progressBar, false);
    Show(_settingsPanel, false);
    // Called once directly so that the panel shows the stored settings before any change arrives;
    // the subscription below covers the later ones.
    RefreshToggles();
    PlayerSettings::Instance()
        .onChanged.Subscribe([this](const Engine::Unit&) { RefreshToggles(); })
        .AddTo(*this);
    _gameManager = Util::Pattern::ServiceLocator::Resolve<GameManager>();
    // The gear and the progress bar belong to the HUD's top row: the level's labels and the
    // popups keep clear of them.
    if (GameUI* hud = Util::Pattern::ServiceLocator::Resolve<GameUI>())
        if (UI::LabelLayout* layout = hud->labelLayout()) {
            layout->AddHudPiece(_settingsButton.get());
            if (Engine::GameObject* bar = _progressBar.get())
                layout->AddHudPiece(bar->GetComponent<Engine::RectTransform>());
        }
    if (GameManager* manager = _gameManager.get())
        manager->onStateEntered
            .Subscribe([this](Util::Pattern::IState<GameManager>* const& state) {
                // Once the first touch has come, entering the waiting state again keeps the hint
                // hidden.
                if (dynamic_cast<State::WaitForInputGameState*>(state)) Show(_hint, !_touched);
                if (dynamic_cast<State::CompleteGameState*>(state)) Show(_progressBar, false);
            })
            .AddTo(*this);
}

void PlayerComforts::OnDestroy() {
    // A panel open when the scene goes must not leave the next one standing still.
    if (_settingsOpen) Engine::Time::SetTimeScale(_timeScaleBeforePanel);
}

void PlayerComforts::Update() {
    // The level is looked up each frame because it can appear or be replaced after Start; Bind
    // then runs once for each change of level.
    Level* level = _gameManager ? _gameManager->CurrentLevel() : nullptr;
    if (level && level != _level.get()) Bind(*level);
    if (Engine::GameObject* hint = _hint.get(); hint && hint->activeSelf()) {
        // The hand sweeps side to side and dips as if it pressed, on real time.
        _hintClock += Engine::Time::unscaledDeltaTime();
        if (Engine::RectTransform* hand = _hand.get()) {
            // The dip's cosine runs at twice the rate of the sweep's sine, so the press is deepest
            // as the hand crosses the middle and is zero at both ends. With a travel of 220 the
            // hand moves 110 to each side and dips by up to 24; max drops the cosine's negative
            // half, which would lift the hand.
            const float s = std::sin(_hintClock * 2.6f);
            const float press = std::max(0.f, std::cos(_hintClock * 5.2f)) * 24.f;
            hand->SetAnchoredPosition(_handRest + Engine::Vector2(s * _handTravel * 0.5f, -press));
        }
    }
    UpdateProgress();
}

// Measures the track and listens for the first touch. Without a collector the start keeps its
// earlier value.
void PlayerComforts::Bind(Level& level) {
    _level = &level;
    // The track runs along +z, from where the runner stands to the farthest event trigger
    // (the goal).
    if (CollectorPlayer* collector = level.Collector())
        _startZ = collector->transform()->position().z;
    std::vector<EventTrigger::PlayerEventTrigger*> triggers;
    level.gameObject()->GetComponentsInChildren(triggers, true);
    // The track is at least 1 long, even with no trigger or with all of them behind the start, so
    // the division in UpdateProgress has a usable length.
    _endZ = _startZ + 1.f;
    for (auto* t : triggers) _endZ = std::max(_endZ, t->transform()->position().z);
    _progress = 0.f;
    // The game may already wait for the first touch: the states run before this binds.
    if (_gameManager && dynamic_cast<State::WaitForInputGameState*>(_gameManager->CurrentState()))
        Show(_hint, !_touched);
    level.onTouchStartSubject
        .Subscribe([this](const Engine::Vector2&) {
            // Later touches change nothing: the swap from hint to progress bar happens on the
            // first one.
            if (_touched) return;
            _touched = true;
            Show(_hint, false);
            Show(_progressBar, true);
        })
        .AddTo(*this);
}

void PlayerComforts::UpdateProgress() {
    Level* level = _level.get();
    Player* player = level ? level->ActivePlayer() : nullptr;
    if (!player) return;
    // With a start of 2 and an end of 102, a player at z 27 gives 25 / 100 = 0.25. Positions
    // before the start or past the end are held at 0 and 1.
    const float p = std::clamp(
        (player->transform()->position().z - _startZ) / std::max(1e-3f, _endZ - _startZ), 0.f, 1.f);
    // Forward only: a knock-back does not take progress away.
    if (p <= _progress) return;
    _progress = p;
    // The fraction becomes the fill's right anchor, so 0.25 puts it a quarter of the way across
    // its parent; the vertical anchor is kept.
    if (Engine::RectTransform* fill = _progressFill.get())
        fill->SetAnchorMax({_progress, fill->anchorMax().y});
}

void PlayerComforts::SetSettingsOpen(bool open) {
    // A second open would store the stopped time scale of 0 as the one to go back to, and closing
    // would then leave the game standing still.
    if (open == _settingsOpen) return;
    _settingsOpen = open;
    Show(_settingsPanel, open);
    // The game stands still behind the panel.
    if (open) {
        // Read before the scale is set to 0, so that closing brings back whatever speed was in
        // force, which need not be 1.
        _timeScaleBeforePanel = Engine::Time::timeScale();
        Engine::Time::SetTimeScale(0.0);
    } else {
        Engine::Time::SetTimeScale(_timeScaleBeforePanel);
    }
}

// Nothing is redrawn here: the switches follow through the onChanged subscription made in Start.
void PlayerComforts::ToggleSetting(const std::string& name) {
    PlayerSettings& s = PlayerSettings::Instance();
    if (name == "music") s.SetMusic(!s.music);
    if (name == "effects") s.SetEffects(!s.effects);
    if (name == "vibration") s.SetVibration(!s.vibration);
}

void PlayerComforts::RefreshToggles() {
    const PlayerSettings& s = PlayerSettings::Instance();
    // Label and switch are handled apart, so a missing one does not stop the other from being
    // updated.
    auto show = [](Engine::Text* label, Engine::Image* sw, const char* name, bool on) {
        if (label) label->SetText(name);
        if (!sw) return;
        sw->SetColor(on ? kOn : kOff);
        // The knob sits right when on, left when off.
        if (Engine::Transform* knob = sw->transform()->Find("Knob"))
            if (auto* rect = knob->gameObject()->GetComponent<Engine::RectTransform>())
                rect->SetAnchoredPosition({on ? 33.f : -33.f, 0.f});
    };
    show(_musicLabel.get(), _musicSwitch.get(), "MUSIC", s.music);
    show(_effectsLabel.get(), _effectsSwitch.get(), "EFFECTS", s.effects);
    show(_vibrationLabel.get(), _vibrationSwitch.get(), "VIBRATION", s.vibration);
}

void ComfortButton::OnPointerClick(Engine::PointerEventData&) {
    PlayerComforts* comforts = _comforts.get();
    if (!comforts) return;
    // The settings button also closes an open panel, while "close" can never open one. Any other
    // action is passed on as a setting's name.
    if (_action == "settings")
        comforts->SetSettingsOpen(!comforts->settingsOpen());
    else if (_action == "close")
        comforts->SetSettingsOpen(false);
    else
        comforts->ToggleSetting(_action);
}

// Run state such as _touched, _progress and _settingsOpen is not listed, so it begins from the
// header's defaults.
DD_COMPONENT(PlayerComforts) {
    f.Field("_hint", &PlayerComforts::_hint);
    f.Field("_hand", &PlayerComforts::_hand);
    f.Field("_progressBar", &PlayerComforts::_progressBar);
    f.Field("_progressFill", &PlayerComforts::_progressFill);
    f.Field("_settingsPanel", &PlayerComforts::_settingsPanel);
    f.Field("_musicLabel", &PlayerComforts::_musicLabel);
    f.Field("_effectsLabel", &PlayerComforts::_effectsLabel);
    f.Field("_vibrationLabel", &PlayerComforts::_vibrationLabel);
    f.Field("_musicSwitch", &PlayerComforts::_musicSwitch);
    f.Field("_effectsSwitch", &PlayerComforts::_effectsSwitch);
    f.Field("_vibrationSwitch", &PlayerComforts::_vibrationSwitch);
    f.Field("_handTravel", &PlayerComforts::_handTravel);
    f.Field("_settingsButton", &PlayerComforts::_settingsButton);
}

DD_COMPONENT(ComfortButton) {
    f.Field("_comforts", &ComfortButton::_comforts);
    f.Field("_action", &ComfortButton::_action);
}

}  // namespace Dustdash
