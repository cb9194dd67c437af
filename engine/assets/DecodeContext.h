// Reading and writing designer fields as JSON: the decode context that collects a file's
// errors ("<file>: <JSON path>: expected …"), and the codecs over a field list.
#pragma once
#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/assets/TypeInfo.h"

namespace Engine {

// A reference met while decoding, resolved once every object of the file exists.
struct PendingRef {
    void* member = nullptr;
    const TypeInfo* type = nullptr;
    std::string id;
    std::string path;  // JSON path, for errors
};

class DecodeContext {
public:
    std::string file;        // named in every error
    bool strict = true;      // unknown fields are errors (asset files) or ignored (saves)
    bool logErrors = true;   // errors go to the log as well as to `messages`
    bool loadAssets = true;  // asset fields load through Resources
    std::vector<PendingRef>* references = nullptr;  // null: reference fields are refused
    std::vector<std::string> messages;
    // Required fields left unset and values their class cannot use as given: reported, but not
    // errors of the file, which still loads.
    std::vector<std::string> unsetRequired;

    int errorCount() const { return static_cast<int>(messages.size()); }
    // "<file>: <path>: <message>"
    void Error(std::string_view path, std::string_view message);
    void UnsetRequired(std::string_view path, std::string_view message);
};

// `path` is the JSON pointer of `value` in its file; it is restored on return.
bool DecodeValue(const TypeInfo& type, void* member, const nlohmann::json& value,
                 DecodeContext& context, std::string& path);
// Decodes the keys of a JSON object into fields; keys listed in `reserved` are skipped.
// Required fields that the object leaves out or sets to null go to `unsetRequired`.
bool DecodeFields(const std::vector<FieldInfo>& fields, void* object, const nlohmann::json& value,
                  DecodeContext& context, std::string& path,
                  std::initializer_list<std::string_view> reserved = {});
void EncodeValue(const TypeInfo& type, const void* member, nlohmann::ordered_json& out);
void EncodeFields(const std::vector<FieldInfo>& fields, const void* object,
                  nlohmann::ordered_json& out);
// Does `value` leave a field unset (null, or an empty reference or path)?
bool IsUnsetValue(const nlohmann::json& value);
// Appends a key or index to a JSON pointer, escaping '~' and '/'.
void AppendPath(std::string& path, std::string_view key);
void AppendPath(std::string& path, size_t index);
// "a number", "a string", ... for messages.
std::string_view JsonTypeName(const nlohmann::json& value);

namespace detail {
// Restores a JSON path's length when a nested value is done.
struct PathScope {
    std::string& path;
    size_t length;
    explicit PathScope(std::string& p) : path(p), length(p.size()) {}
    ~PathScope() { path.resize(length); }
};

}  // namespace detail

}  // namespace Engine
