// Parsing of the game's JSON files without exceptions, with caps on size and nesting so a
// broken or hostile file is an ordinary error.
#pragma once
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace Engine {

class JsonText {
public:
    static constexpr size_t maxBytes = 16u << 20;
    static constexpr int maxDepth = 64;

    // False with "<file>: <reason>" in `error` when the text is too big, too deep or not JSON.
    static bool Parse(std::string_view text, std::string_view file, nlohmann::json& out,
                      std::string& error);
    static bool Parse(std::string_view text, std::string_view file, nlohmann::ordered_json& out,
                      std::string& error);
    // The deepest nesting of arrays and objects, stopping once it passes `limit`.
    static int Depth(std::string_view text, int limit);
};

}  // namespace Engine
