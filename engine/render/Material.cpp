// Material properties, keywords and the material file format.
#include "engine/render/Material.h"

#include <algorithm>
#include <atomic>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

namespace Engine {

namespace {
std::atomic<uint32_t> s_nextMaterialId{1};
}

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

Material::Material(std::string shaderName)
    : _shaderName(std::move(shaderName)), _id(s_nextMaterialId++) {
    SetColor(BaseColorID(), Color(1.f));
}

Material::Material(std::shared_ptr<Shader> shader) : Material(shader ? shader->name() : "Lit") {
    _shader = std::move(shader);
    _shaderLooked = _shader != nullptr;
}

Material::Material(const Material& o)
    : _name(o._name),
      _shaderName(o._shaderName),
      _shader(o._shader),
      _shaderLooked(o._shaderLooked),
      _properties(o._properties),
      _keywords(o._keywords),
      _renderQueue(o._renderQueue),
      _id(s_nextMaterialId++) {}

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

Material::Property& Material::Slot(int id, PropertyType type) {
    ++_version;
    Property* p = Find(id);
    if (!p) {
        _properties.push_back(Property{id, type, Vector4(0.f), nullptr});
        p = &_properties.back();
    }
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

int Material::renderQueue() const {
    if (_renderQueue >= 0) return _renderQueue;
    const auto& s = shader();
    return s ? s->queue() : 2000;
}

std::shared_ptr<Material> Material::FromJson(std::string_view text, std::string_view file,
                                             const TextureLoader& loadTexture, std::string& error) {
    const auto doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        error = fmt::format("{}: not a JSON object", file);
        return nullptr;
    }
    std::string shaderName = "Lit";
    if (auto it = doc.find("shader"); it != doc.end()) {
        if (!it->is_string()) {
            error = fmt::format("{}: 'shader' must be a shader name", file);
            return nullptr;
        }
        shaderName = it->get<std::string>();
    }
    auto m = std::make_shared<Material>(shaderName);
    static const char* known[] = {"shader",   "floats",   "colors",      "vectors",
                                  "textures", "keywords", "renderQueue", "name"};
    for (auto it = doc.begin(); it != doc.end(); ++it)
        if (std::none_of(std::begin(known), std::end(known),
                         [&](const char* k) { return it.key() == k; })) {
            error = fmt::format("{}: unknown field '{}'", file, it.key());
            return nullptr;
        }
    auto section = [&](const char* key) -> const nlohmann::json* {
        auto it = doc.find(key);
        if (it == doc.end()) return nullptr;
        return &*it;
    };
    if (auto* s = section("floats")) {
        if (!s->is_object())
            return error = fmt::format("{}: 'floats' must be an object", file), nullptr;
        for (auto it = s->begin(); it != s->end(); ++it) {
            if (!it->is_number())
                return error = fmt::format("{}: 'floats.{}' must be a number", file, it.key()),
                       nullptr;
            m->SetFloat(it.key(), it->get<float>());
        }
    }
    for (const char* key : {"colors", "vectors"}) {
        const auto* s = section(key);
        if (!s) continue;
        if (!s->is_object())
            return error = fmt::format("{}: '{}' must be an object", file, key), nullptr;
        for (auto it = s->begin(); it != s->end(); ++it) {
            const auto& a = *it;
            const bool ok =
                a.is_array() && (a.size() == 3 || a.size() == 4) &&
                std::all_of(a.begin(), a.end(), [](const auto& e) { return e.is_number(); });
            if (!ok)
                return error = fmt::format("{}: '{}.{}' must be an array of 3 or 4 numbers", file,
                                           key, it.key()),
                       nullptr;
            Vector4 v(a[0].get<float>(), a[1].get<float>(), a[2].get<float>(),
                      a.size() == 4 ? a[3].get<float>() : (key[0] == 'c' ? 1.f : 0.f));
            if (key[0] == 'c')
                m->SetColor(it.key(), v);
            else
                m->SetVector(it.key(), v);
        }
    }
    if (auto* s = section("textures")) {
        if (!s->is_object())
            return error = fmt::format("{}: 'textures' must be an object", file), nullptr;
        for (auto it = s->begin(); it != s->end(); ++it) {
            if (!it->is_string())
                return error =
                           fmt::format("{}: 'textures.{}' must be a texture path", file, it.key()),
                       nullptr;
            auto tex = loadTexture ? loadTexture(it->get<std::string>()) : nullptr;
            if (!tex)
                return error = fmt::format("{}: 'textures.{}': texture '{}' could not be loaded",
                                           file, it.key(), it->get<std::string>()),
                       nullptr;
            m->SetTexture(it.key(), std::move(tex));
        }
    }
    if (auto* s = section("keywords")) {
        if (!s->is_array())
            return error = fmt::format("{}: 'keywords' must be an array of names", file), nullptr;
        for (size_t i = 0; i < s->size(); ++i) {
            if (!(*s)[i].is_string())
                return error = fmt::format("{}: 'keywords[{}]' must be a keyword name", file, i),
                       nullptr;
            m->EnableKeyword((*s)[i].get<std::string>());
        }
    }
    if (auto* s = section("renderQueue")) {
        if (!s->is_number_integer())
            return error = fmt::format("{}: 'renderQueue' must be an integer", file), nullptr;
        m->SetRenderQueue(s->get<int>());
    }
    if (auto* s = section("name"); s && s->is_string()) m->SetName(s->get<std::string>());
    return m;
}

}  // namespace Engine
