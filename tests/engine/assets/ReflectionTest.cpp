// Designer fields: every field kind decodes from JSON, errors name the JSON path, records
// round-trip.
#include <map>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/assets/Reflection.h"
#include "TestComponents.h"
#include "engine/assets/JsonUtility.h"
#include "support/EngineFixture.h"

namespace ReflectionTestTypes {

// The order of these calls is the order in which the fields are written, and the order in which an
// unknown-field error lists them.
DD_RECORD(Battery) {
    f.Field("level", &Battery::level);
    f.Field("power", &Battery::power);
}

// A key missing from this list is an error when decoded, as "_maxPower" shows. "_hidden" is
// private, so its member pointer can be formed here only because DD_FIELDS inside the class opens
// it to this definition.
DD_COMPONENT(Probe) {
    f.Field("_flag", &Probe::_flag);
    f.Field("_count", &Probe::_count);
    f.Field("_speed", &Probe::_speed);
    f.Field("_precise", &Probe::_precise);
    f.Field("_label", &Probe::_label);
    f.Field("_mood", &Probe::_mood);
    f.Field("_size", &Probe::_size);
    f.Field("_offset", &Probe::_offset);
    f.Field("_tint", &Probe::_tint);
    f.Field("_turn", &Probe::_turn);
    f.Field("_steps", &Probe::_steps);
    f.Field("_moods", &Probe::_moods);
    f.Field("_battery", &Probe::_battery);
    f.Field("_spares", &Probe::_spares);
    f.Field("_target", &Probe::_target);
    f.Field("_points", &Probe::_points);
    f.Field("_hidden", &Probe::_hidden);
}

// Registered so that derived types can pull in its fields and a file naming it gets a clear error,
// but without a factory: its create is null.
DD_ABSTRACT_COMPONENT(BaseProbe) {
    f.Field("_baseValue", &BaseProbe::_baseValue);
}

DD_COMPONENT(DerivedProbe) {
    // Placed first so that "_baseValue" comes before "_own". The registry test checks this order.
    f.Base<BaseProbe>();
    f.Field("_own", &DerivedProbe::_own);
}

}  // namespace ReflectionTestTypes

