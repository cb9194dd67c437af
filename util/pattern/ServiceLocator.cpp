// Each runtime's service registry.
#include "util/pattern/ServiceLocator.h"

#include "engine/core/Runtime.h"

namespace Dustdash::Util::Pattern {

// Register passes true, so the first registration makes the map; Resolve and Reset pass false and
// never create one.
ServiceLocator::Map* ServiceLocator::Services(bool make) {
    if (make) {
        Engine::Runtime* runtime = Engine::Runtime::Get();
        if (!runtime) return nullptr;
        std::unique_ptr<Map>& map = runtime->Slot<Map>();
        if (!map) map = std::make_unique<Map>();
        return map.get();
    }
    return Engine::Runtime::CurrentSlot<Map>();
}

void ServiceLocator::Reset() {
    // Empties the map but leaves it in its slot; the services themselves are not deleted.
    if (Map* map = Services(false)) map->clear();
}

}  // namespace Dustdash::Util::Pattern
