// What a surface looks like: a shader plus named properties (floats, colours, vectors,
// textures) and shader keywords. Renderers share materials; MeshRenderer::material()
// gives a renderer its own copy.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"

namespace Engine {

class Material {
public:
    enum class PropertyType { Float, Color, Vector, Texture };
    struct Property {
        int id = -1;  // Shader::PropertyToID
        PropertyType type = PropertyType::Float;
        Vector4 value{0.f};
        std::shared_ptr<Texture> texture;
    };

    explicit Material(std::string shaderName = "Lit");
    explicit Material(std::shared_ptr<Shader> shader);
    Material(const Material& other);  // an independent copy (same shader, properties, keywords)
    Material& operator=(const Material&) = delete;

    const std::string& name() const { return _name; }
    void SetName(std::string name) { _name = std::move(name); }

    const std::string& shaderName() const { return _shaderName; }
    // The shader, found by name on first use; null when there is no such shader.
    const std::shared_ptr<Shader>& shader() const;
    void SetShader(std::string_view shaderName);
    void SetShader(std::shared_ptr<Shader> shader);

    void SetFloat(std::string_view name, float v) { SetFloat(Shader::PropertyToID(name), v); }
    void SetColor(std::string_view name, const Color& c) {
        SetColor(Shader::PropertyToID(name), c);
    }
    void SetVector(std::string_view name, const Vector4& v) {
        SetVector(Shader::PropertyToID(name), v);
    }
    void SetTexture(std::string_view name, std::shared_ptr<Texture> t) {
        SetTexture(Shader::PropertyToID(name), std::move(t));
    }
    void SetFloat(int id, float v);
    void SetColor(int id, const Color& c);
    void SetVector(int id, const Vector4& v);
    void SetTexture(int id, std::shared_ptr<Texture> t);

    // Unset properties read as 0, black (0, 0, 0, 0), zero and null.
    float GetFloat(std::string_view name) const { return GetFloat(Shader::PropertyToID(name)); }
    Color GetColor(std::string_view name) const { return GetColor(Shader::PropertyToID(name)); }
    Vector4 GetVector(std::string_view name) const { return GetVector(Shader::PropertyToID(name)); }
    std::shared_ptr<Texture> GetTexture(std::string_view name) const {
        return GetTexture(Shader::PropertyToID(name));
    }
    float GetFloat(int id) const;
    Color GetColor(int id) const;
    Vector4 GetVector(int id) const;
    std::shared_ptr<Texture> GetTexture(int id) const;
    bool HasProperty(std::string_view name) const {
        return HasProperty(Shader::PropertyToID(name));
    }
    bool HasProperty(int id) const { return Find(id) != nullptr; }
    const std::vector<Property>& properties() const { return _properties; }

    // "_BaseColor" and "_BaseMap", the lit and unlit shaders' main colour and texture.
    Color color() const { return GetColor(BaseColorID()); }
    void SetColor(const Color& c) { SetColor(BaseColorID(), c); }
    std::shared_ptr<Texture> mainTexture() const { return GetTexture(BaseMapID()); }
    void SetMainTexture(std::shared_ptr<Texture> t) { SetTexture(BaseMapID(), std::move(t)); }

    void EnableKeyword(std::string_view keyword);
    void DisableKeyword(std::string_view keyword);
    void SetKeyword(std::string_view keyword, bool on) {
        on ? EnableKeyword(keyword) : DisableKeyword(keyword);
    }
    bool IsKeywordEnabled(std::string_view keyword) const;
    const std::vector<std::string>& enabledKeywords() const { return _keywords; }

    // Draw order: the shader's queue unless set (-1).
    int renderQueue() const;
    void SetRenderQueue(int q) { _renderQueue = q; }

    // Bumped on every change (the renderer refreshes what it derived from the material).
    unsigned version() const { return _version; }
    uint32_t id() const { return _id; }

    // A material file: {"shader": "Lit", "floats": {"_Name": 0.5}, "colors": {"_BaseColor":
    // [r, g, b, a]}, "vectors": {...}, "textures": {"_BaseMap": "Textures/Floor"},
    // "keywords": ["_EMISSION"], "renderQueue": 2000}. Texture paths go through
    // `loadTexture`. Null and `error` (naming `file` and the field) when bad.
    using TextureLoader = std::function<std::shared_ptr<Texture>(const std::string& path)>;
    static std::shared_ptr<Material> FromJson(std::string_view text, std::string_view file,
                                              const TextureLoader& loadTexture, std::string& error);

    static int BaseColorID();
    static int BaseMapID();
    static int EmissionColorID();

    // Derived state the renderer keeps with the material.
    struct RenderCache {
        unsigned version = ~0u;
        const Shader* shader = nullptr;
        uint32_t keywordMask = 0;
        unsigned batchVersion = ~0u;  // the version batchHash was taken at
        uint64_t batchHash = 0;       // BatchKey::Hash
    };
    mutable RenderCache renderCache;

private:
    Property* Find(int id);
    const Property* Find(int id) const;
    Property& Slot(int id, PropertyType type);

    std::string _name;
    std::string _shaderName;
    mutable std::shared_ptr<Shader> _shader;
    mutable bool _shaderLooked = false;
    std::vector<Property> _properties;
    std::vector<std::string> _keywords;
    int _renderQueue = -1;
    unsigned _version = 0;
    uint32_t _id;
};

}  // namespace Engine
