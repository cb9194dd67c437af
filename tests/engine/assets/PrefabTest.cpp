// Templates and scenes from files: overrides of nested templates, references remapped per
// copy, lifecycle after the whole tree exists, and a table of broken files.
#include <gtest/gtest.h>

#include "TestComponents.h"
#include "engine/assets/Application.h"
#include "engine/assets/Prefab.h"
#include "engine/assets/Resources.h"
#include "engine/assets/SceneFiles.h"
#include "engine/core/Log.h"
#include "engine/core/Script.h"
#include "support/EngineFixture.h"

namespace ReflectionTestTypes {
// Binds JSON keys to members. The two Awake flags are left out of the list, so a file cannot set
// them and a true value can come from nowhere but Awake itself.
DD_COMPONENT(Linker) {
    f.Field("_first", &Linker::_first);
    f.Field("_probe", &Linker::_probe);
    f.Field("_slots", &Linker::_slots);
    f.Field("_spawn", &Linker::_spawn);
    f.Field("_note", &Linker::_note);
}

// A component that cannot work without its anchor, and whose slots each need a label.
struct NeedySlot {
    std::string label;
    int count = 0;
    DD_FIELDS(NeedySlot)
};
// A slot without its label still decodes. The gap is reported with the slot's index, such as
// /_slots/1/label, and the rest of the list is kept.
DD_RECORD(NeedySlot) {
    f.Required("label", &NeedySlot::label);
    f.Field("count", &NeedySlot::count);
}
class Needy : public Engine::Script {
public:
    Engine::Ref<Engine::Transform> _anchor;
    std::vector<NeedySlot> _slots;
    int _size = 0;
    DD_FIELDS(Needy)
};
DD_COMPONENT(Needy) {
    // An absent key, null and an empty string all count as unset here, while a value inherited
    // from a template satisfies the requirement. The UnsetRequired table below pins down these
    // cases.
    f.Required("_anchor", &Needy::_anchor);
    f.Field("_slots", &Needy::_slots);
    f.Field("_size", &Needy::_size);
}

}  // namespace ReflectionTestTypes

namespace {

using namespace ReflectionTestTypes;
using Engine::GameObject;
using Engine::Prefab;
using Engine::Resources;

constexpr const char* kFixtures = DUSTDASH_SOURCE_DIR "/tests/engine/assets/fixtures";

class PrefabTest : public Testing::EngineTest {
protected:
    // The root is set before the base fixture starts, so whatever that SetUp loads already
    // resolves against the fixtures folder.
    void SetUp() override {
        Engine::Application::SetAssetsRoot(kFixtures);
        EngineTest::SetUp();
    }
    // Looks a child up by name and gives null when there is none, so a test can assert on the
    // result. The object passed in must not be null.
    static GameObject* Child(GameObject* go, const char* name) {
        Engine::Transform* t = go->transform()->Find(name);
        return t ? t->gameObject() : nullptr;
    }
};

// Shelf holds two instances of one crate template with different overrides. Checking both shows
// that an override changes its own instance and leaves its sibling and the untouched template
// values alone.
TEST_F(PrefabTest, NestedTemplatesApplyTheirOverrides) {
    auto shelf = Resources::Load<Prefab>("Prefabs/Shelf");
    ASSERT_NE(shelf, nullptr);
    GameObject* root = Engine::Instantiate(*shelf);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->name(), "Shelf");
    // Asserted, because the two GetChild calls below depend on both children being there.
    ASSERT_EQ(root->transform()->childCount(), 2);

    GameObject* a = root->transform()->GetChild(0)->gameObject();
    EXPECT_EQ(a->name(), "Crate A");
    EXPECT_EQ(a->transform()->localPosition(), Engine::Vector3(-1, 0, 0));  // replaced
    EXPECT_EQ(a->transform()->localScale(), Engine::Vector3(2));            // the template's
    EXPECT_EQ(a->layer(), 2);
    auto* probeA = a->GetComponent<Probe>();
    ASSERT_NE(probeA, nullptr);
    // Crate A overrides the count to 5 while crate B still has 1. Probe's own defaults are 0 and
    // "none", so 1 and "crate" must have come from the files.
    EXPECT_EQ(probeA->_count, 5);
    EXPECT_EQ(probeA->_label, "crate");
    EXPECT_EQ(probeA->_target.get(), Child(a, "Lid"));  // the template's own reference

