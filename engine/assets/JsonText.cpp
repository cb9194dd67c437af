// JSON parsing with size and depth caps.
#include "engine/assets/JsonText.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

namespace Engine {

namespace {

// Turns text into a JSON document or a one-line error without throwing. Both Parse overloads go
// through ParseAny, which checks the size, then NUL bytes, then nesting with Depth, and only then
// runs the library's parser. `out` keeps its old value when one of those checks fails and becomes
// null when the parser fails.
template <class Json>
bool ParseAny(std::string_view text, std::string_view file, Json& out, std::string& error) {
    const std::string_view name = file.empty() ? std::string_view("<text>") : file;
    if (text.size() > JsonText::maxBytes) {
        error = fmt::format("{}: the file is larger than {} MB", name, JsonText::maxBytes >> 20);
        return false;
    }
    // The parser takes a NUL byte for the end of the text, and would read what comes before
    // it as the whole file.
    if (const size_t nul = text.find('\0'); nul != std::string_view::npos) {
        // `nul` counts from 0 and the message from 1: a NUL as the first character is reported at
        // byte 1.
        error = fmt::format("{}: not valid JSON at byte {}: a NUL byte", name, nul + 1);
        return false;
    }
    // 64 levels pass and 65 are refused. ParseNode in Prefab.cpp recurses for nested children, so
    // the cap also bounds its stack.
    if (JsonText::Depth(text, JsonText::maxDepth) > JsonText::maxDepth) {
        error = fmt::format("{}: nested deeper than {} levels", name, JsonText::maxDepth);
        return false;
    }
    // The last argument turns exceptions off: a syntax error comes back as a discarded value.
    out = Json::parse(text.begin(), text.end(), nullptr, false);
    if (out.is_discarded()) {
        // Parse again through the SAX interface, only to say where it broke.
        struct Where : nlohmann::json_sax<Json> {
            std::string message;
            bool null() override { return true; }
            bool boolean(bool) override { return true; }
            bool number_integer(typename Json::number_integer_t) override { return true; }
            bool number_unsigned(typename Json::number_unsigned_t) override { return true; }
            bool number_float(typename Json::number_float_t,
                              const typename Json::string_t&) override {
                return true;
            }
            bool string(typename Json::string_t&) override { return true; }
            bool binary(typename Json::binary_t&) override { return true; }
            bool start_object(std::size_t) override { return true; }
            bool key(typename Json::string_t&) override { return true; }
            bool end_object() override { return true; }
            bool start_array(std::size_t) override { return true; }
            bool end_array() override { return true; }
            // The other handlers return true to keep reading; this one keeps the message and
            // returns false to stop.
            bool parse_error(std::size_t position, const std::string&,
                             const nlohmann::detail::exception& e) override {
                message = fmt::format("not valid JSON at byte {}: {}", position, e.what());
                return false;
            }
        } where;
        Json::sax_parse(text.begin(), text.end(), &where);
        error =
            fmt::format("{}: {}", name, where.message.empty() ? "not valid JSON" : where.message);
        out = Json();
        return false;
    }
    return true;
}

}  // namespace

// Brackets inside strings don't count: {"a[":[1]} has depth 2. The text need not be valid JSON,
// since the parser judges that afterwards.
int JsonText::Depth(std::string_view text, int limit) {
    int depth = 0, deepest = 0;
    bool inString = false, escaped = false;
    for (char c : text) {
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > deepest) deepest = depth;
            // Past the limit the result is limit + 1, not the true depth.
            if (deepest > limit) return deepest;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return deepest;
}

bool JsonText::Parse(std::string_view text, std::string_view file, nlohmann::json& out,
                     std::string& error) {
    return ParseAny(text, file, out, error);
}

bool JsonText::Parse(std::string_view text, std::string_view file, nlohmann::ordered_json& out,
                     std::string& error) {
    return ParseAny(text, file, out, error);
}

}  // namespace Engine
