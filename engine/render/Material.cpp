// Material properties, keywords and the material file format.
#include "engine/render/Material.h"

#include <algorithm>
#include <atomic>

#include <map>

#include <fmt/format.h>

#include "engine/assets/AssetReader.h"

namespace Engine {

namespace {
// Ids start at 1, and the atomic counter keeps them distinct even when materials are built on
// several threads.
std::atomic<uint32_t> s_nextMaterialId{1};
}

// The name is turned into an id once, on the first call; later calls return the stored static.
int Material::BaseColorID() {
    static const int id = Shader::PropertyToID("_BaseColor");
    return id;
}
int Material::BaseMapID() {
    static const int id = Shader::PropertyToID("_BaseMap");
    return id;
}
int Material::EmissionColorID() {
    static const int id = Shader::PropertyToID("_EmissionColor");
    return id;
}

// An unset colour reads as (0, 0, 0, 0), so the base colour is set to white up front.
Material::Material(std::string shaderName)
    : _shaderName(std::move(shaderName)), _id(s_nextMaterialId++) {
    SetColor(BaseColorID(), Color(1.f));
}

// With a null shader the name becomes "Lit" and _shaderLooked stays false, so the first shader()
// call looks that name up.
Material::Material(std::shared_ptr<Shader> shader) : Material(shader ? shader->name() : "Lit") {
    _shader = std::move(shader);
    _shaderLooked = _shader != nullptr;
}

// The copy takes a fresh id, while _version and renderCache are left at their defaults, so no
// derived state is carried over from the source. Textures and the shader are shared pointers, not
// duplicated.
Material::Material(const Material& o)
    : _name(o._name),
      _shaderName(o._shaderName),
      _shader(o._shader),
      _shaderLooked(o._shaderLooked),
      _properties(o._properties),
      _keywords(o._keywords),
      _renderQueue(o._renderQueue),
      _id(s_nextMaterialId++) {}

// The flag is set whatever Find returns, so a failed lookup is remembered too: null stays until
// SetShader is called.
const std::shared_ptr<Shader>& Material::shader() const {
    if (!_shaderLooked) {
        _shaderLooked = true;
        _shader = Shader::Find(_shaderName);
    }
    return _shader;
}

void Material::SetShader(std::string_view shaderName) {
    _shaderName = std::string(shaderName);
    _shader.reset();
    _shaderLooked = false;
    ++_version;
}

// The name must be read before the pointer is moved from. A null shader counts as already looked
// up, so shader() returns null instead of searching for the empty name.
void Material::SetShader(std::shared_ptr<Shader> shader) {
    _shaderName = shader ? shader->name() : std::string();
    _shader = std::move(shader);
    _shaderLooked = true;
    ++_version;
}

Material::Property* Material::Find(int id) {
    for (auto& p : _properties)
        if (p.id == id) return &p;
    return nullptr;
}
const Material::Property* Material::Find(int id) const {
    for (const auto& p : _properties)
        if (p.id == id) return &p;
    return nullptr;
}

// Finds or adds the property for a setter to fill in. The version goes up on each call, even if
// the value written is the same. The returned reference points into _properties, so it must be
// used before another property is added.
Material::Property& Material::Slot(int id, PropertyType type) {
    ++_version;
    Property* p = Find(id);
    if (!p) {
        _properties.push_back(Property{id, type, Vector4(0.f), nullptr});
        p = &_properties.back();
    }
    // An id set again under another type keeps its single entry; only the type and the member the
    // setter writes change.
    p->type = type;
    return *p;
}

void Material::SetFloat(int id, float v) {
    Slot(id, PropertyType::Float).value = Vector4(v, 0, 0, 0);
}
void Material::SetColor(int id, const Color& c) {
    Slot(id, PropertyType::Color).value = c;
}
void Material::SetVector(int id, const Vector4& v) {
    Slot(id, PropertyType::Vector).value = v;
}
void Material::SetTexture(int id, std::shared_ptr<Texture> t) {
    Slot(id, PropertyType::Texture).texture = std::move(t);
}

// The getters do not check the stored type: GetFloat on a colour gives its red component.
float Material::GetFloat(int id) const {
    const Property* p = Find(id);
    return p ? p->value.x : 0.f;
}
Color Material::GetColor(int id) const {
    const Property* p = Find(id);
    return p ? p->value : Color(0.f);
}
Vector4 Material::GetVector(int id) const {
    const Property* p = Find(id);
    return p ? p->value : Vector4(0.f);
}
std::shared_ptr<Texture> Material::GetTexture(int id) const {
    const Property* p = Find(id);
    return p ? p->texture : nullptr;
}

// Enabling a keyword twice adds no duplicate and leaves the version alone, so derived state is not
// refreshed for nothing.
void Material::EnableKeyword(std::string_view keyword) {
    if (IsKeywordEnabled(keyword)) return;
    _keywords.emplace_back(keyword);
    ++_version;
}

void Material::DisableKeyword(std::string_view keyword) {
    const auto n = std::erase_if(_keywords, [&](const std::string& k) { return k == keyword; });
    if (n) ++_version;
}

bool Material::IsKeywordEnabled(std::string_view keyword) const {
    return std::find(_keywords.begin(), _keywords.end(), keyword) != _keywords.end();
}

// An explicit queue, 0 included, wins over the shader's; 2000 applies when no shader is found.
int Material::renderQueue() const {
    if (_renderQueue >= 0) return _renderQueue;
    const auto& s = shader();
    return s ? s->queue() : 2000;
}

namespace {

// The material file as its fields. Colours and vectors take 3 or 4 numbers (a colour's
// alpha is 1 when left out, a vector's w 0).
struct MaterialFile {
    std::string shader = "Lit";
    std::string name;
    std::map<std::string, float> floats;
    std::map<std::string, std::vector<float>> colors;
    std::map<std::string, std::vector<float>> vectors;
    std::map<std::string, std::string> textures;
    std::vector<std::string> keywords;
    int renderQueue = -1;
};
DD_RECORD(MaterialFile) {
    f.Field("shader", &MaterialFile::shader);
    f.Field("name", &MaterialFile::name);
    f.Field("floats", &MaterialFile::floats);
    f.Field("colors", &MaterialFile::colors);
    f.Field("vectors", &MaterialFile::vectors);
    f.Field("textures", &MaterialFile::textures);
    f.Field("keywords", &MaterialFile::keywords);
    f.Field("renderQueue", &MaterialFile::renderQueue);
}

std::string KeyPath(std::string_view section, const std::string& key) {
    std::string path;
    AppendPath(path, section);
    AppendPath(path, key);
    return path;
}

}  // namespace

// Entries that cannot be used are reported and skipped rather than ending the load, so one pass
// can report several problems. The material is handed out only if the reader is still ok at the
// end.
std::shared_ptr<Material> Material::FromJson(std::string_view text, std::string_view file,
                                             const TextureLoader& loadTexture, std::string& error) {
    AssetReader reader(file);
    MaterialFile data;
    if (!reader.Read(text, data)) return reader.Fail(error);
    auto m = std::make_shared<Material>(data.shader);
    if (!data.name.empty()) m->SetName(data.name);
    for (const auto& [key, value] : data.floats) m->SetFloat(key, value);
    // Colours go first, so a key present in both sections ends up as a vector.
    for (const bool colour : {true, false}) {
        for (const auto& [key, v] : colour ? data.colors : data.vectors) {
            if (v.size() != 3 && v.size() != 4) {
                reader.Error(KeyPath(colour ? "colors" : "vectors", key),
                             fmt::format("expected 3 or 4 numbers, got {}", v.size()));
                continue;
            }
            // For example, [1, 0.5, 0] becomes (1, 0.5, 0, 1) as a colour and (1, 0.5, 0, 0) as a
            // vector.
            const Vector4 x(v[0], v[1], v[2], v.size() == 4 ? v[3] : (colour ? 1.f : 0.f));
            colour ? m->SetColor(key, x) : m->SetVector(key, x);
        }
    }
    for (const auto& [key, path] : data.textures) {
        // Without a loader each texture entry counts as one that failed to load.
        auto tex = loadTexture ? loadTexture(path) : nullptr;
        if (!tex) {
            reader.Error(KeyPath("textures", key),
                         fmt::format("expected a texture that loads, got \"{}\"", path));
            continue;
        }
        m->SetTexture(key, std::move(tex));
    }
    for (const std::string& k : data.keywords) m->EnableKeyword(k);
    // A negative value, the default when the field is absent, leaves the choice to the shader's
    // queue.
    if (data.renderQueue >= 0) m->SetRenderQueue(data.renderQueue);
    if (!reader.ok()) return reader.Fail(error);
    return m;
}

}  // namespace Engine