namespace {

using namespace ReflectionTestTypes;
using Engine::ComponentRegistry;
using nlohmann::json;

// Keeps the component, its errors and its waiting references together. The context points at refs
// in the same object, so a Decoded must stay where it was built.
struct Decoded {
    std::unique_ptr<Engine::Component> component;
    Engine::DecodeContext context;
    std::vector<Engine::PendingRef> refs;
};

// Creates a component by its registered name and decodes the text into it, as the file loader
// would but without resolving ids. The name must be that of a concrete type, since abstract ones
// have no factory. An unknown name fails the test and returns a Decoded with no component.
std::unique_ptr<Decoded> Decode(std::string_view typeName, const char* text) {
    auto out = std::make_unique<Decoded>();
    const Engine::ComponentType* type = ComponentRegistry::Find(typeName);
    EXPECT_NE(type, nullptr);
    if (!type) return out;
    out->component = type->create();
    out->context.file = "Probe.json";
    out->context.logErrors = false;
    // The pointer is into the heap object, which is why a unique_ptr is returned: moving it leaves
    // the Decoded at the same address.
    out->context.references = &out->refs;
    std::string path;
    // json::parse throws on malformed text, so callers pass valid JSON with at most a wrong field.
    // The cast turns the Component pointer into the address that the field accessors expect.
    // "type" is listed as a key to let through, since it belongs to the loader and is no field.
    Engine::DecodeFields(type->fields(), type->cast(out->component.get()), json::parse(text),
                         out->context, path, {"type"});
    return out;
}

// Checks that inherited fields come before own ones, that an abstract type is known but has no
// factory, and that lookup by name and by typeid lead to the same entry.
TEST(Reflection, RegistryKnowsNamesFactoriesAndInheritedFieldOrder) {
    const auto* derived = ComponentRegistry::Find("DerivedProbe");
    ASSERT_NE(derived, nullptr);
    EXPECT_NE(derived->create, nullptr);
    ASSERT_EQ(derived->fields().size(), 2u);
    EXPECT_EQ(derived->fields()[0].name, "_baseValue");
    EXPECT_EQ(derived->fields()[1].name, "_own");

    const auto* base = ComponentRegistry::Find("BaseProbe");
    ASSERT_NE(base, nullptr);
    EXPECT_TRUE(base->isAbstract);
    EXPECT_EQ(base->create, nullptr);
    EXPECT_EQ(ComponentRegistry::Find(typeid(Probe)), ComponentRegistry::Find("Probe"));
}

// Sets each registered Probe field to something other than its default where it can, so a field
// that was silently skipped would show.
TEST(Reflection, EveryFieldKindDecodes) {
    auto d = Decode("Probe", R"({
        "type": "Probe", "_flag": true, "_count": 7, "_speed": 2.5, "_precise": 0.125,
        "_label": "hi", "_mood": "Angry", "_size": [1, 2], "_offset": [1, 2, 3],
        "_tint": "#FF000080", "_turn": [0, 90, 0], "_steps": [3, 4], "_moods": ["Calm", 3],
        "_battery": {"level": 9}, "_spares": [{"power": 4}, {}], "_target": "player",
        "_points": ["a", null], "_hidden": 5})");
    // messages[0] is read only if the count is not 0, so a clean decode does not index an empty
    // vector.
    ASSERT_EQ(d->context.errorCount(), 0) << d->context.messages[0];
    auto* p = static_cast<Probe*>(d->component.get());
    EXPECT_TRUE(p->_flag);
    EXPECT_EQ(p->_count, 7);
    EXPECT_FLOAT_EQ(p->_speed, 2.5f);
    EXPECT_DOUBLE_EQ(p->_precise, 0.125);
    EXPECT_EQ(p->_label, "hi");
    EXPECT_EQ(p->_mood, Mood::Angry);
    EXPECT_EQ(p->_size, Engine::Vector2(1, 2));
    EXPECT_EQ(p->_offset, Engine::Vector3(1, 2, 3));
    EXPECT_FLOAT_EQ(p->_tint.r, 1.f);
    // The last two hex digits are alpha: 80 is 128, and 128 / 255 is about 0.502.
    EXPECT_NEAR(p->_tint.a, 128.f / 255.f, 1e-6);
    // The three numbers are angles in degrees. A 90 degree turn about y carries forward (0, 0, 1)
    // to (1, 0, 0), so x near 1 proves both the unit and the axis.
    const Engine::Vector3 fwd = p->_turn * Engine::Vector3(0, 0, 1);
    EXPECT_NEAR(fwd.x, 1.f, 1e-5);
    EXPECT_EQ(p->_steps, (std::vector<int>{3, 4}));
    // An enum may be given by name or by value: 3 is Mood::Angry.
    EXPECT_EQ(p->_moods, (std::vector<Mood>{Mood::Calm, Mood::Angry}));
    EXPECT_EQ(p->_battery.level, 9);
    EXPECT_FLOAT_EQ(p->_battery.power, 2.5f);  // default kept
    ASSERT_EQ(p->_spares.size(), 2u);
    EXPECT_FLOAT_EQ(p->_spares[0].power, 4.f);
    EXPECT_EQ(p->_spares[1].level, 1);
    EXPECT_EQ(p->hidden(), 5);
    // References wait for the whole file: two ids, the null one is cleared at once.
    ASSERT_EQ(d->refs.size(), 2u);
    // Keyed by path, so the checks do not depend on the order in which references were queued. A
    // path that is missing reads as an empty id and fails the comparison.
    std::map<std::string, std::string> idByPath;
    for (const auto& r : d->refs) idByPath[r.path] = r.id;
    EXPECT_EQ(idByPath["/_target"], "player");
    EXPECT_EQ(idByPath["/_points/0"], "a");
}

// Both values are read back through the derived pointer, which shows that the base's accessors hit
// the right part of the object.
TEST(Reflection, InheritedFieldsDecodeIntoTheBase) {
    auto d = Decode("DerivedProbe", R"({"_baseValue": 4, "_own": 5})");
    ASSERT_EQ(d->context.errorCount(), 0);
    auto* p = static_cast<DerivedProbe*>(d->component.get());
    EXPECT_EQ(p->_baseValue, 4);
    EXPECT_EQ(p->_own, 5);
}

// Unlike BrokenFile, the path here has no trailing ": "; the test adds it.
struct BadField {
    const char* json;
    const char* path;
    const char* expected;
};

class ReflectionErrors : public ::testing::TestWithParam<BadField> {};

TEST_P(ReflectionErrors, NameThePathAndWhatWasExpected) {
    auto d = Decode("Probe", GetParam().json);
    // Exactly one: a wrong value must not set off further errors, neither for its field nor for
    // the record around it.
    ASSERT_EQ(d->context.errorCount(), 1);
    const std::string& message = d->context.messages[0];
    EXPECT_NE(message.find(std::string("Probe.json: ") + GetParam().path + ": "), std::string::npos)
        << message;
    EXPECT_NE(message.find(GetParam().expected), std::string::npos) << message;
}

