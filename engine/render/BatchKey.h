// Which draws may go to the GPU in one call: those of one shader variant whose materials set
// the same properties, the main colour ("_BaseColor") aside, which instanced draws take per
// instance. A renderer that owns a copy of a material only to tint it still batches with the
// renderers of the original.
#pragma once
#include <cstdint>

namespace Engine {

class Material;

class BatchKey {
public:
    // Equal for materials Alike calls alike (kept with the material while it is unchanged).
    static uint64_t Hash(const Material& m);
    // The same render queue and the same properties but for the main colour (shader and
    // keywords are the caller's to compare: they pick the program).
    static bool Alike(const Material& a, const Material& b);
};

}  // namespace Engine
