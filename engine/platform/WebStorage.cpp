// Web build only: the call into the page's storage copy (web/pre.js).
#ifdef __EMSCRIPTEN__
#include "engine/platform/WebStorage.h"

#include <emscripten/emscripten.h>

namespace Engine::WebStorage {

void Persist() {
    EM_ASM({
        if (Module.dustdashPersist) Module.dustdashPersist();
    });
}

}  // namespace Engine::WebStorage
#endif
