// A screen-overlay canvas at the reference resolution (one canvas unit per pixel), a camera
// at the origin looking along +z, and HUD pieces built from template text as the designers
// write them.
#pragma once
#include <string>

#include "engine/assets/Prefab.h"
#include "engine/assets/Reflection.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/ui/UiTestScene.h"

namespace Testing {

class HudTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        camera = Engine::GameObject::Create("Camera")->AddComponent<Engine::Camera>();
    }
    // Builds a template from JSON text under `parent` (the canvas when null).
    Engine::GameObject* Build(const std::string& json, Engine::Transform* parent = nullptr) {
        Engine::DecodeContext context;
        auto prefab = Engine::Prefab::FromJson(json, "Tests/Hud", context);
        EXPECT_TRUE(prefab) << (context.messages.empty() ? "" : context.messages.front());
        if (!prefab) return nullptr;
        return Engine::Instantiate(*prefab, parent ? parent : canvas->transform());
    }
    Engine::Camera* camera = nullptr;
};

}  // namespace Testing
