// Procedural primitives, mesh files and texture pixels.
#include <gtest/gtest.h>

#include <stb_image_write.h>

#include "engine/core/Log.h"
#include "engine/render/Mesh.h"
#include "engine/render/Texture.h"

using namespace Engine;

namespace {

// Checks mesh and texture data on the CPU, with no fixture, scene or GL context. The mesh tests
// compare built-in shapes and parsed files with known sizes, normals and error texts. The texture
// tests follow pixels from creation or a PNG through edits and copies, and watch the dirty region
// that records which part has changed. Two habits matter to callers: a direct edit of the vertices
// has to be followed by MarkChanged, and an image's pixels are not decoded until they are needed,
// so a damaged body can surface long after loading.
TEST(Primitives, AreClosedOutwardFacingAndOfTheExpectedSize) {
    const struct {
        const char* name;
        Vector3 size;
    } cases[] = {
        {"Cube", {1, 1, 1}},    {"Sphere", {1, 1, 1}},  {"Cylinder", {1, 2, 1}},
        {"Capsule", {1, 2, 1}}, {"Plane", {10, 0, 10}}, {"Quad", {1, 1, 0}},
    };
    for (const auto& c : cases) {
        auto m = Mesh::CreatePrimitive(c.name);
        ASSERT_TRUE(m) << c.name;
        // Validate reports a problem as text, so an empty string means the mesh is sound. The flat
        // shapes are held to zero thickness: the plane in y, the quad in z.
        EXPECT_EQ(m->Validate(), "") << c.name;
        EXPECT_EQ(m->normals.size(), m->vertices.size());
        EXPECT_EQ(m->uv.size(), m->vertices.size());
        const Vector3 size = m->bounds().size();
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(size[k], c.size[k], 1e-4f) << c.name << " axis " << k;
        for (const Vector3& n : m->normals) EXPECT_NEAR(glm::length(n), 1.f, 1e-4f) << c.name;
        for (const Vector2& uv : m->uv) {
            EXPECT_GE(uv.x, -1e-5f);
            EXPECT_LE(uv.y, 1.f + 1e-5f);
        }
        // Front faces wind clockwise seen from outside: cross(b-a, c-a) along the normal.
        int wrong = 0;
        // Each run of three indices is one triangle, and their order decides which side is the
        // front.
        for (size_t t = 0; t < m->triangles.size(); t += 3) {
            const auto a = m->triangles[t], b = m->triangles[t + 1], cc = m->triangles[t + 2];
            const Vector3 face =
                glm::cross(m->vertices[b] - m->vertices[a], m->vertices[cc] - m->vertices[a]);
            // A triangle with almost no area has no usable direction, so its winding cannot be
            // judged.
            if (glm::length(face) < 1e-9f) continue;
            // On a curved shape the corner's normal leans away from the flat face, so only the
            // sign of the dot product is tested.
            if (glm::dot(face, m->normals[a]) <= 0) ++wrong;
        }
        EXPECT_EQ(wrong, 0) << c.name;
    }
    EXPECT_FALSE(Mesh::CreatePrimitive("Teapot"));
}

TEST(MeshFile, ReadsArraysAndFillsMissingNormals) {
    std::string error;
    auto m = Mesh::FromJson(R"({"vertices": [[0,0,0],[0,1,0],[1,0,0]], "triangles": [0,1,2]})",
                            "Meshes/Tri.json", error);
    ASSERT_TRUE(m) << error;
    // The file gives no normals, so they are computed from the winding: (0,1,0) cross (1,0,0) is
    // (0,0,-1). Texture coordinates are also filled in, one per vertex.
    ASSERT_EQ(m->normals.size(), 3u);
    EXPECT_NEAR(m->normals[0].z, -1.f, 1e-5f) << "normals follow the clockwise front";
    EXPECT_EQ(m->uv.size(), 3u);
}

TEST(MeshFile, BadFilesNameTheFileAndField) {
    const struct {
        const char* text;
        const char* expected;
    } cases[] = {
        {"nope", ": /: expected a JSON document"},
        {R"({"triangles": [0]})", ": /vertices: expected at least one vertex"},
        {R"({"vertices": [[0,0]], "triangles": []})", ": /vertices/0: expected [x, y, z]"},
        {R"({"vertices": [[0,0,0]], "triangles": [0, 0, 5]})",
         ": /triangles/2: expected a vertex index"},
        {R"({"vertices": [[0,0,0]], "triangles": [0, 0]})", ": /triangles: expected three indices"},
        {R"({"vertices": [[0,0,0]], "normals": [[0,1,0],[0,1,0]], "triangles": []})",
         ": /normals: expected one normal"},
        {R"({"vertices": [[0,0,0]], "triangles": [-1, 0, 0]})",
         ": /triangles/0: expected a vertex index"},
    };
    // Errors point at the element, not just the array: with a single vertex only index 0 is valid,
    // so the 5 in [0, 0, 5] is reported at /triangles/2. A file with several mistakes reports the
    // vertices first, as the second case shows.
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(Mesh::FromJson(c.text, "Meshes/Bad.json", error)) << c.text;
        EXPECT_NE(error.find("Meshes/Bad.json"), std::string::npos) << error;
        EXPECT_NE(error.find(c.expected), std::string::npos) << error;
    }
}

