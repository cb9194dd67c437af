// Resource loaders of meshes, materials, textures and shaders.
#include "engine/render/RenderAssets.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/assets/Application.h"
#include "engine/assets/AssetValidator.h"
#include "engine/assets/Resources.h"
#include "engine/core/Log.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"

namespace Engine {

namespace {

// A mesh file either lists its arrays or names a procedural primitive:
// {"primitive": "Cube"}.
std::shared_ptr<Mesh> LoadMesh(const AssetFile& f, std::string& error) {
    // With exceptions off, malformed text gives a discarded value instead of throwing. That value
    // is not an object, so bad JSON falls through to Mesh::FromJson, which gets the raw bytes and
    // the error string.
    const auto doc = nlohmann::json::parse(f.bytes, nullptr, false);
    if (doc.is_object())
        if (auto p = doc.find("primitive"); p != doc.end()) {
            // A value that is not a string and a name CreatePrimitive does not know both end as
            // null, so they share one error message.
            auto m = p->is_string() ? Mesh::CreatePrimitive(p->get<std::string>()) : nullptr;
            if (!m)
                error = fmt::format(
                    "{}: 'primitive' must be one of Cube, Sphere, Cylinder, Capsule, "
                    "Plane, Quad",
                    f.file);
            return m;
        }
    auto m = Mesh::FromJson(f.bytes, f.file, error);
    // A name written in the file wins; the resource path only fills an empty one.
    if (m && m->name.empty()) m->name = f.path;
    return m;
}

std::shared_ptr<Material> LoadMaterial(const AssetFile& f, std::string& error) {
    // Texture paths inside the material go back through Resources::Load, so loading a material
    // relies on the Texture loader being registered too.
    auto m = Material::FromJson(
        f.bytes, f.file, [](const std::string& path) { return Resources::Load<Texture>(path); },
        error);
    if (m && m->name().empty()) m->SetName(f.path);
    return m;
}

std::shared_ptr<Texture> LoadTexture(const AssetFile& f, std::string& error) {
    auto t = Texture::FromImageMemory(f.bytes.data(), f.bytes.size(), f.file, error);
    if (t) t->SetName(f.path);
    return t;
}

std::shared_ptr<Shader> LoadShader(const AssetFile& f, std::string& error) {
    // Drops the 8 characters of "Shaders/", so "Shaders/Toon" is named "Toon", the short form
    // Shader::Find() takes.
    std::string name = f.path;
    if (name.starts_with("Shaders/")) name = name.substr(8);
    return Shader::Parse(name, f.bytes, f.file, error);
}

// RegisterLoaders() returns void, so the comma expression supplies the true that lets a static
// initialiser run it.
[[maybe_unused]] const bool s_registered = (RenderAssets::RegisterLoaders(), true);

// Textures decode when first drawn, so the asset check decodes every image under the root:
// a broken one is found before a player meets it.
void CheckImages() {
    namespace fs = std::filesystem;
    const fs::path root = Application::assetsRoot();
    // The error_code overloads report failure without throwing: a root that cannot be opened gives
    // no files to check.
    std::error_code ec;
    std::vector<std::string> files;
    for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::end(it);
         it.increment(ec)) {
        std::string ext = it->path().extension().string();
        // Lower-casing lets ".PNG" match as well. The parameter is unsigned char because
        // std::tolower is undefined for negative char values.
        std::transform(ext.begin(), ext.end(), ext.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        if (it->is_regular_file(ec) && (ext == ".png" || ext == ".jpg" || ext == ".jpeg"))
            files.push_back(it->path().string());
    }
    // Directory order is unspecified; sorting gives the errors the same order on each run.
    std::sort(files.begin(), files.end());
    for (const std::string& file : files) {
        std::string error;
        auto t = Texture::LoadImageFile(file, error);
        // Loading alone may leave the pixels undecoded, so decoding is forced here. Both steps
        // write to the same string, which gives at most one log line per file.
        if (t) t->DecodeNow(error);
        if (!error.empty()) Log::Error(error);
    }
}

[[maybe_unused]] const bool s_checked = AssetValidator::AddCheck(CheckImages);

}  // namespace

void RenderAssets::RegisterLoaders() {
    // Mesh and Material both claim ".json", so the extension alone cannot pick the loader; the
    // type asked for has to.
    Resources::RegisterLoader<Mesh>({".json"}, LoadMesh, true);
    Resources::RegisterLoader<Material>({".json"}, LoadMaterial, false);
    Resources::RegisterLoader<Texture>({".png", ".jpg", ".jpeg"}, LoadTexture, true);
    Resources::RegisterLoader<Shader>({".shader"}, LoadShader, true);
}

}  // namespace Engine
