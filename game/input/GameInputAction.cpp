// Building the wrapper and attaching map receivers.
#include "game/input/GameInputAction.h"

#include <algorithm>

#include "engine/assets/AssetValidator.h"
#include "engine/assets/Resources.h"
#include "engine/core/Log.h"
#include "engine/assets/TextAsset.h"

namespace Dustdash::Input {

namespace {
// The asset check builds the map as the game does.
[[maybe_unused]] const bool checked = Engine::AssetValidator::AddCheck([] {
    std::string error;
    if (!GameInputAction::Create(error)) Engine::Log::Error(error);
});
}  // namespace

std::unique_ptr<GameInputAction> GameInputAction::FromJson(std::string_view json,
                                                           std::string& error) {
    auto asset = Engine::InputActionAsset::FromJson(json, error);
    if (!asset) return nullptr;
    std::unique_ptr<GameInputAction> wrapper(new GameInputAction());
    wrapper->m_Player = asset->FindActionMap("Player");
    if (!wrapper->m_Player) {
        error = "the input map has no action map \"Player\"";
        return nullptr;
    }
    for (const char* name : {"Drag", "TouchStart"}) {
        if (!wrapper->m_Player->FindAction(name)) {
            error = std::string("the action map \"Player\" has no action \"") + name + "\"";
            return nullptr;
        }
    }
    wrapper->m_Player_Drag = wrapper->m_Player->FindAction("Drag");
    wrapper->m_Player_TouchStart = wrapper->m_Player->FindAction("TouchStart");
    wrapper->_asset = std::move(asset);
    return wrapper;
}

std::unique_ptr<GameInputAction> GameInputAction::Create(std::string& error) {
    auto text = Engine::Resources::Load<Engine::TextAsset>(kAssetPath);
    if (!text) {
        error = std::string(kAssetPath) + ": the input map is missing";
        return nullptr;
    }
    auto wrapper = FromJson(text->text(), error);
    if (!wrapper) error = std::string(kAssetPath) + ": " + error;
    return wrapper;
}

GameInputAction::~GameInputAction() {
    Dispose();
}

void GameInputAction::Dispose() {
    if (!_asset) return;
    for (const Receiver& r : m_PlayerActionsCallbackInterfaces) Detach(r);
    m_PlayerActionsCallbackInterfaces.clear();
    m_Player = nullptr;
    m_Player_Drag = m_Player_TouchStart = nullptr;
    _asset.reset();
}

void GameInputAction::Detach(const Receiver& r) {
    Engine::InputAction* actions[2] = {m_Player_Drag, m_Player_TouchStart};
    for (int a = 0; a < 2; ++a) {
        actions[a]->started().Remove(r.handles[a * 3 + 0]);
        actions[a]->performed().Remove(r.handles[a * 3 + 1]);
        actions[a]->canceled().Remove(r.handles[a * 3 + 2]);
    }
}

void GameInputAction::PlayerActions::AddCallbacks(IPlayerActions* instance) const {
    auto& list = m_Wrapper->m_PlayerActionsCallbackInterfaces;
    if (!instance || !m_Wrapper->_asset) return;
    if (std::any_of(list.begin(), list.end(),
                    [&](const Receiver& r) { return r.instance == instance; }))
        return;
    Receiver r{instance, {}};
    auto drag = [instance](const CallbackContext& c) { instance->OnDrag(c); };
    auto touch = [instance](const CallbackContext& c) { instance->OnTouchStart(c); };
    Engine::InputAction* d = Drag();
    Engine::InputAction* t = TouchStart();
    r.handles[0] = d->started().Add(drag);
    r.handles[1] = d->performed().Add(drag);
    r.handles[2] = d->canceled().Add(drag);
    r.handles[3] = t->started().Add(touch);
    r.handles[4] = t->performed().Add(touch);
    r.handles[5] = t->canceled().Add(touch);
    list.push_back(r);
}

void GameInputAction::PlayerActions::RemoveCallbacks(IPlayerActions* instance) const {
    auto& list = m_Wrapper->m_PlayerActionsCallbackInterfaces;
    auto it = std::find_if(list.begin(), list.end(),
                           [&](const Receiver& r) { return r.instance == instance; });
    if (it == list.end()) return;
    const Receiver r = *it;
    list.erase(it);
    m_Wrapper->Detach(r);
}

void GameInputAction::PlayerActions::SetCallbacks(IPlayerActions* instance) const {
    auto& list = m_Wrapper->m_PlayerActionsCallbackInterfaces;
    for (const Receiver& r : list) m_Wrapper->Detach(r);
    list.clear();
    AddCallbacks(instance);
}

}  // namespace Dustdash::Input
