// The advertising wrapper against the two SDK stand-ins: start-up, events, banner,
// interstitial cycle, revenue forwarding and the debugger action.
#include <algorithm>
#include <string>
#include <typeinfo>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/sdk/MediationSdk.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "lib/services/AdKeysXXX.h"
#include "lib/services/AdWrapperFixture.h"

using namespace Bexlo;
using Engine::Sdk::MediationSdk;
using Strings = std::vector<std::string>;

namespace {

// Builds a wrapper, runs frames and compares what it did with two traces: the mediation SDK's list
// of calls and the attribution records, read through EventTokens and Records. MakeWrapper takes a
// callback that adjusts the wrapper before it starts, and changes to CurrentKeys are likewise made
// before MakeWrapper. Initialisation finishes some frames later, so tests that need a ready SDK or
// advert wait with FramesUntil. Expected keys and tokens pass through Shown, because the records
// hold them in shortened form.
constexpr const char* kNoKeyLine = "No MediationSDK Key. Iniialization Skipped.";

// Counts exact matches of the name, 0 if it was never called. It says nothing about order; tests
// that care about order compare the whole list.
int Calls(const char* name) {
    const auto& c = MediationSdk::calls();
    return static_cast<int>(std::count(c.begin(), c.end(), name));
}

class ScalabilityAdWrapperTest : public Testing::AdWrapperTest {
protected:
    // Frames until `done` holds (at most five seconds); how many it took.
    template <class F>
    int FramesUntil(F&& done) {
        // The condition is tried before the first frame, so one that already holds returns 0. It
        // is asked once more after the loop and must therefore have no side effects. Running out
        // of frames is a non-fatal failure: the test goes on.
        int n = 0;
        while (!done() && n < 300) {
            Frames(1);
            ++n;
        }
        EXPECT_TRUE(done());
        return n;
    }
    // One press and its release, as the event system shows them to the command.
    void Tap(float x, float y) {
        // Both halves of the press happen within one call, with no frame between them. The release
        // is needed because a held press counts only once, so the next Tap would otherwise add no
        // digit.
        Engine::PointerEventData e;
        e.SetPosition({x, y});
        std::vector<Engine::RaycastResult> results;
        e.SetEligibleForClick(true);
        command->Raycast(e, results);
        e.SetEligibleForClick(false);
        command->Raycast(e, results);
    }
    // Cells 1, 2, 3: the bottom row of the 540 x 960 screen.
    void TapPassword() {
        // Cells are 180 wide here, so 90, 270 and 450 are their centres, and y = 100 is below the
        // first row boundary at 320.
        Tap(90, 100);
        Tap(270, 100);
        Tap(450, 100);
    }
};

TEST_F(ScalabilityAdWrapperTest, StartUpRunsOnceAlsoWhenALevelEventRunsItEarly) {
    // An inactive object is not started by the engine, so the frame below leaves startCalled false
    // and the level event has to run the start-up itself.
    ScalabilityAdWrapper* w = MakeWrapper([](auto&) {}, /*active=*/false);
    Frames(1);
    EXPECT_FALSE(w->startCalled);
    w->OnLevelStart();
    ASSERT_TRUE(w->startCalled);
    // The session event comes first because start-up is completed before the level's own event is
    // sent.
    const Strings early{Shown(Testing::FullKeys().sessionStart),
                        Shown(Testing::FullKeys().levelStart)};
    EXPECT_EQ(EventTokens(), early);

    // Activation now brings the engine's regular start. It must find the work done, or the session
    // event, the SDK key and the initialisation would each appear twice.
    w->gameObject()->SetActive(true);
    Frames(3);
    EXPECT_EQ(EventTokens(), early);
    EXPECT_EQ(Calls("SetSdkKey"), 1);
    EXPECT_EQ(Calls("InitializeSdk"), 1);
    const auto records = Records();
    EXPECT_EQ(std::count_if(records.begin(), records.end(),
                            [](const auto& r) { return r.value("record", "") == "start"; }),
              1);
}

TEST_F(ScalabilityAdWrapperTest, LevelEndSendsTheLoopEventOnlyWhenLooped) {
    ScalabilityAdWrapper* w = MakeWrapper();
    Frames(1);
    w->OnLevelEnd();
    // The loop event is sent in addition to the level end and after it, so two calls give three
    // events. Leaving out the argument means not looped.
    w->OnLevelEnd(true);
    const auto k = Testing::FullKeys();
    EXPECT_EQ(EventTokens(), (Strings{Shown(k.sessionStart), Shown(k.levelEnd), Shown(k.levelEnd),
                                      Shown(k.levelLoop)}));
}

TEST_F(ScalabilityAdWrapperTest, AttributionFileHoldsTheEventsOfSetTokensOnly) {
    struct Case {
        const char* name;
        bool tokens;
        Strings expected;
    };
    const auto k = Testing::FullKeys();
    const Case cases[] = {
        {"every token set", true, {Shown(k.sessionStart), Shown(k.engagement)}},
        {"the game's key set: SDK key and app token only", false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a new engine and an emptied record folder, so that records of the
        // previous case cannot count for this one.
        StartEngine();
        std::filesystem::remove_all(data / "Attribution");
        Testing::CurrentKeys() = k;
        if (!c.tokens) {
            Testing::KeyValues game;
            game.sdkKey = k.sdkKey;
            game.appToken = k.appToken;
            Testing::CurrentKeys() = game;
        }
        MakeWrapper();
        runtime->SetFixedFrameTime(0.1);
        Frames(310);  // 31 seconds: one engagement period
        // An event whose token is not set leaves no event record at all, while the start record is
        // written in both cases.
        EXPECT_EQ(EventTokens(), c.expected);
        const auto records = Records();
        ASSERT_FALSE(records.empty());
        EXPECT_EQ(records.front().value("record", ""), "start");
        EXPECT_EQ(records.front().value("app_token", ""), Shown(k.appToken));
        EXPECT_EQ(records.front().value("environment", ""), "production");
        if (!c.tokens)  // the only calls of the mediation SDK
            EXPECT_EQ(MediationSdk::calls(), (Strings{"SetSdkKey", "InitializeSdk"}));
    }
}

TEST_F(ScalabilityAdWrapperTest, WithoutAKeySetTheSdkIsSkippedWithTwoErrorLines) {
    // An empty scope hides the registered key classes from the lookup until the test ends. It has
    // to stand before MakeWrapper, since the wrapper looks up its keys when it starts.
    Bexlo::DerivedTypes<AdKeys>::Scope none({});
    Engine::LogCapture log;
    ScalabilityAdWrapper* w = MakeWrapper();
    Frames(3);
    std::vector<std::string> errors;
    for (const auto& line : log.lines())
        if (line.level == Engine::LogLevel::Error) errors.push_back(line.text);
    EXPECT_EQ(errors, (Strings{"AdKeys の派生クラスが見当たりません。", kNoKeyLine}));
    const AdKeys& keys = *w->adKeys;
    // typeid on a reference gives the type of the object itself, so this proves that the plain
    // base class was used and not a class derived from it.
    EXPECT_EQ(typeid(keys), typeid(AdKeys));
    // Both flags are set although the SDK was never called: they mean that there is nothing left
    // to wait for, not that the SDK is ready.
    EXPECT_TRUE(w->mediationSdkInitComplete);
    EXPECT_TRUE(w->bannerInitComplete);
    EXPECT_TRUE(MediationSdk::calls().empty());
    EXPECT_TRUE(Engine::Sdk::AttributionSdk::started());
}

TEST_F(ScalabilityAdWrapperTest, AWrapperWithoutItsHiddenCommandStillStartsBothSdks) {
    Engine::LogCapture log;
    // The command is taken away before the wrapper starts. Its absence costs a log line but must
    // not cut the start-up short.
    ScalabilityAdWrapper* w = MakeWrapper([](auto& w) { w.hiddenCommand = nullptr; });
    Frames(1);
    EXPECT_TRUE(log.Contains("hiddenCommand is not set"));
    EXPECT_TRUE(w->startCalled);
    EXPECT_EQ(Calls("InitializeSdk"), 1);
    EXPECT_EQ(EventTokens(), (Strings{Shown(Testing::FullKeys().sessionStart)}));
}

TEST(AdKeysLookupTest, FindsTheBuildsKeySet) {
    // No scope is set up here, so the lookup works on the classes registered in the build itself.
    const auto keys = AdKeys::Instantiate();
    EXPECT_NE(dynamic_cast<AdKeysXXX*>(keys.get()), nullptr);
    EXPECT_NE(keys->MediationSdkKey(), nullptr);  // empty without build settings, never null
}

TEST_F(ScalabilityAdWrapperTest, EngagementSendsOneEventPerFrameAndCarriesTheRemainder) {
    ScalabilityAdWrapper* w = MakeWrapper();
    // The limit on a frame's length is raised first, or the 65 seconds below would be cut down to
    // it.
    Engine::Time::SetMaximumDeltaTime(100);
    // 65 seconds hold two periods of 30, but one frame sends one event and subtracts one period,
    // which leaves 35. The next frame makes that 36, sends the second event and leaves 6.
    runtime->SetFixedFrameTime(65);
    Frames(1);
    const Strings first = EventTokens();
    EXPECT_EQ(std::count(first.begin(), first.end(), Shown(Testing::FullKeys().engagement)), 1);
    EXPECT_FLOAT_EQ(w->time, 35.f);
    runtime->SetFixedFrameTime(1);
    Frames(1);
    const Strings tokens = EventTokens();
    EXPECT_EQ(std::count(tokens.begin(), tokens.end(), Shown(Testing::FullKeys().engagement)), 2);
    EXPECT_FLOAT_EQ(w->time, 6.f);  // 5 left over plus the second frame's second
}

TEST_F(ScalabilityAdWrapperTest, NoEngagementTimeWhileTheGameIsPaused) {
    ScalabilityAdWrapper* w = MakeWrapper();
    Engine::Time::SetTimeScale(0);
    runtime->SetFixedFrameTime(0.1);
    // These are 40 seconds of frames, more than an engagement period, so an event would appear if
    // the wrapper counted unscaled time.
    Frames(400);
    EXPECT_EQ(w->time, 0.f);
    EXPECT_EQ(EventTokens(), (Strings{Shown(Testing::FullKeys().sessionStart)}));
    Engine::Time::SetTimeScale(1);
    Frames(1);
    EXPECT_NEAR(w->time, 0.1f, 1e-6f);
}

TEST_F(ScalabilityAdWrapperTest, BannerAppearsAtTheBottomOnTheFirstFrameAfterInitialisation) {
    ScalabilityAdWrapper* w = MakeWrapper();
    Frames(1);
    EXPECT_FALSE(w->mediationSdkInitComplete);
    EXPECT_GT(FramesUntil([] { return MediationSdk::IsInitialized(); }), 1);  // in the background
    // The flag is set in the frame that completes initialisation, but the banner is only made by
    // the wrapper's next update, hence the single frame further down.
    EXPECT_TRUE(w->mediationSdkInitComplete);
    const std::string unit = Testing::FullKeys().banner;
    EXPECT_FALSE(MediationSdk::bannerShowing(unit));
    Frames(1);
    EXPECT_TRUE(MediationSdk::bannerShowing(unit));
    EXPECT_TRUE(w->bannerInitComplete);
    EXPECT_EQ(MediationSdk::calls(), (Strings{"SetSdkKey", "InitializeSdk", "CreateBanner",
                                              "SetBannerBackgroundColor", "ShowBanner"}));
    // Bottom centre, on a strip of white at 80 % as wide as the screen.
    Engine::GameObject* strip = runtime->Find("Banner");
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(strip->GetComponent<Engine::Image>()->color(), (Engine::Color{1, 1, 1, 0.8f}));
    auto* rt = strip->GetComponent<Engine::RectTransform>();
    EXPECT_EQ(rt->anchorMin(), (Engine::Vector2{0, 0}));
    EXPECT_EQ(rt->anchorMax(), (Engine::Vector2{1, 0}));
    auto* ad = runtime->Find("BannerAd")->GetComponent<Engine::RectTransform>();
    EXPECT_EQ(ad->anchorMin().x, 0.5f);
    // A second of further frames shows that bannerInitComplete keeps the update from creating the
    // banner again.
    Frames(60);
    EXPECT_EQ(Calls("CreateBanner"), 1);
}

TEST_F(ScalabilityAdWrapperTest, NoBannerWithoutAUnitIdOrWithoutInitialisation) {
    struct Case {
        const char* name;
        bool sdkKey, bannerUnit;
    };
    for (const Case c :
         {Case{"no banner unit", true, false}, Case{"SDK never initialises", false, true}}) {
        SCOPED_TRACE(c.name);
        StartEngine();
        // The full set is put back first, because the previous case has cleared one of its keys.
        Testing::CurrentKeys() = Testing::FullKeys();
        if (!c.sdkKey) Testing::CurrentKeys().sdkKey.clear();
        if (!c.bannerUnit) Testing::CurrentKeys().banner.clear();
        ScalabilityAdWrapper* w = MakeWrapper();
        Frames(120);
        EXPECT_EQ(Calls("CreateBanner") + Calls("ShowBanner"), 0);
        // Without a unit the banner counts as settled. With a unit but no initialised SDK it stays
        // pending, and the flag stays false.
        EXPECT_EQ(w->bannerInitComplete, !c.bannerUnit);
        EXPECT_EQ(runtime->Find("Banner"), nullptr);
    }
}

TEST_F(ScalabilityAdWrapperTest, InterstitialRoutineWithoutTheSwitchLogsAndEnds) {
    ScalabilityAdWrapper* w = MakeWrapper();
    Frames(1);
    // The capture begins after start-up, so the single line expected below can only come from the
    // routine.
    Engine::LogCapture log;
    // StartRoutine runs the routine up to its first wait before it returns. This one ends without
    // waiting, so the handle is already finished.
    const Engine::RoutineHandle h = w->StartRoutine(w->CoShowInterstitial());
    EXPECT_FALSE(h.IsRunning());
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].level, Engine::LogLevel::Error);
    EXPECT_EQ(log.lines()[0].text,
              "ScalabiliryAdWrapper.CoShowInterstitial: enable 'showInterstitial' flag.");
    EXPECT_EQ(Calls("LoadInterstitial") + Calls("ShowInterstitial"), 0);
}

