// Resources: path safety (links included), the cache, asynchronous loads polled by the
// frame, and the application's folders.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>

#include <unistd.h>

#include <gtest/gtest.h>

#include "engine/assets/Application.h"
#include "engine/assets/AssetValidator.h"
#include "engine/assets/Prefab.h"
#include "engine/assets/Resources.h"
#include "engine/assets/TextAsset.h"
#include "engine/core/Log.h"
#include "support/EngineFixture.h"

namespace {

namespace fs = std::filesystem;
using Engine::Resources;
using Engine::TextAsset;

// A resources root of its own in a temporary folder, with a file outside it.
class ResourcesTest : public Testing::EngineTest {
protected:
    // Builds a fresh folder tree for each test. The process id and test name keep parallel runs
    // apart; a parameterised name contains a slash, so base may lie one folder deeper, which
    // create_directories copes with.
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        base = fs::temp_directory_path() /
               (std::string("dustdash-res-") + std::to_string(getpid()) + "-" + info->name());
        // Clears what an interrupted run may have left under the same name. A folder that does not
        // exist is no error.
        fs::remove_all(base);
        root = base / "assets";
        fs::create_directories(root / "Texts");
        Write(root / "Texts" / "Note.txt", "inside");
        // This file has to exist: otherwise a path leading to it could fail for being missing and
        // the test would prove nothing about refusal.
        Write(base / "secret.txt", "outside");
        Engine::Application::SetAssetsRoot(root.string());
        EngineTest::SetUp();
    }
    // The engine goes down before its files are deleted. Threads are switched back on here because
    // AsyncLoads may have turned them off, and the setting would carry over into later tests.
    void TearDown() override {
        EngineTest::TearDown();
        Resources::SetThreadsEnabled(true);
        fs::remove_all(base);
    }
    // Creates missing folders and replaces an existing file. The stream is a temporary, so it is
    // flushed and closed by the end of the statement and the next line can load the file.
    static void Write(const fs::path& p, const std::string& text) {
        fs::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << text;
    }
    fs::path base, root;
};

class RefusedPaths : public ResourcesTest, public ::testing::WithParamInterface<const char*> {};

// A null result alone would also fit a missing file, so the log must say "refused". The ternary
// avoids indexing an empty log when printing a failure.
TEST_P(RefusedPaths, AreRefusedBeforeAnyFileIsOpened) {
    Engine::LogCapture log;
    EXPECT_EQ(Resources::Load<TextAsset>(GetParam()), nullptr);
    EXPECT_TRUE(log.Contains("refused")) << (log.lines().empty() ? "" : log.lines()[0].text);
}

// The first two lead to the real secret.txt. Several others are merely different spellings of the
// existing Texts/Note, such as a doubled slash, a leading "./" or a backslash, and are refused as
// well, so one asset cannot be reached under two names. In the last, the hex escape ends at 01
// because N is no hex digit.
INSTANTIATE_TEST_SUITE_P(Table, RefusedPaths,
                         ::testing::Values("../secret", "Texts/../../secret", "/etc/passwd",
                                           "C:/Windows/win", "Texts\\Note", "Texts//Note",
                                           "./Texts/Note", "", "Texts/Note/", "Texts/\x01Note"));

// These paths look harmless as text, so the refusal has to come from where the links lead. One is
// a link to a file, the other a linked folder with the file below it.
TEST_F(ResourcesTest, LinksOutOfTheRootAreRefused) {
    fs::create_symlink(base / "secret.txt", root / "Texts" / "Link.txt");
    fs::create_directory_symlink(base, root / "Outside");
    Engine::LogCapture log;
    EXPECT_EQ(Resources::Load<TextAsset>("Texts/Link"), nullptr);
    EXPECT_EQ(Resources::Load<TextAsset>("Outside/secret"), nullptr);
    // One error for each of the two refused loads.
    EXPECT_EQ(log.Count(Engine::LogLevel::Error), 2);
    EXPECT_TRUE(log.Contains("leads out of the resources root"));
    // A link that stays inside is fine.
    fs::create_symlink(root / "Texts" / "Note.txt", root / "Texts" / "Alias.txt");
    auto alias = Resources::Load<TextAsset>("Texts/Alias");
    ASSERT_NE(alias, nullptr);
    EXPECT_EQ(alias->text(), "inside");
}

// The file is rewritten between two loads: getting the same pointer back proves that the second
// came from the cache, not from disk.
TEST_F(ResourcesTest, LoadsOnceUntilUnloaded) {
    auto first = Resources::Load<TextAsset>("Texts/Note");
    ASSERT_NE(first, nullptr);
    Write(root / "Texts" / "Note.txt", "changed");
    EXPECT_EQ(Resources::Load<TextAsset>("Texts/Note"), first);
    EXPECT_TRUE(Resources::Unload(first));
    // Checked before the next load, which would fill the cache again.
    EXPECT_FALSE(Resources::IsLoaded<TextAsset>("Texts/Note"));
    auto second = Resources::Load<TextAsset>("Texts/Note");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->text(), "changed");
    EXPECT_EQ(first->text(), "inside");  // holders keep their copy
}

