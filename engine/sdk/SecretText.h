// Keys, ad-unit ids and tokens as the stand-in SDKs show them in logs, files and screens:
// never more than their last four characters.
#pragma once
#include <string>
#include <string_view>

namespace Engine::Sdk {

class SecretText {
public:
    // "...wxyz" for a value of more than four characters, "...xyz" for a shorter one,
    // "(none)" for an empty one.
    static std::string Tail(std::string_view secret);
};

}  // namespace Engine::Sdk
