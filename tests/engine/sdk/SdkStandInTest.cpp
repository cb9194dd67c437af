// The SDK stand-ins as a phone's SDKs would behave for the game: callbacks a moment later
// on the main thread, placeholders that close on a tap, records in the data folder.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "engine/assets/Application.h"
#include "engine/core/Log.h"
#include "engine/platform/PlatformEvents.h"
#include "engine/sdk/AttributionSdk.h"
#include "engine/sdk/MediationSdk.h"
#include "engine/sdk/SecretText.h"
#include "support/EngineFixture.h"

using namespace Engine;
using namespace Engine::Sdk;

namespace {

class SdkStandInTest : public Testing::EngineTest {
protected:
    // Press and release share one pointer id and get a frame each, so a tap always takes two
    // frames.
    void Tap(float x, float y) {
        for (auto kind : {PointerInput::Kind::Down, PointerInput::Kind::Up}) {
            PointerInput e;
            e.kind = kind;
            e.id = 9;
            e.x = x;
            e.y = y;
            PlatformEvents::Push(e);
            Frames(1);
        }
    }
};

TEST_F(SdkStandInTest, InitialisationReportsLaterOnTheMainThread) {
    const auto main = std::this_thread::get_id();
    int calls = 0;
    MediationSdk::OnSdkInitializedEvent().Subscribe([&](const MediationSdkConfiguration& c) {
        EXPECT_EQ(std::this_thread::get_id(), main);
        EXPECT_TRUE(c.isSuccessfullyInitialized);
        ++calls;
    });
    MediationSdk::SetSdkKey(std::string(86, 'a'));
    MediationSdk::InitializeSdk();
    EXPECT_FALSE(MediationSdk::IsInitialized());
    // Stops one frame short of the delay to show that nothing is reported early; the two frames
    // after it cross the mark, with one to spare for the rounding down here.
    Frames(static_cast<int>(MediationSdk::kInitializationSeconds / kFrame) - 1);
    EXPECT_EQ(calls, 0);
    Frames(2);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(MediationSdk::IsInitialized());
    MediationSdk::InitializeSdk();  // once only
    Frames(60);
    EXPECT_EQ(calls, 1);
}

TEST_F(SdkStandInTest, InterstitialAndDebuggerCloseOnATap) {
    int hidden = 0;
    MediationSdk::OnInterstitialHiddenEvent().Subscribe([&](const MediationAdEvent&) { ++hidden; });
    MediationSdk::SetSdkKey(std::string(86, 'a'));
    MediationSdk::InitializeSdk();
    // Asked for before initialisation has finished; the 60 frames cover both the start and the
    // load.
    MediationSdk::LoadInterstitial("unit0001");
    Frames(60);
    ASSERT_TRUE(MediationSdk::IsInterstitialReady("unit0001"));
    MediationSdk::ShowInterstitial("unit0001");
    Frames(1);
    EXPECT_TRUE(MediationSdk::interstitialShowing());
    Tap(270, 480);
    // Tap has already run two frames; this one leaves room for the hidden event to be delivered.
    Frames(1);
    EXPECT_FALSE(MediationSdk::interstitialShowing());
    EXPECT_EQ(hidden, 1);
    EXPECT_FALSE(MediationSdk::IsInterstitialReady("unit0001"));  // a new one must be loaded

    MediationSdk::ShowMediationDebugger();
    Frames(1);
    ASSERT_TRUE(MediationSdk::debuggerShowing());
    Tap(100, 100);
    EXPECT_FALSE(MediationSdk::debuggerShowing());
}

TEST_F(SdkStandInTest, ShowingAnInterstitialThatIsNotReadyReportsADisplayFailure) {
    int failed = 0;
    MediationSdk::OnInterstitialAdFailedToDisplayEvent().Subscribe(
        [&](const MediationAdDisplayFailure& f) {
            EXPECT_EQ(f.errorInfo.code, MediationSdk::kErrorAdNotReady);
            ++failed;
        });
    // Nothing was loaded or even initialised here, and the failure still comes as an event on the
    // next frame.
    MediationSdk::ShowInterstitial("unit0001");
    EXPECT_EQ(failed, 0);  // a callback, not a reply
    Frames(1);
    EXPECT_EQ(failed, 1);
    // A failed display does not count as an impression.
    EXPECT_EQ(MediationSdk::impressionCount(), 0);
}

TEST_F(SdkStandInTest, AttributionRecordsGoToTheDataFolderAndAnUnwritableOneIsReportedOnce) {
    std::string pattern = (std::filesystem::temp_directory_path() / "dustdash-sdk-XXXXXX").string();
    // mkdtemp replaces the X's inside the string itself, so the path is built from it only
    // afterwards.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const std::filesystem::path data = pattern;
    Application::SetPersistentDataPath(data.string());
    LogCapture log;
    AttributionSdk::TrackEvent(AttributionEvent("token0001"));  // before the start: dropped
    AttributionSdk::Start(AttributionConfig("app000000001", AttributionEnvironment::Production));
    AttributionSdk::TrackEvent(AttributionEvent("token0002"));
    // Read with no frame in between: the records must have reached the disk by the time the calls
    // return.
    std::ifstream in(data / AttributionSdk::kRecordFile);
    std::string start, event, extra;
    std::getline(in, start);
    std::getline(in, event);
    // Exactly two lines: the event sent before Start left no record, and it is not in eventCount()
    // either.
    EXPECT_FALSE(std::getline(in, extra));
    // Tokens are written as their last four characters only, so app000000001 appears as ...0001.
    EXPECT_NE(start.find(R"("record":"start","app_token":"...0001","environment":"production")"),
              std::string::npos)
        << start;
    EXPECT_NE(event.find(R"("record":"event","event_token":"...0002")"), std::string::npos)
        << event;
    EXPECT_EQ(AttributionSdk::eventCount(), 1);

    // The data folder is a file: one error naming it, records go on in the log.
    StartEngine();
    const auto blocker = data / "file";
    // A regular file where a folder is needed makes every open below it fail, whatever rights the
    // user running the test has.
    std::ofstream(blocker) << "x";
    Application::SetPersistentDataPath(blocker.string());
    log.Clear();
    AttributionSdk::Start(AttributionConfig("app000000001", AttributionEnvironment::Sandbox));
    AttributionSdk::TrackEvent(AttributionEvent("token0003"));
    // Start and TrackEvent both fail to write, yet the error is logged once; the Clear above keeps
    // the first half's messages out of the count.
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_TRUE(log.Contains(blocker.string()));
    EXPECT_TRUE(log.Contains("Attribution: event ...0003"));
    // The data path is static, so it is moved off the temporary folder before that is deleted.
    Application::SetPersistentDataPath("");
    std::filesystem::remove_all(data);
}

// A game killed mid-append leaves a cut line; a long life would grow the file without end; a
// link in the file's place would have the records written elsewhere.
TEST_F(SdkStandInTest, AttributionRecordsStartOnTheirOwnLineAndStayWithinTheCap) {
    std::string pattern = (std::filesystem::temp_directory_path() / "dustdash-sdk-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const std::filesystem::path data = pattern;
    Application::SetPersistentDataPath(data.string());
    const auto file = data / AttributionSdk::kRecordFile;
    const auto old = data / AttributionSdk::kOldRecordFile;
    std::filesystem::create_directories(file.parent_path());
    // The second record has no newline at its end, which is how an interrupted append looks.
    std::ofstream(file, std::ios::binary) << R"({"record":"start"})"
                                          << "\n"
                                          << R"({"record":"ev)";
    AttributionSdk::Start(AttributionConfig("app000000001", AttributionEnvironment::Production));
    auto lines = [](const std::filesystem::path& f) {
        std::vector<std::string> all;
        std::ifstream in(f);
        for (std::string line; std::getline(in, line);) all.push_back(line);
        return all;
    };
    auto torn = lines(file);
    // The intact line, the cut one, now closed by a newline, and the new start record: the
    // fragment is kept, not repaired or removed.
    ASSERT_EQ(torn.size(), 3u);
    EXPECT_EQ(torn[1], R"({"record":"ev)");
    EXPECT_EQ(torn[2].rfind(R"({"record":"start","app_token":"...0001")", 0), 0u) << torn[2];

    // Records past the cap go to a new file; the full one is kept once, the one before goes.
    const size_t line = torn[2].size();
    // Measured by the start line's length, this is about three caps' worth of events. The file
    // must roll over more than once, or the start lines would still be in the old file and fail
    // the check below.
    const int events = static_cast<int>(3 * AttributionSdk::kMaxRecordBytes / line);
    for (int i = 0; i < events; ++i) AttributionSdk::TrackEvent(AttributionEvent("token0002"));
    EXPECT_LE(std::filesystem::file_size(file), AttributionSdk::kMaxRecordBytes);
    EXPECT_LE(std::filesystem::file_size(old), AttributionSdk::kMaxRecordBytes);
    // The file is retired only when it is nearly full, within two lines of the cap.
    EXPECT_GT(std::filesystem::file_size(old), AttributionSdk::kMaxRecordBytes - 2 * line);
    // Every line in both files must be a whole event record, so a rollover never splits one.
    for (const auto& f : {file, old})
        for (const std::string& l : lines(f))
            EXPECT_EQ(l.rfind(R"({"record":"event","event_token":"...0002")", 0), 0u) << l;
    // Counts every event sent, including those whose records went with a discarded file.
    EXPECT_EQ(AttributionSdk::eventCount(), events);

    // A link in the file's place: the records stay in the log, its target is untouched.
    StartEngine();
    // create_symlink fails if the name is taken, so the real file has to go first.
    std::filesystem::remove(file);
    const auto victim = data / "victim.txt";
    std::ofstream(victim) << "precious";
    std::filesystem::create_symlink(victim, file);
    LogCapture log;
    AttributionSdk::Start(AttributionConfig("app000000001", AttributionEnvironment::Sandbox));
    AttributionSdk::TrackEvent(AttributionEvent("token0003"));
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_TRUE(log.Contains(file.string() + ": cannot open for appending: is a link"));
    std::stringstream kept;
    kept << std::ifstream(victim).rdbuf();
    EXPECT_EQ(kept.str(), "precious");
    Application::SetPersistentDataPath("");
    std::filesystem::remove_all(data);
}

TEST(SecretTextTest, ShowsTheLastFourCharactersAtMost) {
    EXPECT_EQ(SecretText::Tail("abcdefgh"), "...efgh");
    // The dots are added even when nothing was cut, so a short text is shown whole behind them.
    EXPECT_EQ(SecretText::Tail("abc"), "...abc");
    EXPECT_EQ(SecretText::Tail(""), "(none)");
}

}  // namespace
