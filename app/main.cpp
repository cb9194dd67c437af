// dustdash: the game's executable.
#include <cstdio>
#include <cstdlib>
#include <string>

#include <cxxopts.hpp>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

int main(int argc, char** argv) {
    cxxopts::Options options("dustdash", "Dustdash: a one-finger arcade game");
    options.add_options()
        ("headless", "run without a window, sound or GPU")
        ("frames", "run N frames, then exit", cxxopts::value<int>())
        ("fixed-dt", "fixed frame time in seconds", cxxopts::value<double>())
        ("seed", "random seed", cxxopts::value<uint64_t>()->default_value("1"))
        ("h,help", "show this help");
    cxxopts::ParseResult args;
    try {
        args = options.parse(argc, argv);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "dustdash: %s (try --help)\n", e.what());
        return 2;
    }
    if (args.count("help")) {
        std::printf("%s\n", options.help().c_str());
        return 0;
    }
    Engine::RuntimeOptions ro;
    ro.headless = true;
    ro.seed = args["seed"].as<uint64_t>();
    if (args.count("fixed-dt")) ro.fixedFrameTime = args["fixed-dt"].as<double>();
    else ro.fixedFrameTime = 1.0 / 60.0;
    Engine::Runtime runtime(ro);
    const int frames = args.count("frames") ? args["frames"].as<int>() : 600;
    runtime.RunFrames(frames);
    return 0;
}