    GameObject* b = root->transform()->GetChild(1)->gameObject();
    EXPECT_EQ(b->name(), "Crate");
    EXPECT_FALSE(b->activeSelf());
    EXPECT_EQ(b->GetComponent<Probe>()->_count, 1);
    ASSERT_NE(Child(b, "Lid"), nullptr);
    ASSERT_NE(Child(b, "Sticker"), nullptr);
    // The override reaches an object inside the template, not just the instance's root.
    EXPECT_FALSE(Child(b, "Lid")->activeSelf());
}

// Instantiates one loaded template twice and compares raw pointers, so a reference that still led
// to the other copy or to shared template data would fail.
TEST_F(PrefabTest, EveryCopyGetsItsOwnReferences) {
    auto shelf = Resources::Load<Prefab>("Prefabs/Shelf");
    ASSERT_NE(shelf, nullptr);
    GameObject* first = Engine::Instantiate(*shelf);
    GameObject* second =
        Engine::Instantiate(*shelf, Engine::Vector3(5, 0, 0), Engine::Math::Identity);
    ASSERT_TRUE(first && second);
    // The second copy is placed by the overload that takes a position and a rotation. It has no
    // parent here, so the world position equals the one passed in.
    EXPECT_EQ(second->transform()->position(), Engine::Vector3(5, 0, 0));
    for (GameObject* copy : {first, second}) {
        auto* linker = copy->GetComponent<Linker>();
        ASSERT_NE(linker, nullptr);
        GameObject* a = copy->transform()->GetChild(0)->gameObject();
        GameObject* b = copy->transform()->GetChild(1)->gameObject();
        EXPECT_EQ(linker->_first.get(), a);
        EXPECT_EQ(linker->_probe.get(), b->GetComponent<Probe>());
        // The size must be known before slots 0 and 2 are indexed.
        ASSERT_EQ(linker->_slots.size(), 3u);
        EXPECT_EQ(linker->_slots[0].get(), a->transform());
        EXPECT_EQ(linker->_slots[2].get(), Child(b, "Sticker")->transform());
        // This reference sits one level deeper, inside the nested crate, and has to be remapped
        // for the crate as well as for the shelf.
        EXPECT_EQ(a->GetComponent<Probe>()->_target.get(), Child(a, "Lid"));
        // References were in place, and the tree complete, when the component woke.
        EXPECT_TRUE(linker->firstSetInAwake);
        EXPECT_TRUE(linker->parentSetInAwake);
        // Asserted before the text is read through the reference.
        ASSERT_TRUE(linker->_note);
        EXPECT_EQ(linker->_note->text(), "A note for the tests.\n");
    }
    EXPECT_NE(first->GetComponent<Linker>()->_first.get(),
              second->GetComponent<Linker>()->_first.get());
}

// Instantiating a PrefabRef gives back the component named by its type, here the Probe on the new
// root, and the second argument becomes the parent. An empty reference gives null and one logged
// error.
TEST_F(PrefabTest, TypedInstantiateReturnsTheRootComponent) {
    auto shelf = Resources::Load<Prefab>("Prefabs/Shelf");
    ASSERT_NE(shelf, nullptr);
    auto* linker = Engine::Instantiate(*shelf)->GetComponent<Linker>();
    ASSERT_TRUE(linker->_spawn);
    Probe* probe = Engine::Instantiate(linker->_spawn, linker->transform());
    ASSERT_NE(probe, nullptr);
    EXPECT_EQ(probe->transform()->parent(), linker->transform());
    EXPECT_EQ(probe->_label, "crate");
    Engine::PrefabRef<Probe> empty;
    // Capture starts after the successful instantiation, so the count of 1 belongs to the empty
    // reference alone.
    Engine::LogCapture log;
    EXPECT_EQ(Engine::Instantiate(empty), nullptr);
    EXPECT_EQ(log.Count(Engine::LogLevel::Error), 1);
}

// Registration has to come first, because it ties build index 0 to a scene file that LoadSceneNow
// can then find. The Spawner's reference shows that ids are resolved between objects of a scene as
// they are within a template.
TEST_F(PrefabTest, BuildSettingsLoadSceneZeroFromItsFile) {
    ASSERT_TRUE(Engine::SceneFiles::RegisterBuildSettings());
    ASSERT_TRUE(runtime->LoadSceneNow(0));
    EXPECT_EQ(Engine::SceneManager::GetActiveScene().name, "Start");
    GameObject* spawner = runtime->Find("Spawner");
    ASSERT_NE(spawner, nullptr);
    EXPECT_EQ(spawner->GetComponent<Linker>()->_first.get(), runtime->Find("Ground"));
}

// One row of the table: the file's text, the JSON path with its trailing ": ", and a fragment of
// the expected explanation.
struct BrokenFile {
    const char* text;
    const char* path;  // "" when the error has no JSON path
    const char* expected;
};

