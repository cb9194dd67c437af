// Every asset kind is read through the field registry, so every broken asset file says
// what is wrong in the one form "<file>: <JSON path>: expected …", like scenes and templates.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/input/InputActionAsset.h"
#include "engine/render/AnimatorController.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

using namespace Engine;

namespace {

// Feeds broken JSON to the loaders of four asset kinds and checks the wording of what they report.
// Each parameter names a kind, a text, the JSON path at fault and the start of the expectation.
// Read picks the loader by kind and reduces its result to an error string, which the one
// parameterised test compares with the message put together from those parts. A new case therefore
// needs only another entry in the list at the end.
enum class Kind { Material, Mesh, Controller, InputActions };

// Reads `text` as an asset of `kind` from `file`; the error, or "" when it was read.
std::string Read(Kind kind, const std::string& text, const std::string& file) {
    std::string error;
    bool ok = false;
    switch (kind) {
        case Kind::Material:
            // The texture lookup returns null for every name, so a material that refers to a
            // texture fails here. The "a texture that loads" case depends on this.
            ok = Material::FromJson(
                     text, file, [](const std::string&) { return nullptr; }, error) != nullptr;
            break;
        case Kind::Mesh:
            ok = Mesh::FromJson(text, file, error) != nullptr;
            break;
        case Kind::Controller:
            ok = AnimatorController::FromJson(text, file, error) != nullptr;
            break;
        case Kind::InputActions:
            ok = InputActionAsset::FromJson(text, file, error) != nullptr;
            break;
    }
    // Success gives an empty string, which cannot match the expected start, so a broken asset that
    // loads fails its test.
    return ok ? std::string() : error;
}

struct BrokenAsset {
    Kind kind;
    const char* text;
    // Written as a JSON pointer, where ~1 stands for a slash inside a key: "_Base/Map" becomes
    // _Base~1Map. A lone "/" is used for the document as a whole.
    const char* path;
    const char* expected;  // what follows "expected "
};

class BrokenAssets : public ::testing::TestWithParam<BrokenAsset> {};

TEST_P(BrokenAssets, SayFilePathAndExpectation) {
    const BrokenAsset& c = GetParam();
    const std::string error = Read(c.kind, c.text, "Assets/Broken.json");
    // Only the first line is compared, so further lines in the error do not matter. Without a
    // newline, find returns npos and substr keeps the whole text.
    const std::string first = error.substr(0, error.find('\n'));
    const std::string start =
        std::string("Assets/Broken.json: ") + c.path + ": expected " + c.expected;
    // Compares just as many characters as were expected, so a case may give only the beginning of
    // a long message.
    EXPECT_EQ(first.substr(0, start.size()), start) << error;
}

const char* kAction = R"({"maps": [{"name": "Player", "actions": [{"name": "Drag", "type": "Value",
    "expectedControlType": "Vector2"}], "bindings": [%s]}]})";

std::string WithBinding(const char* binding) {
    std::string text = kAction;
    // The %s is a plain marker replaced by hand, not a printf format, and its two characters make
    // way for the binding.
    text.replace(text.find("%s"), 2, binding);
    return text;
}
// The cases keep the c_str() pointers of these strings, so they have to be objects that live as
// long as the tests, not temporaries.
const std::string kBadPath = WithBinding(R"({"path": "<Mouse>/delta", "action": "Drag"})");
// The path is a valid one here, so the unknown action is the only thing wrong: the map declares
// just "Drag".
const std::string kBadAction =
    WithBinding(R"({"path": "<Touchscreen>/primaryTouch/delta", "action": "Jump"})");
const std::string kBadFlag = WithBinding(
    R"({"path": "<Touchscreen>/primaryTouch/delta", "action": "Drag", "isComposite": 1})");

