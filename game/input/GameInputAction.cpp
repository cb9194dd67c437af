// Building the wrapper and attaching map receivers.
#include "game/input/GameInputAction.h"

#include <algorithm>
#include <utility>

#include "engine/assets/AssetValidator.h"
#include "engine/assets/Resources.h"
#include "engine/assets/TextAsset.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"

namespace Dustdash::Input {

namespace {
// The asset check builds the map as the game does.
[[maybe_unused]] const bool checked = Engine::AssetValidator::AddCheck([] {
    std::string error;
    // The wrapper is dropped at once; only the error text matters to the check.
    if (!GameInputAction::Create(error)) Engine::Log::Error(error);
});
}  // namespace

// The asset stays in a local until every lookup has succeeded. On an early return the half-built
// wrapper goes first, and its Dispose does nothing because it has no asset yet.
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
    // Checking both names here means Drag() and TouchStart() are not null on a wrapper that was
    // handed out, until Dispose clears them.
    for (const char* name : {"Drag", "TouchStart"}) {
        if (!wrapper->m_Player->FindAction(name)) {
            error = std::string("the action map \"Player\" has no action \"") + name + "\"";
            return nullptr;
        }
    }
    wrapper->m_Player_Drag = wrapper->m_Player->FindAction("Drag");
    wrapper->m_Player_TouchStart = wrapper->m_Player->FindAction("TouchStart");
    // Moving the owning pointer leaves the asset at its address, so the map and action pointers
    // fetched above stay valid.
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

// Receivers are detached while the actions they are attached to still exist; the asset goes last.
// A second call, such as the destructor's after an explicit Dispose, returns at once because the
// asset is gone.
void GameInputAction::Dispose() {
    if (!_asset) return;
    for (Receiver& r : m_PlayerActionsCallbackInterfaces) r.attachments.Dispose();
    m_PlayerActionsCallbackInterfaces.clear();
    m_Player = nullptr;
    m_Player_Drag = m_Player_TouchStart = nullptr;
    _asset.reset();
}

// A receiver without a control block is no engine object, so its end cannot be seen here and it
// stays until it is removed.
std::vector<GameInputAction::Receiver>& GameInputAction::LiveReceivers() {
    std::erase_if(m_PlayerActionsCallbackInterfaces,
                  [](const Receiver& r) { return r.life && !r.life->alive; });
    return m_PlayerActionsCallbackInterfaces;
}

// Dead entries are dropped before the duplicate test; otherwise a new receiver at a reused address
// would pass for one already added.
void GameInputAction::PlayerActions::AddCallbacks(IPlayerActions* instance) const {
    auto& list = m_Wrapper->LiveReceivers();
    if (!instance || !m_Wrapper->_asset) return;
    if (std::any_of(list.begin(), list.end(),
                    [&](const Receiver& r) { return r.instance == instance; }))
        return;
    const auto* owner = dynamic_cast<const Engine::Object*>(instance);
    // The reference into the vector stays valid through the loop below because nothing else is
    // added to the list there.
    Receiver& receiver =
        list.emplace_back(Receiver{instance, owner ? owner->ControlBlock() : nullptr, {}});
    using Method = void (IPlayerActions::*)(const CallbackContext&);
    const std::pair<Engine::InputAction*, Method> actions[] = {
        {Drag(), &IPlayerActions::OnDrag}, {TouchStart(), &IPlayerActions::OnTouchStart}};
    for (const auto& [action, method] : actions)
        for (Engine::InputAction::Event* phase :
             {&action->started(), &action->performed(), &action->canceled()}) {
            // Copied by name: clang 14 cannot capture a structured binding.
            Engine::Subscription attachment =
                phase->Add([instance, m = method](const CallbackContext& c) { (instance->*m)(c); });
            if (owner) attachment.AddTo(*owner);
            receiver.attachments += std::move(attachment);
        }
}

void GameInputAction::PlayerActions::RemoveCallbacks(IPlayerActions* instance) const {
    auto& list = m_Wrapper->LiveReceivers();
    auto it = std::find_if(list.begin(), list.end(),
                           [&](const Receiver& r) { return r.instance == instance; });
    if (it == list.end()) return;
    it->attachments.Dispose();
    list.erase(it);
}

// The list is emptied whole, so dead entries need no separate pass. With null, AddCallbacks
// returns early and no receiver is left.
void GameInputAction::PlayerActions::SetCallbacks(IPlayerActions* instance) const {
    auto& list = m_Wrapper->m_PlayerActionsCallbackInterfaces;
    for (Receiver& r : list) r.attachments.Dispose();
    list.clear();
    AddCallbacks(instance);
}

}  // namespace Dustdash::Input
