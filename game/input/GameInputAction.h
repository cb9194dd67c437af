// The gameplay's touch input: a thin wrapper around the input-action asset built from the
// game's action map (the "Player" map with its "Drag" and "TouchStart" actions), with a
// callback interface for the map.
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/InputActionAsset.h"
#include "engine/reactive/Lifetime.h"
#include "engine/reactive/Subscription.h"

namespace Dustdash::Input {

class GameInputAction {
public:
    using CallbackContext = Engine::InputAction::CallbackContext;

    // Receives every phase of both actions of the "Player" map.
    class IPlayerActions {
    public:
        virtual ~IPlayerActions() = default;
        virtual void OnDrag(const CallbackContext& context) = 0;
        virtual void OnTouchStart(const CallbackContext& context) = 0;
    };

    // The "Player" map of one wrapper.
    struct PlayerActions {
        GameInputAction* m_Wrapper = nullptr;

        Engine::InputAction* Drag() const { return m_Wrapper->m_Player_Drag; }
        Engine::InputAction* TouchStart() const { return m_Wrapper->m_Player_TouchStart; }
        Engine::InputActionMap* Get() const { return m_Wrapper->m_Player; }
        operator Engine::InputActionMap*() const { return Get(); }
        void Enable() const { Get()->Enable(); }
        void Disable() const { Get()->Disable(); }
        bool enabled() const { return Get()->enabled(); }

        // Once per receiver: a receiver already added, or null, is ignored. A receiver that
        // is an engine object (a script) owns its callbacks: they end when it is destroyed,
        // and one that throws is reported and disabled like any of its callbacks. Any other
        // receiver is removed by its owner before it goes.
        void AddCallbacks(IPlayerActions* instance) const;
        void RemoveCallbacks(IPlayerActions* instance) const;
        // Replaces every receiver with `instance` (none when null).
        void SetCallbacks(IPlayerActions* instance) const;
    };

    // The game's action map, the text asset "Input/GameInputAction".
    static constexpr const char* kAssetPath = "Input/GameInputAction";

    // Builds the wrapper from the game's map; null with `error` when the asset is missing
    // or lacks the map or one of its actions.
    static std::unique_ptr<GameInputAction> Create(std::string& error);
    static std::unique_ptr<GameInputAction> FromJson(std::string_view json, std::string& error);

    ~GameInputAction();
    GameInputAction(const GameInputAction&) = delete;
    GameInputAction& operator=(const GameInputAction&) = delete;

    // Destroys the asset; the wrapper is inert afterwards.
    void Dispose();
    Engine::InputActionAsset* asset() const { return _asset.get(); }

    void Enable() { _asset->Enable(); }
    void Disable() { _asset->Disable(); }

    const std::optional<Engine::InputBinding>& bindingMask() const { return _asset->bindingMask(); }
    void SetBindingMask(std::optional<Engine::InputBinding> mask) {
        _asset->SetBindingMask(std::move(mask));
    }
    const std::optional<std::vector<std::string>>& devices() const { return _asset->devices(); }
    void SetDevices(std::optional<std::vector<std::string>> devices) {
        _asset->SetDevices(std::move(devices));
    }
    const std::vector<Engine::InputControlScheme>& controlSchemes() const {
        return _asset->controlSchemes();
    }
    bool Contains(const Engine::InputAction* action) const { return _asset->Contains(action); }
    auto begin() const { return _asset->begin(); }
    auto end() const { return _asset->end(); }
    const std::vector<const Engine::InputBinding*>& bindings() const { return _asset->bindings(); }
    Engine::InputAction* FindAction(std::string_view nameOrId, bool throwIfNotFound = false) const {
        return _asset->FindAction(nameOrId, throwIfNotFound);
    }
    int FindBinding(const Engine::InputBinding& bindingMask, Engine::InputAction*& action) const {
        return _asset->FindBinding(bindingMask, action);
    }

    PlayerActions Player() { return PlayerActions{this}; }

private:
    // A receiver and its six attachments (three phases of each action), which end together.
    struct Receiver {
        IPlayerActions* instance;
        std::shared_ptr<const Engine::Lifetime> life;  // of a receiver that is an engine object
        Engine::CompositeSubscription attachments;
    };

    GameInputAction() = default;
    // The receiver list without those destroyed since (another may take their address).
    std::vector<Receiver>& LiveReceivers();

    std::unique_ptr<Engine::InputActionAsset> _asset;
    Engine::InputActionMap* m_Player = nullptr;
    std::vector<Receiver> m_PlayerActionsCallbackInterfaces;
    Engine::InputAction* m_Player_Drag = nullptr;
    Engine::InputAction* m_Player_TouchStart = nullptr;
};

}  // namespace Dustdash::Input
