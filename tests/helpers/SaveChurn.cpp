// save_churn DATA_DIR: the game's scene running headless, with the saved record advanced
// and written through the game's own save path on every frame, as the end of a level does.
// Each save that returned is acknowledged on stdout ("saved LEVEL MONEY"), so a process
// that kills this one knows which records were surely written.
#include <cstdio>

#include "engine/assets/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "game/model/GameData.h"
#include "game/flow/GameScenes.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: save_churn DATA_DIR\n");
        return 2;
    }
    Engine::Log::SetVerbose(false);
    Engine::Application::SetAssetsRoot(DUSTDASH_SOURCE_ASSETS);
    Engine::Application::SetPersistentDataPath(argv[1]);
    Engine::RuntimeOptions options;
    options.headless = true;
    options.fixedFrameTime = 1.0 / 60.0;
    Engine::Runtime runtime(options);
    if (!Dustdash::GameScenes::LoadFirst()) return 1;
    while (true) {
        runtime.Tick();
        Dustdash::Data::GameData& record = Dustdash::Data::GameData::Instance();
        ++record.level;
        record.money += 7;
        std::string error;
        if (!record.Save(&error)) {
            std::fprintf(stderr, "save_churn: %s\n", error.c_str());
            return 1;
        }
        std::printf("saved %d %d\n", record.level, record.money);
        std::fflush(stdout);
    }
}