TEST_F(ScalabilityAdWrapperTest, InterstitialRoutineEndsInItsFirstStepWhenNothingIsReady) {
    ScalabilityAdWrapper* w = MakeWrapper([](auto& w) { w.showInterstitial = true; });
    // With the switch on, start-up has already asked for one advert, which is the one load counted
    // at the end.
    Frames(1);  // loading, the SDK not initialised yet
    const Engine::RoutineHandle h = w->StartRoutine(w->CoShowInterstitial());
    EXPECT_FALSE(h.IsRunning());
    EXPECT_FALSE(w->playingInterstitial);
    EXPECT_EQ(Calls("ShowInterstitial"), 0);
    EXPECT_EQ(Calls("LoadInterstitial"), 1);  // no retry, no extra load
}

TEST_F(ScalabilityAdWrapperTest, InterstitialRoutineWaitsFrameByFrameUntilTheAdvertCloses) {
    ScalabilityAdWrapper* w = MakeWrapper([](auto& w) { w.showInterstitial = true; });
    const std::string unit = Testing::FullKeys().interstitial;
    FramesUntil([&] { return MediationSdk::IsInterstitialReady(unit); });
    // The first step shows the advert and raises playingInterstitial before StartRoutine returns;
    // after that the routine looks at the flag once per frame.
    const Engine::RoutineHandle h = w->StartRoutine(w->CoShowInterstitial());
    EXPECT_TRUE(h.IsRunning());
    EXPECT_TRUE(w->playingInterstitial);
    EXPECT_TRUE(MediationSdk::interstitialShowing());
    Frames(30);
    EXPECT_TRUE(h.IsRunning());

    MediationSdk::CloseInterstitial();    // the user's tap
    EXPECT_TRUE(w->playingInterstitial);  // the callback comes after the frame's updates
    Frames(1);                            // the routine looks, then the callback clears the flag
    EXPECT_FALSE(w->playingInterstitial);
    EXPECT_TRUE(h.IsRunning());
    Frames(1);  // the next look ends it
    EXPECT_FALSE(h.IsRunning());
    EXPECT_EQ(Calls("LoadInterstitial"), 2);  // the next one is loading
}