TEST(MeshBounds, FollowChanges) {
    auto m = Mesh::CreateCube();
    // Reading the bounds before the edit matters: a box remembered from this call would still say
    // 0.5 afterwards, where 0.5 * 4 = 2 is expected.
    EXPECT_NEAR(m->bounds().max().x, 0.5f, 1e-6f);
    for (auto& v : m->vertices) v *= 4.f;
    m->MarkChanged();
    EXPECT_NEAR(m->bounds().max().x, 2.f, 1e-6f);
}

TEST(TextureRegions, DirtyRegionIsTheClippedUnionOfMarks) {
    Texture t(64, 32);
    // Starts from an empty region, so the numbers below come from the marks alone.
    t.ClearDirty();
    EXPECT_TRUE(t.dirtyRegion().empty());
    t.MarkDirtyRegion(10, 4, 5, 5);
    t.MarkDirtyRegion(20, 2, 4, 2);
    // The marks cover x 10 to 15 and 20 to 24, and y 4 to 9 and 2 to 4. One box around both runs
    // from (10, 2) to (24, 9), hence 14 by 7, including the unmarked gap between them.
    const auto r = t.dirtyRegion();
    EXPECT_EQ(r.x, 10);
    EXPECT_EQ(r.y, 2);
    EXPECT_EQ(r.width, 14);
    EXPECT_EQ(r.height, 7);
    // This mark would reach (70, 40); it is cut at the texture's edge, 64 by 32, so an upload of
    // the region never reads past the pixels.
    t.MarkDirtyRegion(60, 30, 10, 10);
    EXPECT_EQ(t.dirtyRegion().x + t.dirtyRegion().width, 64);
    EXPECT_EQ(t.dirtyRegion().y + t.dirtyRegion().height, 32);
    t.ClearDirty();
    t.MarkDirtyRegion(-5, -5, 3, 3);  // wholly outside
    EXPECT_TRUE(t.dirtyRegion().empty());
    t.SetPixel(3, 7, Color(1, 0, 0, 1));
    EXPECT_EQ(t.dirtyRegion().x, 3);
    EXPECT_EQ(t.dirtyRegion().width, 1);
    EXPECT_EQ(t.GetPixel(3, 7), Color(1, 0, 0, 1));
}

