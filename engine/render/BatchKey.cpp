// Material likeness for batching: a hash of everything but the main colour, and the exact test.
#include "engine/render/BatchKey.h"

#include <cstring>

#include "engine/render/Material.h"

namespace Engine {

namespace {

uint32_t FloatBits(float f) {
    uint32_t u;
    std::memcpy(&u, &f, sizeof u);  // std::bit_cast is missing from the web build's library
    return u;
}

uint64_t Mix(uint64_t h) {
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdull;
    h ^= h >> 33;
    h *= 0xc4ceb9fe1a85ec53ull;
    h ^= h >> 33;
    return h;
}

uint64_t PropertyHash(const Material::Property& p) {
    uint64_t h = Mix(static_cast<uint64_t>(p.id) * 31 + static_cast<uint64_t>(p.type));
    for (int i = 0; i < 4; ++i) h = Mix(h ^ FloatBits(p.value[i]));
    return Mix(h ^ reinterpret_cast<uintptr_t>(p.texture.get()));
}

bool SameProperty(const Material::Property& a, const Material::Property& b) {
    return a.type == b.type && a.value == b.value && a.texture == b.texture;
}

}  // namespace

uint64_t BatchKey::Hash(const Material& m) {
    auto& cache = m.renderCache;
    if (cache.batchVersion == m.version()) return cache.batchHash;
    // Summed, so the order the properties were set in does not count.
    uint64_t h = Mix(static_cast<uint64_t>(m.renderQueue()) + 0x9e3779b97f4a7c15ull);
    const int colour = Material::BaseColorID();
    for (const Material::Property& p : m.properties())
        if (p.id != colour) h += PropertyHash(p);
    cache.batchVersion = m.version();
    cache.batchHash = h;
    return h;
}

bool BatchKey::Alike(const Material& a, const Material& b) {
    if (&a == &b) return true;
    if (a.renderQueue() != b.renderQueue()) return false;
    const int colour = Material::BaseColorID();
    size_t count = 0;
    for (const Material::Property& p : a.properties()) {
        if (p.id == colour) continue;
        ++count;
        const Material::Property* q = nullptr;
        for (const Material::Property& r : b.properties())
            if (r.id == p.id) q = &r;
        if (!q || !SameProperty(p, *q)) return false;
    }
    for (const Material::Property& p : b.properties())
        if (p.id != colour) --count;
    return count == 0;
}

}  // namespace Engine
