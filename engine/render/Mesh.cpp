// Mesh bounds, the procedural primitives and the mesh file format.
#include "engine/render/Mesh.h"

#include <cmath>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/assets/AssetReader.h"
#include "engine/render/GpuGarbage.h"

namespace Engine {

namespace {

// Builds, checks and loads triangle meshes on the CPU. Each primitive lays out its vertices with
// AddGrid, the cylinder with AddCap as well, and then goes through Finish, which orders the
// triangles and raises the version. FromJson takes the arrays from a file instead, refuses ones
// that do not fit together and fills in absent normals and uv. The version counter links the data
// to what is derived from it: bounds() caches its box against it, so code that edits the arrays
// has to call MarkChanged afterwards.
constexpr float kPi = 3.14159265358979323846f;

// Front faces wind clockwise as seen from the front (so cross(b-a, c-a) is the outward
// normal). Generators only have to get the normals right; this orders each triangle.
void FixWinding(Mesh& m) {
    // Adding 2 to t, rather than taking 2 from size(), keeps an empty list from wrapping around
    // and leaves out an incomplete last triangle.
    for (size_t t = 0; t + 2 < m.triangles.size(); t += 3) {
        const uint32_t a = m.triangles[t], b = m.triangles[t + 1], c = m.triangles[t + 2];
        const Vector3 n = glm::cross(m.vertices[b] - m.vertices[a], m.vertices[c] - m.vertices[a]);
        // With three normals of (0, 1, 0) the sum is (0, 3, 0), so a cross product of (0, -1, 0)
        // gives -3 and the last two corners swap. Collapsed triangles, as at the poles of a
        // sphere, give about 0, and their order does not matter.
        if (glm::dot(n, m.normals[a] + m.normals[b] + m.normals[c]) < 0)
            std::swap(m.triangles[t + 1], m.triangles[t + 2]);
    }
}

// Needs one normal per vertex and indices in range, because FixWinding looks both up unchecked.
std::shared_ptr<Mesh> Finish(std::shared_ptr<Mesh> m, const char* name) {
    m->name = name;
    FixWinding(*m);
    m->MarkChanged();
    return m;
}

// A grid of (cols + 1) x (rows + 1) vertices made by `at(u, v, pos, normal)`, as quads.
template <class F>
void AddGrid(Mesh& m, int cols, int rows, F&& at) {
    // Indices start after the vertices already present, so a shape can be put together from
    // several grids, as the cube is from six.
    const auto base = static_cast<uint32_t>(m.vertices.size());
    for (int r = 0; r <= rows; ++r)
        for (int c = 0; c <= cols; ++c) {
            // Both counts must be at least 1 or this divides by zero. The last column reaches u =
            // 1, so on a closed shape it lies on top of the first with its own uv, and the texture
            // does not run backwards across the seam.
            const float u = static_cast<float>(c) / cols, v = static_cast<float>(r) / rows;
            Vector3 p, n;
            at(u, v, p, n);
            m.vertices.push_back(p);
            m.normals.push_back(n);
            m.uv.emplace_back(u, v);
        }
    const auto stride = static_cast<uint32_t>(cols + 1);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            // With cols = 2 the stride is 3, so in a first grid the cell at r = 1, c = 0 starts at
            // i = 3 and gives the triangles {3, 6, 4} and {4, 6, 7}.
            const uint32_t i = base + static_cast<uint32_t>(r) * stride + static_cast<uint32_t>(c);
            m.triangles.insert(m.triangles.end(),
                               {i, i + stride, i + 1, i + 1, i + stride, i + stride + 1});
        }
}

// A flat disc cap of a cylinder at height y facing `ny` (+1 up, -1 down).
void AddCap(Mesh& m, int segments, float y, float ny) {
    // The cap has its own rim vertices instead of sharing those of the side, whose normals point
    // outward; this keeps the edge sharp.
    const auto centre = static_cast<uint32_t>(m.vertices.size());
    m.vertices.emplace_back(0.f, y, 0.f);
    m.normals.emplace_back(0.f, ny, 0.f);
    m.uv.emplace_back(0.5f, 0.5f);
    for (int s = 0; s <= segments; ++s) {
        const float a = 2.f * kPi * s / segments;
        const float x = std::sin(a), z = std::cos(a);
        m.vertices.emplace_back(0.5f * x, y, 0.5f * z);
        m.normals.emplace_back(0.f, ny, 0.f);
        m.uv.emplace_back(0.5f + 0.5f * x, 0.5f + 0.5f * z);
        // Rim vertex s sits at centre + 1 + s, so this joins the previous rim vertex to the one
        // just added. Both caps use the same order, and FixWinding later turns the triangles of
        // the lower one.
        if (s > 0) m.triangles.insert(m.triangles.end(), {centre, centre + s, centre + s + 1});
    }
}

}  // namespace

