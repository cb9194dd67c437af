// GPU objects whose CPU owners went away; the renderer deletes them on its thread with its
// context current. Handles of an older context (generation) are simply forgotten.
#pragma once
#include <vector>

namespace Engine {

class GpuGarbage {
public:
    static unsigned generation() { return s_generation; }
    // A new GL context: every handle made before it is void.
    static void NewGeneration() {
        ++s_generation;
        buffers().clear();
        vertexArrays().clear();
        textures().clear();
    }
    static void Buffer(unsigned id, unsigned gen) {
        if (id && gen == s_generation) buffers().push_back(id);
    }
    static void VertexArray(unsigned id, unsigned gen) {
        if (id && gen == s_generation) vertexArrays().push_back(id);
    }
    static void Texture(unsigned id, unsigned gen) {
        if (id && gen == s_generation) textures().push_back(id);
    }
    static std::vector<unsigned>& buffers() {
        static std::vector<unsigned> v;
        return v;
    }
    static std::vector<unsigned>& vertexArrays() {
        static std::vector<unsigned> v;
        return v;
    }
    static std::vector<unsigned>& textures() {
        static std::vector<unsigned> v;
        return v;
    }

private:
    static inline unsigned s_generation = 1;
};

}  // namespace Engine
