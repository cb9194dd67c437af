// Bakes a font's distance-field atlas into the file the game reads beside the font, so that
// start-up does not draw it:
//
//     build/release/dustdash_fontbake assets/Fonts/DejaVuSans-Bold.ttf
//
// writes assets/Fonts/DejaVuSans-Bold.atlas (or the path given second). The output is
// committed; run this again after changing the font, its charset or how the atlas is drawn
// (a stale atlas is not used: the game logs it and draws the atlas itself). `--check` only
// says whether the baked file beside the font is up to date (exit 1 when not).
#include <cstdio>
#include <string>
#include <vector>

#include "engine/platform/FileSystem.h"
#include "engine/render/Font.h"
#include "engine/render/FontAtlas.h"

namespace {

constexpr size_t kMaxFontBytes = 64u << 20;

std::string BesideFont(const std::string& ttf) {
    const size_t dot = ttf.rfind('.');
    const size_t slash = ttf.rfind('/');
    const bool hasExtension =
        dot != std::string::npos && (slash == std::string::npos || dot > slash);
    return (hasExtension ? ttf.substr(0, dot) : ttf) + Engine::FontAtlas::kExtension;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    const bool check = !args.empty() && args[0] == "--check";
    if (check) args.erase(args.begin());
    if (args.empty() || args.size() > 2) {
        std::fprintf(stderr, "usage: dustdash_fontbake [--check] FONT.ttf [OUT.atlas]\n");
        return 2;
    }
    const std::string ttfPath = args[0];
    const std::string outPath = args.size() > 1 ? args[1] : BesideFont(ttfPath);
    std::string ttfBytes, error;
    if (!Engine::FileSystem::ReadFile(ttfPath, kMaxFontBytes, ttfBytes, error)) {
        std::fprintf(stderr, "dustdash_fontbake: %s\n", error.c_str());
        return 1;
    }
    Engine::FontAtlas atlas;
    if (!Engine::Font::DrawAtlas(std::vector<uint8_t>(ttfBytes.begin(), ttfBytes.end()), ttfPath,
                                 Engine::Font::kLoadPixels, atlas, error)) {
        std::fprintf(stderr, "dustdash_fontbake: %s\n", error.c_str());
        return 1;
    }
    const std::string bytes = atlas.Serialize();
    if (check) {
        std::string existing, ignored;
        const bool same =
            Engine::FileSystem::ReadFile(outPath, 2 * bytes.size() + 1, existing, ignored) &&
            existing == bytes;
        std::printf("%s: %s\n", outPath.c_str(), same ? "up to date" : "stale or missing");
        return same ? 0 : 1;
    }
    if (!Engine::FileSystem::WriteFileAtomically(outPath, bytes, error)) {
        std::fprintf(stderr, "dustdash_fontbake: %s\n", error.c_str());
        return 1;
    }
    std::printf("%s: %dx%d field, %zu glyphs, %zu bytes\n", outPath.c_str(), atlas.width,
                atlas.height, atlas.boxes.size(), bytes.size());
    return 0;
}