class BrokenFiles : public PrefabTest, public ::testing::WithParamInterface<BrokenFile> {};

// Decodes each text straight from memory and checks the message in two parts: its start must be
// file and path, and the explanation may follow anywhere. The first row must start with
// "Levels/Broken.json: /components/0/type: ".
TEST_P(BrokenFiles, FailCleanlyNamingFilePathAndExpectation) {
    Engine::DecodeContext context;
    context.file = "Levels/Broken.json";
    // The errors are read from context.messages, so they need not fill the log as well.
    context.logErrors = false;
    EXPECT_EQ(Prefab::FromJson(GetParam().text, "Levels/Broken", context), nullptr);
    // At least one error, since a broken file may produce several. The assert also guards
    // messages[0], the one entry checked.
    ASSERT_GE(context.errorCount(), 1);
    const std::string& message = context.messages[0];
    const std::string where = std::string("Levels/Broken.json: ") + GetParam().path;
    // rfind with position 0 can match only at the start, which makes this a prefix test. With an
    // empty path it checks just the file name.
    EXPECT_EQ(message.rfind(where, 0), 0u) << message;
    EXPECT_NE(message.find(GetParam().expected), std::string::npos) << message;
}

// Builds nested empty arrays under "children": Deep(2) gives {"children": [[]]}.
std::string Deep(int levels) {
    return "{\"children\": " + std::string(levels, '[') + std::string(levels, ']') + "}";
}
// BrokenFile keeps bare pointers, so this text needs static storage. Passing Deep(200).c_str()
// directly in the table would leave a dangling pointer once the temporary string was gone.
const std::string kDeep = Deep(200);

// Each row breaks one rule, so a changed message points to one check. Indexes in paths count from
// 0: the bad "_count" sits in the third child, hence /children/2. 1e39 is a valid JSON number but
// lies beyond the largest float, about 3.4e38, so it must be refused instead of becoming infinity.
// For the repeated id "x" the path is the outer object's /id, not the child's. The last two rows
// fail for the text as a whole and so carry no path.
INSTANTIATE_TEST_SUITE_P(
    Table, BrokenFiles,
    ::testing::Values(
        BrokenFile{R"({"components": [{"type": "Nope"}]})",
                   "/components/0/type: ", "unknown component type \"Nope\""},
        BrokenFile{R"({"components": [{"type": "Probe", "_maxPower": 1}]})",
                   "/components/0/_maxPower: ", "unknown field of Probe"},
        BrokenFile{R"({"children": [{}, {}, {"components": [{"type": "Probe", "_count": "x"}]}]})",
                   "/children/2/components/0/_count: ", "expected an integer, got a string"},
        BrokenFile{R"({"components": [{"type": "Linker", "_first": "ghost"}]})",
                   "/components/0/_first: ", "no object has the id \"ghost\""},
        BrokenFile{R"({"id": "me", "components": [{"type": "Linker", "_probe": "me"}]})",
                   "/components/0/_probe: ", "\"me\" has no Probe component"},
        BrokenFile{R"({"components": [{"type": "Linker", "_spawn": "Prefabs/Plain"}]})",
                   "/components/0/_spawn: ", "has no Probe component on its root"},
        BrokenFile{R"({"components": [{"type": "Linker", "_note": "Texts/Gone"}]})",
                   "/components/0/_note: ", "not found"},
        BrokenFile{R"({"template": "Prefabs/Missing"})", "/template: ", "not found"},
        BrokenFile{R"({"template": "Prefabs/Loop"})", "/template: ", "contains itself"},
        BrokenFile{R"({"template": "Scenes/Start"})", "/template: ", "is a scene"},
        BrokenFile{R"({"template": "../Secret"})", "/template: ", "refused"},
        BrokenFile{R"({"components": [{"type": "BaseProbe"}]})",
                   "/components/0/type: ", "abstract"},
        BrokenFile{R"({"children": {}})", "/children: ", "expected an array"},
        BrokenFile{R"({"layer": 40})", "/layer: ", "0-31"},
        BrokenFile{R"({"nmae": "x"})", "/nmae: ", "unknown key"},
        BrokenFile{R"({"transform": {"position": [1, 2]}})", "/transform/position: ", "[x, y, z]"},
        BrokenFile{R"({"id": "x", "children": [{"id": "x"}]})", "/id: ", "already used"},
        BrokenFile{R"({"transform": {"scale": 1e39}})", "/transform/scale: ", "out of range"},
        BrokenFile{R"({"transform": {"scale": "big"}})", "/transform/scale: ", "[x, y, z]"},
        BrokenFile{R"({"components": [{"type": "Probe", "_size": [1, 1e300]}]})",
                   "/components/0/_size: ", "out of range at index 1"},
        BrokenFile{R"({"components": [{"type": "Probe", "enabled": 1}]})",
                   "/components/0/enabled: ", "expected true or false"},
        BrokenFile{R"({"components": [5]})", "/components/0: ", "expected a component object"},
        BrokenFile{R"({"children": [{"template": 5}]})",
                   "/children/0/template: ", "expected a template's resource path"},
        BrokenFile{R"({"name": )", "", "not valid JSON"},
        BrokenFile{kDeep.c_str(), "", "nested deeper than"}));

