// Record serialisation through the registered field lists.
#include "engine/assets/JsonUtility.h"

#include <nlohmann/json.hpp>

#include "engine/assets/JsonText.h"

namespace Engine {

// Writes and reads a record through its field list alone; `record` must point at the type that
// list was built for.
std::string JsonUtility::ToJson(const std::vector<FieldInfo>& fields, const void* record) {
    nlohmann::ordered_json out;
    EncodeFields(fields, record, out);
    // Bad UTF-8 in a string is replaced, never thrown about.
    return out.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

bool JsonUtility::FromJson(const std::vector<FieldInfo>& fields, void* record,
                           std::string_view text, std::string& error) {
    nlohmann::json doc;
    if (!JsonText::Parse(text, "", doc, error)) return false;
    // `references` stays null, so a record with a reference field is refused.
    DecodeContext context;
    context.strict = false;
    context.logErrors = false;
    context.loadAssets = false;
    std::string path;
    // Some fields may already be written when this fails, which is why the typed FromJson decodes
    // into a copy.
    if (!DecodeFields(fields, record, doc, context, path)) {
        error = context.messages.empty() ? "not a record" : context.messages.front();
        return false;
    }
    return true;
}

}  // namespace Engine
