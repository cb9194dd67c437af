// Plain records to and from compact JSON text (the save files): fields in declared order on
// the way out; on the way in, fields by name, missing ones keep their values, unknown ones
// are ignored.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/Reflection.h"

namespace Engine {

class JsonUtility {
public:
    template <class T>
    static std::string ToJson(const T& record) {
        return ToJson(detail::FieldsOf<T>(), &record);
    }
    // Decodes into `out` (a fresh record, usually); `out` is unchanged when the text is not
    // JSON or a field has the wrong type, and `error` says where.
    template <class T>
    static bool FromJson(std::string_view text, T& out, std::string& error) {
        T copy = out;
        if (!FromJson(detail::FieldsOf<T>(), &copy, text, error)) return false;
        out = std::move(copy);
        return true;
    }

    static std::string ToJson(const std::vector<FieldInfo>& fields, const void* record);
    static bool FromJson(const std::vector<FieldInfo>& fields, void* record, std::string_view text,
                         std::string& error);
};

}  // namespace Engine
