// A named GLSL ES 3.0 program: vertex and fragment code, the keywords it has variants for,
// and its render state. Shader files ("Shaders/<Name>.shader") have sections:
//   [options]   key = value lines: keywords, blend (opaque|alpha|additive), cull (back|front|off),
//               zwrite (on|off), queue (a number: 2000 opaque, 3000 transparent), shadows (on|off)
//   [vertex]    the body of the vertex shader
//   [fragment]  the body of the fragment shader
// The engine puts its prelude (version, precision, the standard inputs and uniforms, the
// lighting functions and one #define per enabled keyword) in front of each stage.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

enum class BlendMode { Opaque, Alpha, Additive };
enum class CullMode { Back, Front, Off };

class Shader {
public:
    static constexpr int kMaxKeywords = 16;

    Shader(std::string name, std::string vertexSource, std::string fragmentSource);

    const std::string& name() const { return _name; }
    const std::string& vertexSource() const { return _vertex; }
    const std::string& fragmentSource() const { return _fragment; }
    const std::vector<std::string>& keywords() const { return _keywords; }
    int KeywordIndex(std::string_view keyword) const;  // -1 when the shader has no such variant
    BlendMode blend() const { return _blend; }
    CullMode cull() const { return _cull; }
    bool depthWrite() const { return _depthWrite; }
    int queue() const { return _queue; }
    bool castsShadows() const { return _castsShadows; }
    // A serial number, unique per shader object (draw sorting).
    uint32_t id() const { return _id; }

    void SetKeywords(std::vector<std::string> keywords);
    void SetBlend(BlendMode b);
    void SetCull(CullMode c) { _cull = c; }
    void SetDepthWrite(bool on) { _depthWrite = on; }
    void SetQueue(int q) { _queue = q; }
    void SetCastsShadows(bool on) { _castsShadows = on; }

    // A stable small integer per property name, for lookups without string compares.
    static int PropertyToID(std::string_view propertyName);
    static const std::string& IDToName(int id);

    // Parses a shader file; null and `error` (naming `file` and the line) when bad.
    static std::shared_ptr<Shader> Parse(std::string name, std::string_view text,
                                         std::string_view file, std::string& error);
    // Registered shaders, then the built-in ones ("Lit", "Unlit"), then the resource
    // "Shaders/<name>". Null (with a logged error) when there is none.
    static std::shared_ptr<Shader> Find(std::string_view name);
    // Makes a shader findable by its name (replaces one of the same name).
    static void Register(std::shared_ptr<Shader> shader);

private:
    std::string _name, _vertex, _fragment;
    std::vector<std::string> _keywords;
    BlendMode _blend = BlendMode::Opaque;
    CullMode _cull = CullMode::Back;
    bool _depthWrite = true;
    bool _castsShadows = true;
    int _queue = 2000;
    uint32_t _id;
};

}  // namespace Engine
