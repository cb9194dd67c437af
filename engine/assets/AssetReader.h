// Reading an asset file (material, mesh, animation, input actions) into a record through its
// registered fields, the same way scenes and templates are read, so that every error has the
// one form "<file>: <JSON path>: expected …". What the field list cannot say (a key that must
// name a state, an index in range) the reader reports through Error, in the same form.
//
//     AssetReader reader(file);
//     MeshFile data;
//     if (!reader.Read(text, data)) return reader.Fail(error);
//     if (data.vertices.empty()) reader.Error("/vertices", "expected at least one vertex");
#pragma once
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "engine/assets/Reflection.h"

namespace Engine {

class AssetReader {
public:
    explicit AssetReader(std::string_view file);

    // Parses `text` into `out`, or decodes an already parsed document (a part of one, at
    // `path`); false after the errors went to the list.
    template <class Record>
    bool Read(std::string_view text, Record& out) {
        return ReadText(text, TypeOfMember<Record>(), &out);
    }
    template <class Record>
    bool Read(const nlohmann::json& doc, Record& out, std::string path = {}) {
        return DecodeValue(TypeOfMember<Record>(), &out, doc, _context, path);
    }
    bool Parse(std::string_view text, nlohmann::json& doc);

    void Error(std::string_view path, std::string_view message) { _context.Error(path, message); }
    bool ok() const { return _context.messages.empty(); }
    // Every error, one a line.
    std::string Message() const;
    // Puts the errors in `error` and returns null, for the readers' one failure path.
    std::nullptr_t Fail(std::string& error) const {
        error = Message();
        return nullptr;
    }
    const std::string& file() const { return _context.file; }

private:
    bool ReadText(std::string_view text, const TypeInfo& type, void* out);
    DecodeContext _context;
};

}  // namespace Engine