// 9999999999 is above int's 2147483647 and -1e39 is below float's lowest value, about -3.4e38;
// both must be refused, not wrapped or turned into infinity. 1.5 is not rounded to an integer.
// Mood has the values 0 and 3, so 2 names nothing. Errors inside lists and records extend the
// path, as in /_spares/1/level.
INSTANTIATE_TEST_SUITE_P(
    Table, ReflectionErrors,
    ::testing::Values(
        BadField{R"({"_flag": 1})", "/_flag", "expected true or false"},
        BadField{R"({"_count": 1.5})", "/_count", "expected an integer"},
        BadField{R"({"_count": 9999999999})", "/_count", "out of range"},
        BadField{R"({"_speed": "fast"})", "/_speed", "expected a number, got a string"},
        BadField{R"({"_speed": -1e39})", "/_speed", "out of range"},
        BadField{R"({"_mood": "Sleepy"})", "/_mood", "\"Calm\", \"Angry\""},
        BadField{R"({"_mood": 2})", "/_mood", "got 2"},
        BadField{R"({"_offset": [1, 2]})", "/_offset", "[x, y, z]"},
        BadField{R"({"_tint": "#12"})", "/_tint", "#RRGGBB"},
        BadField{R"({"_steps": [1, "x"]})", "/_steps/1", "an integer"},
        BadField{R"({"_spares": [{}, {"level": true}]})", "/_spares/1/level", "an integer"},
        BadField{R"({"_battery": {"charge": 1}})", "/_battery/charge",
                 "expected one of: level, power (unknown field)"},
        BadField{R"({"_maxPower": 1})", "/_maxPower", "unknown field"},
        BadField{R"({"_target": 3})", "/_target", "the id of an object"}));

// 0.1f must be written as 0.1, not as the 0.10000000149011612 it becomes when widened to double.
// ordered_json keeps insertion order, where plain json would sort the keys.
TEST(Reflection, RecordsEncodeInDeclaredOrder) {
    Battery b;
    b.level = 3;
    b.power = 0.1f;
    nlohmann::ordered_json out;
    Engine::EncodeValue(Engine::TypeOfMember<Battery>(), &b, out);
    EXPECT_EQ(out.dump(), R"({"level":3,"power":0.1})");
}

}  // namespace

namespace {

// Money is declared before level, so declared order and alphabetical order differ and the test
// below can tell them apart.
struct SaveData {
    int money = 0;
    int level = 0;
    std::string name = "player";
    std::vector<ReflectionTestTypes::Battery> batteries;
    ReflectionTestTypes::Mood mood = ReflectionTestTypes::Mood::Calm;
    DD_FIELDS(SaveData)
};
DD_RECORD(SaveData) {
    f.Field("money", &SaveData::money);
    f.Field("level", &SaveData::level);
    f.Field("name", &SaveData::name);
    f.Field("batteries", &SaveData::batteries);
    f.Field("mood", &SaveData::mood);
}

// The one battery is pushed with its defaults, and they are written out too: nothing is left out
// for being unchanged. The enum is saved by name, so renaming an entry affects texts already
// written.
TEST(JsonUtility, WritesCompactFieldsInDeclaredOrderAndReadsThemBack) {
    SaveData data;
    data.money = 120;
    data.level = 3;
    data.batteries.push_back({});
    data.mood = ReflectionTestTypes::Mood::Angry;
    const std::string text = Engine::JsonUtility::ToJson(data);
    EXPECT_EQ(
        text,
        R"({"money":120,"level":3,"name":"player","batteries":[{"level":1,"power":2.5}],"mood":"Angry"})");
    SaveData back;
    std::string error;
    ASSERT_TRUE(Engine::JsonUtility::FromJson(text, back, error)) << error;
    EXPECT_EQ(back.money, 120);
    EXPECT_EQ(back.batteries.size(), 1u);
    EXPECT_EQ(back.mood, ReflectionTestTypes::Mood::Angry);
}

// More lenient than component decoding, where an unknown key is an error: "coins" is dropped
// without failing, and fields the text lacks keep what the record already held.
TEST(JsonUtility, MissingFieldsKeepDefaultsUnknownOnesAreIgnored) {
    SaveData data;
    std::string error;
    ASSERT_TRUE(Engine::JsonUtility::FromJson(R"({"level": 4, "coins": 9})", data, error)) << error;
    EXPECT_EQ(data.level, 4);
    EXPECT_EQ(data.money, 0);
    EXPECT_EQ(data.name, "player");
}

// The three texts have a wrong type, a cut-off end and an array in place of an object. In the
// first, money 5 is valid and comes before the bad level, yet money stays 7, so nothing is applied
// unless the whole text decodes.
TEST(JsonUtility, BadTextLeavesTheRecordAsItWas) {
    for (const char* text : {R"({"money": 5, "level": "high"})", "{\"money\": ", "[1, 2]"}) {
        SaveData data;
        data.money = 7;
        std::string error;
        EXPECT_FALSE(Engine::JsonUtility::FromJson(text, data, error)) << text;
        EXPECT_EQ(data.money, 7);
        EXPECT_FALSE(error.empty());
    }
}

}  // namespace