// The GPU handle and the cached box keep their initial values, so the copy never shares buffers
// that both destructors would give up.
Mesh::Mesh(const Mesh& o)
    : name(o.name),
      vertices(o.vertices),
      normals(o.normals),
      uv(o.uv),
      triangles(o.triangles),
      version(o.version) {}

Mesh& Mesh::operator=(const Mesh& o) {
    if (this == &o) return *this;
    name = o.name;
    vertices = o.vertices;
    normals = o.normals;
    uv = o.uv;
    triangles = o.triangles;
    // Raises this mesh's own version instead of taking the other's. If both stood at 3 with equal
    // vertex counts, a copied 3 would make bounds() return the box of the old vertices.
    MarkChanged();
    return *this;
}

// Both vertex arrays use the same vertex and index buffers, so each buffer is handed over just
// once. The generation goes along to tell which GL context the names belong to.
Mesh::~Mesh() {
    GpuGarbage::VertexArray(gpu.vao, gpu.generation);
    GpuGarbage::VertexArray(gpu.instanceVao, gpu.generation);
    GpuGarbage::Buffer(gpu.vbo, gpu.generation);
    GpuGarbage::Buffer(gpu.ibo, gpu.generation);
}

const Bounds& Mesh::bounds() const {
    // The count also catches vertices added or removed without MarkChanged. Vertices moved in
    // place without it keep the old box.
    if (_boundsVersion == version && _boundsCount == vertices.size()) return _bounds;
    _boundsVersion = version;
    _boundsCount = vertices.size();
    if (vertices.empty()) {
        // Without this case vertices[0] below would read past the end of an empty array.
        _bounds = Bounds{};
        return _bounds;
    }
    Vector3 lo = vertices[0], hi = vertices[0];
    for (const Vector3& v : vertices) {
        lo = glm::min(lo, v);
        hi = glm::max(hi, v);
    }
    _bounds = Bounds::FromMinMax(lo, hi);
    return _bounds;
}

// Vertices that share an index get a blended normal, while duplicates at the same place stay
// separate and keep a hard edge.
void Mesh::RecalculateNormals() {
    normals.assign(vertices.size(), Vector3(0.f));
    for (size_t t = 0; t + 2 < triangles.size(); t += 3) {
        const uint32_t a = triangles[t], b = triangles[t + 1], c = triangles[t + 2];
        if (a >= vertices.size() || b >= vertices.size() || c >= vertices.size()) continue;
        // Left at its full length, which is twice the triangle's area, so large faces weigh more:
        // legs of 2 and 2 give 4, legs of 1 and 1 give 1.
        const Vector3 n = glm::cross(vertices[b] - vertices[a], vertices[c] - vertices[a]);
        normals[a] += n;
        normals[b] += n;
        normals[c] += n;
    }
    for (Vector3& n : normals) {
        const float l = glm::length(n);
        // Vertices without a usable triangle, or whose faces cancel out, point up instead of
        // dividing by a length near zero.
        n = l > 1e-12f ? n / l : Vector3(0, 1, 0);
    }
    MarkChanged();
}

// Reports the first problem found. Empty normals or uv pass as absent, but a partly filled array
// does not.
std::string Mesh::Validate() const {
    if (triangles.size() % 3 != 0) return "triangles: the index count is not a multiple of 3";
    if (!normals.empty() && normals.size() != vertices.size())
        return fmt::format("normals: {} normals for {} vertices", normals.size(), vertices.size());
    if (!uv.empty() && uv.size() != vertices.size())
        return fmt::format("uv: {} coordinates for {} vertices", uv.size(), vertices.size());
    for (size_t i = 0; i < triangles.size(); ++i)
        if (triangles[i] >= vertices.size())
            return fmt::format("triangles[{}]: index {} is out of range (there are {} vertices)", i,
                               triangles[i], vertices.size());
    return {};
}