TEST_F(ResourcesTest, MissingAndOversizedFilesFailWithTheirReason) {
    // One byte over the limit, the smallest size that must fail.
    Write(root / "Texts" / "Big.txt", std::string(Resources::maxFileSize + 1, 'x'));
    Engine::LogCapture log;
    EXPECT_EQ(Resources::Load<TextAsset>("Texts/Gone"), nullptr);
    EXPECT_TRUE(log.Contains("not found"));
    EXPECT_EQ(Resources::Load<TextAsset>("Texts/Big"), nullptr);
    EXPECT_TRUE(log.Contains("larger than 16 MB"));
}

class AsyncLoads : public ResourcesTest, public ::testing::WithParamInterface<bool> {};

// Runs with and without worker threads and expects the same behaviour from both: a request is
// never done before a frame has passed, unless the asset was cached. Callers can therefore rely on
// one timing.
TEST_P(AsyncLoads, CompleteAtTheNextFrame) {
    // Set before the first request, so both loads below run in the chosen mode.
    Resources::SetThreadsEnabled(GetParam());
    Write(root / "Prefabs" / "Box.json", R"({"name": "Box"})");
    auto text = Resources::LoadAsync<TextAsset>("Texts/Note");
    auto prefab = Resources::LoadAsync<Engine::Prefab>("Prefabs/Box");
    // Holds even if a worker has already read the file, because results are handed over by the
    // frame.
    EXPECT_FALSE(text.isDone());
    EXPECT_EQ(text.asset(), nullptr);
    Frames(1);
    ASSERT_TRUE(text.isDone());
    ASSERT_TRUE(prefab.isDone());
    ASSERT_NE(text.asset(), nullptr);
    EXPECT_EQ(text.asset()->text(), "inside");
    ASSERT_NE(prefab.asset(), nullptr);
    EXPECT_EQ(Engine::Instantiate(*prefab.asset())->name(), "Box");
    // Now cached: a second request is done at once, with the same asset.
    auto again = Resources::LoadAsync<TextAsset>("Texts/Note");
    EXPECT_TRUE(again.isDone());
    EXPECT_EQ(again.asset(), text.asset());
}

INSTANTIATE_TEST_SUITE_P(WithAndWithoutThreads, AsyncLoads, ::testing::Bool());

// Without a type, the file found decides the kind. A missing file leaves nothing to wait for, so
// that request is done before any frame, empty and with a logged reason.
TEST_F(ResourcesTest, UntypedLoadsTakeTheKindOfTheFileFound) {
    Write(root / "Prefabs" / "Box.json", R"({"name": "Box"})");
    auto text = Resources::LoadAsync("Texts/Note");
    auto json = Resources::LoadAsync("Prefabs/Box");  // JSON serves several kinds: text
    Engine::LogCapture log;
    auto missing = Resources::LoadAsync("Texts/Gone");
    EXPECT_TRUE(missing.isDone());
    EXPECT_FALSE(missing.asset());
    EXPECT_TRUE(log.Contains("not found"));
    Frames(1);
    ASSERT_TRUE(text.isDone());
    ASSERT_TRUE(text.asset());
    EXPECT_EQ(text.asset().TypeName(), "TextAsset");
    EXPECT_EQ(text.asset().As<TextAsset>()->text(), "inside");
    // Asking for the wrong kind gives null instead of a bad cast, so As can be used as a test of
    // the kind.
    EXPECT_EQ(text.asset().As<Engine::Prefab>(), nullptr);
    EXPECT_EQ(json.asset().TypeName(), "TextAsset");
    // The typed cache is shared: a typed request finds the same asset.
    EXPECT_EQ(Resources::Load<TextAsset>("Texts/Note"), text.asset().As<TextAsset>());
    // The namespace is dropped, which is why TypeName above is compared with plain "TextAsset".
    EXPECT_EQ(Resources::SimpleTypeName(typeid(Engine::Prefab)), "Prefab");
}

// A failed load still ends as done. Waiting for isDone is not enough; the asset must be checked
// for null.
TEST_F(ResourcesTest, AsyncLoadOfAMissingFileIsDoneWithNothing) {
    Engine::LogCapture log;
    auto request = Resources::LoadAsync<TextAsset>("Texts/Gone");
    Frames(1);
    EXPECT_TRUE(request.isDone());
    EXPECT_EQ(request.asset(), nullptr);
    EXPECT_TRUE(log.Contains("not found"));
}

