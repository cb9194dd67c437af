#include "engine/assets/AssetReader.h"

#include <nlohmann/json.hpp>

#include "engine/assets/JsonText.h"

namespace Engine {

AssetReader::AssetReader(std::string_view file) {
    _context.file = std::string(file);
    _context.strict = true;      // a misspelt key is an error, not a silent default
    _context.logErrors = false;  // the loader logs the one message
    _context.loadAssets = false;
}

bool AssetReader::Parse(std::string_view text, nlohmann::json& doc) {
    std::string error;
    if (JsonText::Parse(text, _context.file, doc, error)) return true;
    // "<file>: not valid JSON at byte 12: …" becomes "<file>: /: expected JSON, …".
    const std::string prefix =
        (_context.file.empty() ? std::string("<text>") : _context.file) + ": ";
    std::string reason = error.rfind(prefix, 0) == 0 ? error.substr(prefix.size()) : error;
    _context.Error("/", "expected a JSON document; " + reason);
    return false;
}

bool AssetReader::ReadText(std::string_view text, const TypeInfo& type, void* out) {
    nlohmann::json doc;
    std::string path;
    return Parse(text, doc) && DecodeValue(type, out, doc, _context, path);
}

std::string AssetReader::Message() const {
    std::string out;
    for (const std::string& m : _context.messages) out += (out.empty() ? "" : "\n") + m;
    return out;
}

}  // namespace Engine