std::shared_ptr<Mesh> Mesh::CreateCube() {
    auto m = std::make_shared<Mesh>();
    const Vector3 axes[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (const Vector3& n : axes) {
        // Two axes spanning the face, chosen so that u runs left to right seen from outside.
        const Vector3 up = std::abs(n.y) > 0.5f ? Vector3(0, 0, 1) : Vector3(0, 1, 0);
        // The up axis changes for the top and bottom faces because the cross product of parallel
        // vectors is zero. For n = (1, 0, 0) this gives (0, 0, -1), so the face starts at (0.5,
        // -0.5, 0.5).
        const Vector3 right = glm::cross(up, n);
        AddGrid(*m, 1, 1, [&](float u, float v, Vector3& p, Vector3& nn) {
            p = n * 0.5f + right * (u - 0.5f) + up * (v - 0.5f);
            nn = n;
        });
    }
    return Finish(m, "Cube");
}

std::shared_ptr<Mesh> Mesh::CreateSphere(int segments, int rings) {
    auto m = std::make_shared<Mesh>();
    segments = std::max(segments, 3);
    // With a single ring both rows would be poles and the sphere would have no surface.
    rings = std::max(rings, 2);
    AddGrid(*m, segments, rings, [](float u, float v, Vector3& p, Vector3& n) {
        // Latitude runs from the bottom pole at v = 0 to the top at v = 1. Each pole is a whole
        // row of vertices at one point, each with its own u.
        const float lat = (v - 0.5f) * kPi, lon = u * 2.f * kPi;
        n = Vector3(std::cos(lat) * std::sin(lon), std::sin(lat), std::cos(lat) * std::cos(lon));
        p = n * 0.5f;
    });
    return Finish(m, "Sphere");
}

std::shared_ptr<Mesh> Mesh::CreateCylinder(int segments) {
    auto m = std::make_shared<Mesh>();
    segments = std::max(segments, 3);
    AddGrid(*m, segments, 1, [](float u, float v, Vector3& p, Vector3& n) {
        const float a = u * 2.f * kPi;
        n = Vector3(std::sin(a), 0.f, std::cos(a));
        p = Vector3(0.5f * n.x, v * 2.f - 1.f, 0.5f * n.z);
    });
    AddCap(*m, segments, 1.f, 1.f);
    AddCap(*m, segments, -1.f, -1.f);
    return Finish(m, "Cylinder");
}

std::shared_ptr<Mesh> Mesh::CreateCapsule(int segments, int rings) {
    auto m = std::make_shared<Mesh>();
    segments = std::max(segments, 3);
    // Rounds down to an even count so that a row falls on the equator: 7 becomes 6, and 0 or 1
    // becomes 2.
    rings = std::max(rings / 2 * 2, 2);
    // Two hemispheres 1 apart; the grid's duplicated equator rows form the straight band.
    AddGrid(*m, segments, rings + 1, [rings](float u, float v, Vector3& p, Vector3& n) {
        // Recovers the row number from v; rounding is needed because the division may land just
        // below the whole number.
        const int row = static_cast<int>(std::lround(v * (rings + 1)));
        const bool top = row > rings / 2;
        // With 12 rings, rows 6 and 7 both get latitude 0 but are shifted to y = -0.5 and y = 0.5,
        // which makes the band. Row 13 counts as 12 and reaches the top pole at y = 1.
        const float lat = (static_cast<float>(top ? row - 1 : row) / rings - 0.5f) * kPi;
        const float lon = u * 2.f * kPi;
        n = Vector3(std::cos(lat) * std::sin(lon), std::sin(lat), std::cos(lat) * std::cos(lon));
        p = n * 0.5f + Vector3(0.f, top ? 0.5f : -0.5f, 0.f);
    });
    // UVs along the full height rather than by row.
    for (size_t i = 0; i < m->vertices.size(); ++i) m->uv[i].y = (m->vertices[i].y + 1.f) * 0.5f;
    return Finish(m, "Capsule");
}

std::shared_ptr<Mesh> Mesh::CreatePlane(int cells) {
    auto m = std::make_shared<Mesh>();
    cells = std::max(cells, 1);
    AddGrid(*m, cells, cells, [](float u, float v, Vector3& p, Vector3& n) {
        p = Vector3((u - 0.5f) * 10.f, 0.f, (v - 0.5f) * 10.f);
        n = Vector3(0, 1, 0);
    });
    return Finish(m, "Plane");
}

std::shared_ptr<Mesh> Mesh::CreateQuad() {
    auto m = std::make_shared<Mesh>();
    AddGrid(*m, 1, 1, [](float u, float v, Vector3& p, Vector3& n) {
        p = Vector3(u - 0.5f, v - 0.5f, 0.f);
        n = Vector3(0, 0, -1);
    });
    return Finish(m, "Quad");
}

// Names match exactly, including case, and each call builds a new mesh that the caller may edit
// freely.
std::shared_ptr<Mesh> Mesh::CreatePrimitive(std::string_view n) {
    if (n == "Cube") return CreateCube();
    if (n == "Sphere") return CreateSphere();
    if (n == "Cylinder") return CreateCylinder();
    if (n == "Capsule") return CreateCapsule();
    if (n == "Plane") return CreatePlane();
    if (n == "Quad") return CreateQuad();
    return nullptr;
}

namespace {

// The mesh file as its fields.
struct MeshFile {
    std::string name;
    std::vector<Vector3> vertices;
    std::vector<Vector3> normals;
    std::vector<Vector2> uv;
    // Signed, so a negative index in the file is still negative when FromJson checks its range.
    std::vector<int> triangles;
};
DD_RECORD(MeshFile) {
    f.Field("name", &MeshFile::name);
    f.Field("vertices", &MeshFile::vertices);
    f.Field("normals", &MeshFile::normals);
    f.Field("uv", &MeshFile::uv);
    f.Field("triangles", &MeshFile::triangles);
}

}  // namespace

std::shared_ptr<Mesh> Mesh::FromJson(std::string_view text, std::string_view file,
                                     std::string& error) {
    AssetReader reader(file);
    nlohmann::json doc;
    MeshFile data;
    // Stops here on failure because the checks below rely on filled fields. Those checks then all
    // run, and ok() decides once at the end.
    if (!reader.Parse(text, doc) || !reader.Read(doc, data)) return reader.Fail(error);
    const size_t n = data.vertices.size();
    if (n == 0) reader.Error("/vertices", "expected at least one vertex [x, y, z]");
    // Tests for the key, not the count, so an empty triangle list passes this check.
    if (!doc.contains("triangles"))
        reader.Error("/triangles", "expected an array of vertex indices");
    if (data.triangles.size() % 3 != 0)
        reader.Error("/triangles", fmt::format("expected three indices a triangle, got {} indices",
                                               data.triangles.size()));
    for (size_t i = 0; i < data.triangles.size(); ++i)
        if (data.triangles[i] < 0 || static_cast<size_t>(data.triangles[i]) >= n) {
            reader.Error(fmt::format("/triangles/{}", i),
                         fmt::format("expected a vertex index from 0 to {}, got {}",
                                     static_cast<long long>(n) - 1, data.triangles[i]));
            // One bad index is enough; a file with a wrong vertex count could otherwise produce an
            // error for nearly every entry.
            break;
        }
    if (!data.normals.empty() && data.normals.size() != n)
        reader.Error("/normals", fmt::format("expected one normal a vertex ({}), got {}", n,
                                             data.normals.size()));
    if (!data.uv.empty() && data.uv.size() != n)
        reader.Error(
            "/uv", fmt::format("expected one coordinate a vertex ({}), got {}", n, data.uv.size()));
    if (!reader.ok()) return reader.Fail(error);

    auto m = std::make_shared<Mesh>();
    m->name = std::move(data.name);
    m->vertices = std::move(data.vertices);
    m->normals = std::move(data.normals);
    m->uv = std::move(data.uv);
    // The range check above makes this conversion to unsigned lossless. The file's winding is kept
    // as it is, since Finish is not run here.
    m->triangles.assign(data.triangles.begin(), data.triangles.end());
    // Has to come after the vertices and triangles are in place, as the normals are computed from
    // them.
    if (m->normals.empty()) m->RecalculateNormals();
    if (m->uv.empty()) m->uv.assign(m->vertices.size(), Vector2(0.f));
    m->MarkChanged();
    return m;
}

}  // namespace Engine
