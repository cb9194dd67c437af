// The baked font atlas beside the game's font: any bytes are an atlas that the font can use,
// or an error that says which field is wrong. The checksum is made to match once, so that the
// fields behind it are reached, and an atlas of the font's own glyphs is handed to the font.
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "FuzzTarget.h"
#include "engine/assets/Application.h"
#include "engine/assets/Resources.h"
#include "engine/render/Font.h"
#include "engine/render/FontAtlas.h"

namespace {

struct RealFont {
    std::vector<uint8_t> ttf;
    Engine::FontAtlas atlas;
};

const RealFont& Real() {
    static const RealFont real = [] {
        RealFont r;
        std::string bytes, error;
        const std::string fonts = Engine::Application::assetsRoot() + "/Fonts/DejaVuSans-Bold";
        if (!Engine::Resources::ReadFile(fonts + ".ttf", bytes, error)) std::abort();
        r.ttf.assign(bytes.begin(), bytes.end());
        if (!Engine::Resources::ReadFile(fonts + Engine::FontAtlas::kExtension, bytes, error) ||
            !Engine::FontAtlas::Parse(bytes, "real", r.atlas, error))
            std::abort();
        return r;
    }();
    return real;
}

bool Parse(std::string_view bytes, Engine::FontAtlas& atlas) {
    std::string error;
    if (Engine::FontAtlas::Parse(bytes, "fuzz.atlas", atlas, error)) {
        // What parses is what the baker writes.
        if (atlas.Serialize() != bytes) std::abort();
        return true;
    }
    if (error.empty()) std::abort();
    return false;
}

}  // namespace

DD_FUZZ_TARGET(FontAtlas) {
    const RealFont& real = Real();
    Engine::FontAtlas atlas;
    bool parsed = Parse(input, atlas);
    if (!parsed && input.size() >= 8) {
        std::string fixed(input);
        Engine::FontAtlas::Hash checksum;
        checksum.Add(fixed.data(), fixed.size() - 8);
        for (int i = 0; i < 8; ++i)
            fixed[fixed.size() - 8 + i] = static_cast<char>((checksum.value >> (8 * i)) & 0xFF);
        parsed = Parse(fixed, atlas);
    }
    if (!parsed || atlas.boxes.size() != real.atlas.boxes.size()) return;
    // The font's own glyphs and fingerprint, the fuzzed boxes and field.
    atlas.fingerprint = real.atlas.fingerprint;
    for (size_t i = 0; i < atlas.boxes.size(); ++i)
        atlas.boxes[i].codepoint = real.atlas.boxes[i].codepoint;
    std::string error;
    auto font = Engine::Font::FromTtf(real.ttf, "fuzz.ttf", error, Engine::Font::kLoadPixels,
                                      &atlas, "fuzz.atlas");
    if (!font) std::abort();
}
