// The mesh a graphic hands to the UI renderer: coloured, textured vertices in the
// graphic's local space, and triangles over them.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"

namespace Engine {

struct UIVertex {
    Vector3 position{0.f};
    Color color{1.f};
    Vector2 uv{0.f};
};

class VertexHelper {
public:
    void Clear() {
        _vertices.clear();
        _indices.clear();
    }
    int currentVertCount() const { return static_cast<int>(_vertices.size()); }
    int currentIndexCount() const { return static_cast<int>(_indices.size()); }

    void AddVert(const Vector3& position, const Color& color, const Vector2& uv) {
        _vertices.push_back({position, color, uv});
    }
    void AddVert(const UIVertex& v) { _vertices.push_back(v); }
    void AddTriangle(uint32_t a, uint32_t b, uint32_t c) {
        _indices.push_back(a);
        _indices.push_back(b);
        _indices.push_back(c);
    }
    // A quad from corner min to corner max (uv the same way), two triangles.
    void AddQuad(const Vector2& min, const Vector2& max, const Color& color, const Vector2& uvMin,
                 const Vector2& uvMax) {
        const auto base = static_cast<uint32_t>(_vertices.size());
        AddVert({min.x, min.y, 0.f}, color, {uvMin.x, uvMin.y});
        AddVert({min.x, max.y, 0.f}, color, {uvMin.x, uvMax.y});
        AddVert({max.x, max.y, 0.f}, color, {uvMax.x, uvMax.y});
        AddVert({max.x, min.y, 0.f}, color, {uvMax.x, uvMin.y});
        AddTriangle(base, base + 1, base + 2);
        AddTriangle(base + 2, base + 3, base);
    }

    const std::vector<UIVertex>& vertices() const { return _vertices; }
    const std::vector<uint32_t>& indices() const { return _indices; }

private:
    std::vector<UIVertex> _vertices;
    std::vector<uint32_t> _indices;
};

}  // namespace Engine