TEST_F(ScalabilityAdWrapperTest, EveryAdRevenueIsForwardedAsAnAttributionRecord) {
    ScalabilityAdWrapper* w = MakeWrapper([](auto& w) { w.showInterstitial = true; });
    const auto k = Testing::FullKeys();
    FramesUntil([&] { return MediationSdk::IsInterstitialReady(k.interstitial); });
    // This frame also fixes the order of the records: the banner earns before the interstitial is
    // shown, and the loop below relies on index 0 being the banner.
    Frames(1);  // the banner's first impression
    w->StartRoutine(w->CoShowInterstitial());
    Frames(2);
    std::vector<nlohmann::json> revenue;
    for (const auto& r : Records())
        if (r.value("record", "") == "ad_revenue") revenue.push_back(r);
    ASSERT_EQ(revenue.size(), 2u);
    double total = 0;
    for (size_t i = 0; i < revenue.size(); ++i) {
        const auto& r = revenue[i];
        EXPECT_EQ(r["source"], Engine::Sdk::AttributionSdk::kSourceAdMediation);
        EXPECT_EQ(r["currency"], "USD");
        EXPECT_EQ(r["network"], "Stand-in Network");
        EXPECT_EQ(r["ad_unit"], Shown(i == 0 ? k.banner : k.interstitial));
        EXPECT_EQ(r["placement"], "");
        EXPECT_GT(r["revenue"].get<double>(), 0.0);
        total += r["revenue"].get<double>();
    }
    // Comparing with the SDK's own total shows that no impression was lost or forwarded twice.
    EXPECT_DOUBLE_EQ(total, MediationSdk::revenueTotal());
}

