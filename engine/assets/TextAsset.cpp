// Registers the text-resource loader.
#include "engine/assets/TextAsset.h"

#include "engine/assets/Resources.h"

namespace Engine {

namespace {

// Registers a loader during static initialization that wraps a file's unchanged bytes in a
// TextAsset; it touches only its arguments, hence thread-safe.
const bool s_registered = [] {
    Resources::RegisterLoader<TextAsset>(
        {".txt", ".json"},
        [](const AssetFile& file, std::string&) {
            return std::make_shared<TextAsset>(file.path, file.bytes);
        },
        true);
    return true;
}();

}  // namespace

}  // namespace Engine
