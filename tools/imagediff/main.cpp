// dustdash_imagediff: how far two screenshots are apart.
//
//   dustdash_imagediff BEFORE.png AFTER.png [--tolerance N] [--allow PERCENT] [--diff OUT.png]
//
// Prints the largest and the mean channel difference and how many pixels differ by more
// than N of 255 (default 8) in some channel; with --diff, writes those pixels marked over
// the dimmed first picture. Exits 0 when at most PERCENT (default 0.5) of the pixels are over
// the tolerance, 1 when more are or the sizes differ, 2 on a bad file or option.
#include <cstdio>
#include <cstdlib>
#include <string>

#include <stb_image.h>
#include <stb_image_write.h>

#include "tools/imagediff/ImageDiff.h"

using Dustdash::Tools::CompareImages;
using Dustdash::Tools::Image;

namespace {

int Usage(const std::string& problem) {
    std::fprintf(stderr,
                 "dustdash_imagediff: %s\nusage: dustdash_imagediff BEFORE.png AFTER.png "
                 "[--tolerance N] [--allow PERCENT] [--diff OUT.png]\n",
                 problem.c_str());
    return 2;
}

bool Load(const char* path, Image& out) {
    int channels = 0;
    stbi_uc* pixels = stbi_load(path, &out.width, &out.height, &channels, 4);
    if (!pixels) {
        std::fprintf(stderr, "dustdash_imagediff: %s: not a readable image (%s)\n", path,
                     stbi_failure_reason());
        return false;
    }
    out.rgba.assign(pixels, pixels + static_cast<size_t>(out.width) * out.height * 4);
    stbi_image_free(pixels);
    return true;
}

bool Number(const char* text, double lo, double hi, double& out) {
    char* end = nullptr;
    out = std::strtod(text, &end);
    return end != text && *end == '\0' && out >= lo && out <= hi;
}

}  // namespace

int main(int argc, char** argv) {
    const char* files[2] = {nullptr, nullptr};
    int fileCount = 0;
    double tolerance = 8, allow = 0.5;
    std::string diffPath;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--tolerance" || arg == "--allow" || arg == "--diff") {
            if (i + 1 >= argc) return Usage(arg + " wants a value");
            const char* value = argv[++i];
            if (arg == "--diff") {
                diffPath = value;
            } else if (arg == "--tolerance" ? !Number(value, 0, 255, tolerance)
                                            : !Number(value, 0, 100, allow)) {
                return Usage(arg + (arg == "--tolerance" ? " wants a number from 0 to 255"
                                                         : " wants a percentage from 0 to 100"));
            }
        } else if (fileCount < 2 && !arg.starts_with("--")) {
            files[fileCount++] = argv[i];
        } else {
            return Usage("unexpected argument '" + arg + "'");
        }
    }
    if (fileCount != 2) return Usage("two PNG files to compare");
    Image a, b;
    if (!Load(files[0], a) || !Load(files[1], b)) return 2;
    Image marked;
    const auto d =
        CompareImages(a, b, static_cast<int>(tolerance), diffPath.empty() ? nullptr : &marked);
    if (!d.sameSize) {
        std::printf("sizes differ: %dx%d against %dx%d\n", a.width, a.height, b.width, b.height);
        return 1;
    }
    std::printf(
        "max channel difference %3d, mean %.4f, %lld of %lld pixels (%.3f %%) off by more than "
        "%d\n",
        d.maxChannel, d.meanChannel, d.over, d.pixels, d.overPercent(),
        static_cast<int>(tolerance));
    if (!diffPath.empty() && !stbi_write_png(diffPath.c_str(), marked.width, marked.height, 4,
                                             marked.rgba.data(), marked.width * 4)) {
        std::fprintf(stderr, "dustdash_imagediff: %s: cannot write the picture\n",
                     diffPath.c_str());
        return 2;
    }
    return d.overPercent() <= allow ? 0 : 1;
}