TEST_F(ScalabilityAdWrapperTest, HiddenCommandOpensTheDebuggerOnceTheSdkIsReady) {
    MakeWrapper();
    Frames(1);
    // The match made here is not remembered: nothing opens when the SDK becomes ready later, and
    // the password has to be tapped again.
    TapPassword();  // initialising: the action does nothing yet
    Frames(1);
    EXPECT_EQ(Calls("ShowMediationDebugger"), 0);
    FramesUntil([] { return MediationSdk::IsInitialized(); });
    TapPassword();
    EXPECT_EQ(Calls("ShowMediationDebugger"), 1);
    Frames(1);
    EXPECT_TRUE(MediationSdk::debuggerShowing());
    EXPECT_NE(MediationSdk::DescribeState().find("Initialised: yes"), std::string::npos);
}

TEST_F(ScalabilityAdWrapperTest, WithoutAnSdkKeyTheMatchStillAsksTheUninitialisedSdk) {
    Testing::CurrentKeys().sdkKey.clear();
    MakeWrapper();
    Frames(1);
    // An empty key means that no initialisation is pending, so the action is not held back as it
    // is while the SDK is still starting.
    TapPassword();
    Frames(1);
    EXPECT_TRUE(MediationSdk::debuggerShowing());
    EXPECT_NE(MediationSdk::DescribeState().find("Initialised: no"), std::string::npos);
}

