// The least a rendered start can cost on this driver: an SDL window with an OpenGL ES 3.0
// context as the game asks for it, one cleared frame on screen, then gone. bench_startup starts
// it beside the game, so what the driver itself costs (loading its compiler, its memory) is not
// counted as the game's.
//
//   bench_bare_window [--window WxH] [--report FILE]
//   --report FILE: writes {"startup": {"windowMs", "firstFrameMs", "firstFrameClock",
//     "peakResidentMB"}} as the game's --report does, for bench_startup to read
#include <sys/resource.h>

#include <SDL.h>
#include <GLES3/gl3.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    int width = 540, height = 960;
    const char* report = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--window") == 0 && i + 1 < argc) {
            if (std::sscanf(argv[++i], "%dx%d", &width, &height) != 2 || width <= 0 ||
                height <= 0) {
                std::fprintf(stderr, "bench_bare_window: --window: expected WxH, got %s\n",
                             argv[i]);
                return 2;
            }
        } else if (std::strcmp(argv[i], "--report") == 0 && i + 1 < argc) {
            report = argv[++i];
        } else {
            std::fprintf(stderr, "bench_bare_window: unknown option %s\n", argv[i]);
            return 2;
        }
    }
    const auto since = [&] {
        return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    };
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "bench_bare_window: no video (%s)\n", SDL_GetError());
        return 1;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_Window* window =
        SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                         SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_SHOWN);
    SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
    if (!context) {
        std::fprintf(stderr, "bench_bare_window: no OpenGL ES 3.0 window (%s)\n", SDL_GetError());
        SDL_Quit();
        return 1;
    }
    SDL_GL_SetSwapInterval(0);
    const double windowMs = since();
    glViewport(0, 0, width, height);
    glClearColor(0.3f, 0.58f, 0.92f, 1.f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    SDL_GL_SwapWindow(window);
    glFinish();
    const double firstFrameMs = since();
    const double firstFrameClock =
        std::chrono::duration<double>(Clock::now().time_since_epoch()).count();
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_Quit();
    if (report) {
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        FILE* out = std::fopen(report, "w");
        if (!out) {
            std::fprintf(stderr, "bench_bare_window: --report: can't write %s\n", report);
            return 1;
        }
        std::fprintf(out,
                     "{\"startup\": {\"windowMs\": %.3f, \"sceneMs\": %.3f, \"firstFrameMs\": "
                     "%.3f, \"firstFrameClock\": %.9f, \"peakResidentMB\": %.2f}}\n",
                     windowMs, windowMs, firstFrameMs, firstFrameClock,
                     static_cast<double>(usage.ru_maxrss) / 1024.0);
        std::fclose(out);
    }
    return 0;
}