// Array positions in a path count from 0. With a single vertex only index 0 is valid, so the 1 in
// [0, 0, 1] is reported at /triangles/2 with the range 0 to 0, and the "x" in [1, 0, "x"] at
// /colors/_BaseColor/2.
INSTANTIATE_TEST_SUITE_P(
    EveryKind, BrokenAssets,
    ::testing::Values(
        // Not JSON, or not the right shape at the top, is the same for every kind.
        BrokenAsset{Kind::Material, "{\"shader\": ", "/", "a JSON document"},
        BrokenAsset{Kind::Mesh, "[]", "/", "an object, got an array"},
        BrokenAsset{Kind::Controller, "\"states\"", "/", "an object, got a string"},
        BrokenAsset{Kind::InputActions, "{]", "/", "a JSON document"},
        // Materials.
        BrokenAsset{Kind::Material, R"({"shader": 3})", "/shader", "a string, got an integer"},
        BrokenAsset{Kind::Material, R"({"floats": {"_Cutoff": "half"}})", "/floats/_Cutoff",
                    "a number, got a string"},
        BrokenAsset{Kind::Material, R"({"colors": {"_BaseColor": [1, 0, "x"]}})",
                    "/colors/_BaseColor/2", "a number, got a string"},
        BrokenAsset{Kind::Material, R"({"colors": {"_BaseColor": [1, 0]}})", "/colors/_BaseColor",
                    "3 or 4 numbers, got 2"},
        BrokenAsset{Kind::Material, R"({"textures": {"_Base/Map": "Textures/Gone"}})",
                    "/textures/_Base~1Map", "a texture that loads"},
        BrokenAsset{Kind::Material, R"({"renderQueue": 2000.5})", "/renderQueue", "an integer"},
        // Meshes.
        BrokenAsset{Kind::Mesh, R"({"vertices": [[0, 0, 0]], "triangles": [0, 0, 1]})",
                    "/triangles/2", "a vertex index from 0 to 0, got 1"},
        BrokenAsset{Kind::Mesh, R"({"vertices": [[0, 0]], "triangles": []})", "/vertices/0",
                    "[x, y, z], got an array of 2"},
        BrokenAsset{Kind::Mesh, R"({"vertices": [[0, 0, 0]], "triangles": [0], "uvs": []})", "/uvs",
                    "one of: name, vertices"},
        // Animator controllers and the clips in them.
        BrokenAsset{Kind::Controller, R"({"states": [{"name": "A", "sped": 2}]})", "/states/0/sped",
                    "one of: name, speed"},
        BrokenAsset{Kind::Controller, R"({"states": [{"name": "A"}, {"name": "A"}]})",
                    "/states/1/name", "a name no other state has"},
        BrokenAsset{Kind::Controller,
                    R"({"states": [{"name": "A", "clip": {"curves": [{"property": "localScale",
                        "keys": [{"t": 0, "v": [1, 1]}]}]}}]})",
                    "/states/0/clip/curves/0/keys/0/v", "[x, y, z]"},
        BrokenAsset{Kind::Controller,
                    R"({"states": [{"name": "A", "clip": {"loop": "yes", "curves": []}}]})",
                    "/states/0/clip/loop", "true or false"},
        BrokenAsset{Kind::Controller,
                    R"({"states": [{"name": "A"}], "transitions": [{"to": "A"}]})",
                    "/transitions/0/trigger", "a trigger name"},
        // Input actions.
        BrokenAsset{Kind::InputActions, kBadPath.c_str(), "/maps/0/bindings/0/path",
                    "<Touchscreen>/primaryTouch/"},
        BrokenAsset{Kind::InputActions, kBadAction.c_str(), "/maps/0/bindings/0/action",
                    "the name or id of an action of the map, got \"Jump\""},
        BrokenAsset{Kind::InputActions, kBadFlag.c_str(), "/maps/0/bindings/0/isComposite",
                    "true or false, got an integer"},
        BrokenAsset{Kind::InputActions, R"({"maps": [{"name": "P", "actions": [{"name": "A",
                        "type": "Axis"}]}]})",
                    "/maps/0/actions/0/type", "\"Value\", \"Button\" or \"PassThrough\""}));

}  // namespace
