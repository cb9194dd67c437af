// Fuzz targets: one function per loader that takes any bytes and must neither crash nor
// trip a sanitizer. The same targets run under libFuzzer (./run fuzz) and, over the seed
// corpus and every crasher ever found, as ordinary tests (ReplayTest.cpp).
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace Fuzz {

struct Target {
    const char* name;  // also the folder of its corpus and crashers
    void (*run)(std::string_view input);
};

std::vector<Target>& Targets();
bool Add(const char* name, void (*run)(std::string_view input));
// Once per process: quiet log, the game's resources, a scratch data folder.
void Setup();

// A resources root of the target's own, in place of the game's while it lives: the input goes
// into a file there, to be loaded as the game loads its files (through Resources, with its
// loaders, stand-ins and caches). Everything loaded is dropped when it goes.
class ScratchAssets {
public:
    ScratchAssets();
    ~ScratchAssets();
    ScratchAssets(const ScratchAssets&) = delete;
    ScratchAssets& operator=(const ScratchAssets&) = delete;
    // Writes `bytes` to `file` below the root ("Meshes/Fuzz.json"), folders made on the way.
    void Write(const std::string& file, std::string_view bytes) const;
    const std::string& root() const { return _root; }

private:
    std::string _root, _previous;
};

}  // namespace Fuzz

#define DD_FUZZ_TARGET(name)                                   \
    static void FuzzBody_##name(std::string_view input);       \
    [[maybe_unused]] static const bool fuzzRegistered_##name = \
        ::Fuzz::Add(#name, &FuzzBody_##name);                  \
    static void FuzzBody_##name(std::string_view input)
