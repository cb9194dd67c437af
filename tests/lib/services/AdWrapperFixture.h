// A headless engine with a fresh persistent-data folder and a key set chosen by the test:
// the lookup finds TestKeys first while the fixture lives. Attribution records are read
// back from the stand-in's file.
#pragma once
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/assets/Application.h"
#include "engine/core/GameObject.h"
#include "engine/sdk/AttributionSdk.h"
#include "lib/services/AdKeys.h"
#include "lib/services/DerivedTypes.h"
#include "lib/services/HiddenCommand.h"
#include "lib/services/ScalabilityAdWrapper.h"
#include "support/EngineFixture.h"

namespace Testing {

// Gives ad wrapper tests their keys, a temporary data folder, a built wrapper and a way to read
// back what was recorded. The keys live in one shared set, which the key class reads at each call;
// set-up refills it, and a test changes single fields before it makes the wrapper. What the
// wrapper then sends to attribution lands in a file, parsed here line by line.
struct KeyValues {
    std::string sdkKey, interstitial, rewarded, banner, appToken;
    std::string engagement, levelStart, levelEnd, levelLoop, sessionStart;
};

// Keys of the right shape; tokens end in four letters that name them.
inline KeyValues FullKeys() {
    KeyValues k;
    k.sdkKey = std::string(82, 'k') + "SDK1";
    k.interstitial = "inter0000UNIT";
    k.rewarded = "rewarded00RWRD";
    k.banner = "banner0000BANR";
    k.appToken = "app00000APPT";
    k.engagement = "tok0ENGA";
    k.levelStart = "tok0LVST";
    k.levelEnd = "tok0LVEN";
    k.levelLoop = "tok0LOOP";
    k.sessionStart = "tok0SESS";
    return k;
}

// One set for the whole process, returned by reference so that a test can edit it. It outlives
// each test, so edits last until the next set-up.
inline KeyValues& CurrentKeys() {
    static KeyValues k;
    return k;
}

// The returned pointers lead into the shared strings and hold only until that string is changed. A
// cleared field comes back as an empty string, not as null.
class TestKeys : public Bexlo::AdKeys {
public:
    const char* MediationSdkKey() const override { return CurrentKeys().sdkKey.c_str(); }
    const char* InterstitialAdUnitId() const override { return CurrentKeys().interstitial.c_str(); }
    const char* RewardedAdUnitId() const override { return CurrentKeys().rewarded.c_str(); }
    const char* BannerAdUnitId() const override { return CurrentKeys().banner.c_str(); }
    const char* AttributionAppToken() const override { return CurrentKeys().appToken.c_str(); }
    const char* EngagementEventToken() const override { return CurrentKeys().engagement.c_str(); }
    const char* LevelStartEventToken() const override { return CurrentKeys().levelStart.c_str(); }
    const char* LevelEndEventToken() const override { return CurrentKeys().levelEnd.c_str(); }
    const char* LevelLoopEventToken() const override { return CurrentKeys().levelLoop.c_str(); }
    const char* SessionStartEventToken() const override {
        return CurrentKeys().sessionStart.c_str();
    }
};

class AdWrapperTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        std::string pattern =
            (std::filesystem::temp_directory_path() / "dustdash-ads-XXXXXX").string();
        // mkdtemp replaces the X's in place, so the pattern must be writable, and the path is
        // copied only afterwards.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        data = pattern;
        Engine::Application::SetPersistentDataPath(data.string());
        CurrentKeys() = FullKeys();
    }
    void TearDown() override {
        // The engine goes down while its data folder still exists; the folder is removed last.
        EngineTest::TearDown();
        Engine::Application::SetPersistentDataPath("");
        std::filesystem::remove_all(data);
    }

    // A wrapper with its hidden command, as the template makes it; `configure` runs before
    // the lifecycle does.
    template <class F>
    Bexlo::ScalabilityAdWrapper* MakeWrapper(F&& configure, bool active = true) {
        runtime->BeginBuild();
        auto* go = Engine::GameObject::Create("ScalabilityAdWrapper");
        // Set before the components are added: with `active` false they stay on an inactive object
        // until the test activates it.
        go->SetActive(active);
        command = go->AddComponent<Bexlo::HiddenCommand>();
        command->password = "123";
        auto* w = go->AddComponent<Bexlo::ScalabilityAdWrapper>();
        w->hiddenCommand = command;
        // Runs after the defaults above, so it can replace the password or the command link.
        configure(*w);
        runtime->EndBuild();
        return w;
    }
    Bexlo::ScalabilityAdWrapper* MakeWrapper() {
        return MakeWrapper([](Bexlo::ScalabilityAdWrapper&) {});
    }

    // The attribution file's records, in order.
    std::vector<nlohmann::json> Records() const {
        std::vector<nlohmann::json> out;
        std::ifstream in(Engine::Sdk::AttributionSdk::recordFilePath());
        for (std::string line; std::getline(in, line);)
            out.push_back(nlohmann::json::parse(line, nullptr, false));
        return out;
    }
    // The event tokens recorded, as the file shows them.
    std::vector<std::string> EventTokens() const {
        std::vector<std::string> out;
        for (const auto& r : Records())
            if (r.value("record", "") == "event") out.push_back(r.value("event_token", ""));
        return out;
    }
    // The shortened form to compare with EventTokens: "tok0ENGA" becomes "...ENGA". The token
    // needs at least four characters, or substr throws.
    static std::string Shown(const std::string& token) {
        return "..." + token.substr(token.size() - 4);
    }

    std::filesystem::path data;
    Bexlo::HiddenCommand* command = nullptr;
    // A member, so the entry is in place before SetUp and stays until after TearDown.
    Bexlo::DerivedTypes<Bexlo::AdKeys>::Scope keys{
        {Bexlo::DerivedTypes<Bexlo::AdKeys>::EntryOf<TestKeys>("TestKeys")}};
};

}  // namespace Testing