TEST_F(ScalabilityAdWrapperTest, KeysAndTokensShowNoMoreThanTheirLastFourCharacters) {
    Engine::LogCapture log;
    ScalabilityAdWrapper* w = MakeWrapper([](auto& w) { w.showInterstitial = true; });
    const auto k = Testing::FullKeys();
    FramesUntil([&] { return MediationSdk::IsInterstitialReady(k.interstitial); });
    w->StartRoutine(w->CoShowInterstitial());
    w->OnLevelEnd(true);
    TapPassword();
    Frames(3);
    // Gathers the text from every place checked here: the log, the record file, the SDK's state
    // description and the texts in the scene.
    std::string seen;
    for (const auto& line : log.lines()) seen += line.text + "\n";
    std::ifstream file(Engine::Sdk::AttributionSdk::recordFilePath());
    seen.append(std::istreambuf_iterator<char>(file), {});
    seen += MediationSdk::DescribeState();
    for (auto* t : Engine::Runtime::Get()->FindObjectsOfType<Engine::Text>()) seen += t->text();
    // For a key ending in "vwxyz", "wxyz" must turn up somewhere and "vwxyz" nowhere. Keys need at
    // least five characters, or substr throws. The levelStart and engagement tokens are not
    // listed, as this test sends neither event and their endings would not be found.
    for (const std::string& secret : {k.sdkKey, k.interstitial, k.banner, k.appToken,
                                      k.sessionStart, k.levelEnd, k.levelLoop}) {
        EXPECT_EQ(seen.find(secret.substr(secret.size() - 5)), std::string::npos) << secret;
        EXPECT_NE(seen.find(secret.substr(secret.size() - 4)), std::string::npos) << secret;
    }
}

}  // namespace