// An alpha-only texture keeps a byte a pixel and reads back as black with that alpha, as GL
// samples it; its copies keep the format.
TEST(TextureFormats, AlphaOnlyKeepsOneBytePerPixel) {
    Texture t(8, 4, Color(0.2f, 0.4f, 0.6f, 0.5f), TextureFormat::Alpha8);
    EXPECT_EQ(t.bytesPerPixel(), 1);
    ASSERT_EQ(t.pixels().size(), 32u);
    // An alpha of 0.5 is stored as 128, since 127.5 rounds up. Index 31 is the last pixel, 3 * 8 +
    // 7.
    EXPECT_EQ(t.pixels()[31], 128);
    EXPECT_EQ(t.GetPixel(7, 3), Color(0.f, 0.f, 0.f, 128 / 255.f));
    t.ClearDirty();
    t.SetPixel(2, 1, Color(1.f, 1.f, 1.f, 1.f));
    EXPECT_EQ(t.pixels()[1 * 8 + 2], 255);
    // The neighbour keeps its value, which shows that the write touched one byte and not four.
    EXPECT_EQ(t.pixels()[1 * 8 + 3], 128);
    EXPECT_EQ(t.dirtyRegion().x, 2);
    EXPECT_EQ(t.dirtyRegion().width, 1);
    const Texture copy(t);
    EXPECT_EQ(copy.format(), TextureFormat::Alpha8);
    EXPECT_EQ(copy.pixels(), t.pixels());
    EXPECT_EQ(Texture(2, 2).bytesPerPixel(), 4);
}

TEST(TextureImages, PngRowsAreFlippedSoRowZeroIsTheBottom) {
    // 1 x 2 image: the top row red, the bottom row blue.
    const uint8_t rgba[] = {255, 0, 0, 255, 0, 0, 255, 255};
    std::vector<uint8_t> png;
    stbi_write_png_to_func(
        [](void* ctx, void* data, int size) {
            auto* out = static_cast<std::vector<uint8_t>*>(ctx);
            // The writer may deliver the PNG in several pieces, so each is appended to what is
            // already there.
            out->insert(out->end(), static_cast<uint8_t*>(data),
                        static_cast<uint8_t*>(data) + size);
        },
        &png, 1, 2, 4, rgba, 4);
    std::string error;
    auto t = Texture::FromImageMemory(png.data(), png.size(), "Textures/Two.png", error);
    ASSERT_TRUE(t) << error;
    EXPECT_EQ(t->GetPixel(0, 0), Color(0, 0, 1, 1));
    EXPECT_EQ(t->GetPixel(0, 1), Color(1, 0, 0, 1));
    // These bytes have no image header at all, so this is refused at once, unlike the cut file
    // below.
    EXPECT_FALSE(Texture::FromImageMemory("nope", 4, "Textures/Bad.png", error));
    EXPECT_NE(error.find("Textures/Bad.png"), std::string::npos);

    // The pixels are decoded when first asked for; a body that does not decode is said once
    // then, naming the file, and the image is white.
    std::vector<uint8_t> broken(png.begin(),
                                png.begin() + static_cast<std::ptrdiff_t>(png.size() / 2));
    error.clear();
    auto late = Texture::FromImageMemory(broken.data(), broken.size(), "Textures/Cut.png", error);
    // Half the file still holds the header, which is enough to accept the image and know its size.
    ASSERT_TRUE(late) << error;
    EXPECT_EQ(late->width(), 1);
    EXPECT_EQ(late->height(), 2);
    LogCapture log;
    EXPECT_EQ(late->GetPixel(0, 1), Color(1, 1, 1, 1));
    EXPECT_EQ(late->pixels().size(), 8u);
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_TRUE(log.Contains("Textures/Cut.png"));
    auto again = Texture::FromImageMemory(broken.data(), broken.size(), "Textures/Cut.png", error);
    // DecodeNow forces the decoding early and returns the failure to the caller. A fresh texture
    // is used because the first one has already been through its failed decode.
    EXPECT_FALSE(again->DecodeNow(error));
    EXPECT_NE(error.find("Textures/Cut.png"), std::string::npos);
}

}  // namespace
