// A test of the game's own levels: the parameter asset from the source tree, and any of its
// levels built on demand.
#pragma once
#include <cstddef>
#include <memory>

#include <gtest/gtest.h>

#include "engine/assets/Application.h"
#include "engine/assets/Prefab.h"
#include "engine/assets/Resources.h"
#include "engine/core/GameObject.h"
#include "game/model/GameParameter.h"
#include "game/objects/Level.h"
#include "support/EngineFixture.h"

namespace Testing {

class ShippedLevelsTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Engine::Application::SetAssetsRoot(DUSTDASH_SOURCE_ASSETS);
        parameter =
            Engine::Resources::Load<Dustdash::Data::GameParameter>("Parameters/GameParameter");
        ASSERT_TRUE(parameter);
    }
    // Level `index` of the parameter asset, built in the scene; null when it does not build.
    Dustdash::Level* Build(size_t index) {
        Engine::GameObject* go = Engine::Instantiate(*parameter->levels().at(index).get());
        return go ? go->GetComponent<Dustdash::Level>() : nullptr;
    }

    std::shared_ptr<Dustdash::Data::GameParameter> parameter;
};

}  // namespace Testing