// The expected line is compared whole, not as a fragment, so a change of wording in the report
// must be made here too.
struct UnsetCase {
    const char* text;
    const char* line;  // "" when nothing is missing
};

class UnsetRequired : public PrefabTest, public ::testing::WithParamInterface<UnsetCase> {};

// The thing a required field describes may be missing from a level without the level being lost:
// the file loads, and the missing field is named for the asset check.
TEST_P(UnsetRequired, IsNamedButTheFileStillLoads) {
    Engine::DecodeContext context;
    context.file = "Levels/Thin.json";
    context.logErrors = false;
    // The opposite of BrokenFiles: the template is returned and the error count stays 0, because
    // unset required fields are gathered in a list of their own.
    EXPECT_NE(Prefab::FromJson(GetParam().text, "Levels/Thin", context), nullptr);
    EXPECT_EQ(context.errorCount(), 0);
    if (*GetParam().line == '\0') {
        // The streamed unsetRequired[0] is evaluated only when the expectation fails, which means
        // the list has an entry. On success the empty vector is not indexed.
        EXPECT_TRUE(context.unsetRequired.empty()) << context.unsetRequired[0];
        return;
    }
    // Exactly one line: a gap must not be reported twice, nor drag in fields that are set.
    ASSERT_EQ(context.unsetRequired.size(), 1u);
    EXPECT_EQ(context.unsetRequired[0], GetParam().line);
}

// The three ways to leave an anchor unset are an absent key, null and "". In the slots row the
// anchor "a" is the object's own id and is satisfied, so the second slot's label is the one thing
// reported.
INSTANTIATE_TEST_SUITE_P(
    Table, UnsetRequired,
    ::testing::Values(
        UnsetCase{R"({"components": [{"type": "Needy", "_size": 2}]})",
                  "Levels/Thin.json: /components/0/_anchor: not set: Needy needs it"},
        UnsetCase{R"({"children": [{"components": [{"type": "Needy", "_anchor": null}]}]})",
                  "Levels/Thin.json: /children/0/components/0/_anchor: not set: Needy needs it"},
        UnsetCase{R"({"id": "a", "components": [{"type": "Needy", "_anchor": "a",
                      "_slots": [{"label": "x"}, {"count": 2}]}]})",
                  "Levels/Thin.json: /components/0/_slots/1/label: not set: this field is "
                  "required"},
        // An instance has the field from its template, unless it clears it.
        UnsetCase{R"({"template": "Prefabs/Needy", "components": [{"type": "Needy", "_size": 3}]})",
                  ""},
        UnsetCase{
            R"({"template": "Prefabs/Needy", "components": [{"type": "Needy", "_anchor": ""}]})",
            "Levels/Thin.json: /components/0/_anchor: not set: Needy needs it"},
        UnsetCase{R"({"id": "a", "components": [{"type": "Needy", "_anchor": "a"}]})", ""}));

// The same finding by way of Resources::Load: the template is still returned, and the gap goes to
// the log because no caller holds a context to read it from.
TEST_F(PrefabTest, ATemplateMissingARequiredFieldLoadsWithAnErrorLine) {
    Engine::LogCapture log;
    EXPECT_NE(Resources::Load<Prefab>("Prefabs/Hookless"), nullptr);
    EXPECT_TRUE(log.Contains("Prefabs/Hookless.json: /components/0/_anchor: not set"));
}

// The log names the place in the file where the cycle closes, the first child's template key, so
// the null result can be traced to a line of data.
TEST_F(PrefabTest, ATemplateContainingItselfFailsWhenLoaded) {
    Engine::LogCapture log;
    EXPECT_EQ(Resources::Load<Prefab>("Prefabs/Loop"), nullptr);
    EXPECT_TRUE(log.Contains("Prefabs/Loop.json: /children/0/template"));
    EXPECT_TRUE(log.Contains("contains itself"));
}

}  // namespace