// Starts from a tree that validates with 0 errors, then adds bad files, so the count that follows
// comes from those alone.
TEST_F(ResourcesTest, ValidatorCountsEveryErrorOfEveryFile) {
    Write(root / "BuildSettings.json", R"({"scenes": ["Scenes/Main"]})");
    Write(root / "Scenes" / "Main.json", R"({"objects": [{"template": "Prefabs/Good"}]})");
    Write(root / "Prefabs" / "Good.json", R"({"name": "Good"})");
    {
        Engine::LogCapture log;
        // A root of the engine's own: the game's data assets are not looked for.
        EXPECT_EQ(Engine::AssetValidator::Run(false), 0)
            << (log.lines().empty() ? "" : log.lines()[0].text);
    }
    Write(root / "Levels" / "Bad.json", R"({"layer": "x", "components": [{"type": "Nope"}]})");
    Write(root / "Other" / "Tree.json", R"({"children": 3})");  // found by its content
    Write(root / "Other" / "Table.json", R"({"rows": 3})");     // not an object tree
    Engine::LogCapture log;
    // Bad.json gives two, its layer and its component type, and Tree.json one. Table.json adds
    // none. Stopping at the first error of a file would give 2.
    EXPECT_EQ(Engine::AssetValidator::Run(false), 3);
    EXPECT_TRUE(log.Contains("Levels/Bad.json: /layer"));
    EXPECT_TRUE(log.Contains("Levels/Bad.json: /components/0/type"));
    EXPECT_TRUE(log.Contains("Other/Tree.json: /children"));
}

// The files form a line, not a cycle: file 0 holds {"template": "Chain/1"} and so on. The check
// for a template containing itself cannot catch this, so depth needs its own limit.
TEST_F(ResourcesTest, AChainOfTemplatesIsCappedNotOverflowed) {
    // Chain/0 instances Chain/1, ... Chain/39; the last is plain.
    for (int i = 0; i < 40; ++i)
        Write(root / "Chain" / (std::to_string(i) + ".json"),
              i == 39 ? std::string(R"({"name": "end"})")
                      : R"({"template": "Chain/)" + std::to_string(i + 1) + "\"}");
    {
        Engine::LogCapture log;
        // Starting at 0 takes 40 nested assets, above the limit of 32. Starting at 20 takes the 20
        // files from 20 to 39.
        EXPECT_EQ(Resources::Load<Engine::Prefab>("Chain/0"), nullptr);
        EXPECT_TRUE(log.Contains("nested more than 32 assets deep"));
    }
    EXPECT_NE(Resources::Load<Engine::Prefab>("Chain/20"), nullptr);  // 20 deep is fine
}

// Null stands for a variable that is not set at all, which differs from one set to an empty
// string.
struct DataDirCase {
    const char* dataDir;
    const char* xdg;
    const char* home;
    const char* expected;
};

// Puts the environment back, so later tests see the machine's own.
class PersistentDataPath : public ::testing::TestWithParam<DataDirCase> {
protected:
    // Values are copied into strings because a later setenv may invalidate the pointer from
    // getenv. A variable that was unset gets no entry, and TearDown reads that absence as an order
    // to unset it again.
    void SetUp() override {
        for (const char* name : kVars)
            if (const char* v = std::getenv(name)) saved[name] = v;
    }
    void TearDown() override {
        for (const char* name : kVars) {
            auto it = saved.find(name);
            if (it == saved.end())
                unsetenv(name);
            else
                setenv(name, it->second.c_str(), 1);
        }
        // Drops the chosen path, so the next test works it out from the restored environment.
        Engine::Application::SetPersistentDataPath("");
    }
    // Any variable a test changes has to be listed here, or its old value is not put back.
    static constexpr const char* kVars[] = {"DUSTDASH_DATA_DIR", "XDG_DATA_HOME", "HOME"};
    std::map<std::string, std::string> saved;
};

TEST_P(PersistentDataPath, FollowsOverridesThenXdgThenHome) {
    auto set = [](const char* name, const char* value) {
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    };
    set("DUSTDASH_DATA_DIR", GetParam().dataDir);
    set("XDG_DATA_HOME", GetParam().xdg);
    set("HOME", GetParam().home);
    // An empty path means no override. Called after the environment is set, so the path is worked
    // out from the new values and not from an earlier case.
    Engine::Application::SetPersistentDataPath("");
    EXPECT_EQ(Engine::Application::persistentDataPath(), GetParam().expected);
    // A path set by code wins over all three variables.
    Engine::Application::SetPersistentDataPath("/chosen");
    EXPECT_EQ(Engine::Application::persistentDataPath(), "/chosen");
    Engine::Application::SetPersistentDataPath("");
}

// The first variable is used exactly as given, while XDG_DATA_HOME gets /dustdash added and HOME
// gets /.local/share/dustdash. In the last row the XDG value is not an absolute path, so it is
// passed over in favour of HOME.
INSTANTIATE_TEST_SUITE_P(
    Table, PersistentDataPath,
    ::testing::Values(DataDirCase{"/d", "/x", "/h", "/d"},
                      DataDirCase{nullptr, "/x", "/h", "/x/dustdash"},
                      DataDirCase{nullptr, nullptr, "/h", "/h/.local/share/dustdash"},
                      DataDirCase{nullptr, "relative", "/h", "/h/.local/share/dustdash"}));

}  // namespace
