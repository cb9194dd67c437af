/*
 * Shortens a secret to its last four characters behind an ellipsis, so "abcdefgh" becomes
 * "...efgh".
 */
#include "engine/sdk/SecretText.h"

namespace Engine::Sdk {

std::string SecretText::Tail(std::string_view secret) {
    if (secret.empty()) return "(none)";
    const size_t keep = secret.size() < 4 ? secret.size() : 4;
    std::string out = "...";
    out.append(secret.substr(secret.size() - keep));
    return out;
}

}  // namespace Engine::Sdk
