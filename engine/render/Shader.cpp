// Shader files, property ids and the shader registry.
#include "engine/render/Shader.h"

#include <atomic>
#include <map>
#include <mutex>
#include <unordered_map>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/render/BuiltinShaders.h"

namespace Engine {

namespace {

// Builds shaders from text, finds them by name and numbers property names. Parse() first splits
// the text into sections, then creates the shader and applies the options through its setters.
// Find() tries the registry, the built-in shaders and the resources in that order, and stores what
// it finds in the registry, where Register() also puts shaders. Ids start at 1 and come from an
// atomic counter.
std::atomic<uint32_t> s_nextShaderId{1};

// An id is an index into names, and ids maps the text back to it. Each string has its own
// allocation, so its address stays put when the vector grows; the reference IDToName() returns
// after unlocking depends on that.
struct PropertyNames {
    std::mutex mutex;
    std::unordered_map<std::string, int> ids;
    std::vector<std::unique_ptr<std::string>> names;
};
// A function-local static is built on first use, so other files' static initialisers can already
// ask for property ids.
PropertyNames& Names() {
    static PropertyNames n;
    return n;
}

// std::less<> lets Find() look up a string_view without building a std::string.
std::map<std::string, std::shared_ptr<Shader>, std::less<>>& Registry() {
    static std::map<std::string, std::shared_ptr<Shader>, std::less<>> r;
    return r;
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

}  // namespace

Shader::Shader(std::string name, std::string vertexSource, std::string fragmentSource)
    : _name(std::move(name)),
      _vertex(std::move(vertexSource)),
      _fragment(std::move(fragmentSource)),
      _id(s_nextShaderId++) {}

// The index is the keyword's position in the list, so it is only valid until SetKeywords()
// replaces that list.
int Shader::KeywordIndex(std::string_view keyword) const {
    for (size_t i = 0; i < _keywords.size(); ++i)
        if (_keywords[i] == keyword) return static_cast<int>(i);
    return -1;
}

void Shader::SetKeywords(std::vector<std::string> keywords) {
    // Keywords past the 16th are dropped without a message; Parse() rejects such a list before it
    // gets here.
    if (keywords.size() > kMaxKeywords) keywords.resize(kMaxKeywords);
    _keywords = std::move(keywords);
}

void Shader::SetBlend(BlendMode b) {
    _blend = b;
    // A blended mode also changes depth writing, queue and shadows, so setters meant to override
    // those must run after this one. The queue is only raised: 2000 becomes 3000, 3100 stays.
    // Going back to Opaque restores none of the three.
    if (b != BlendMode::Opaque) {
        _depthWrite = false;
        if (_queue < 3000) _queue = 3000;
        _castsShadows = false;
    }
}

int Shader::PropertyToID(std::string_view propertyName) {
    auto& n = Names();
    std::lock_guard lock(n.mutex);
    auto it = n.ids.find(std::string(propertyName));
    if (it != n.ids.end()) return it->second;
    // Names are only ever appended, so the current size is the next free id and earlier ids stay
    // valid. Search and insertion share one lock, so two threads cannot give the same name
    // different ids.
    const int id = static_cast<int>(n.names.size());
    n.names.push_back(std::make_unique<std::string>(propertyName));
    n.ids.emplace(*n.names.back(), id);
    return id;
}

const std::string& Shader::IDToName(int id) {
    static const std::string none;
    auto& n = Names();
    std::lock_guard lock(n.mutex);
    // Negative or unknown ids give a shared empty string.
    if (id < 0 || static_cast<size_t>(id) >= n.names.size()) return none;
    return *n.names[static_cast<size_t>(id)];
}

std::shared_ptr<Shader> Shader::Parse(std::string name, std::string_view text,
                                      std::string_view file, std::string& error) {
    enum Section { None, Options, Vertex, Fragment } section = None;
    std::string vertex, fragment;
    std::vector<std::pair<std::string, std::string>> options;
    int lineNo = 0, vertexLine = 0, fragmentLine = 0;
    while (!text.empty()) {
        const size_t nl = text.find('\n');
        // Without a further newline nl is npos, and substr then takes the whole rest, so a last
        // line with no line end still counts.
        std::string_view line = text.substr(0, nl);
        text = nl == std::string_view::npos ? std::string_view{} : text.substr(nl + 1);
        ++lineNo;
        // Trimming also strips '\r', so section headers are recognised in files with Windows line
        // ends.
        const std::string_view t = Trim(line);
        if (t == "[options]") {
            section = Options;
        } else if (t == "[vertex]") {
            section = Vertex;
            vertexLine = lineNo;
        } else if (t == "[fragment]") {
            section = Fragment;
            fragmentLine = lineNo;
        } else if (section == Vertex || section == Fragment) {
            std::string& out = section == Vertex ? vertex : fragment;
            // Stage code is stored untrimmed, with blank and comment lines included, so its line
            // numbers keep matching the file.
            out.append(line);
            out.push_back('\n');
        } else if (!t.empty() && !t.starts_with("//")) {
            // Only the first '=' splits, so a value may contain more of them. Text before the
            // first section header ends in this error too, unless it is blank or a // comment.
            const size_t eq = t.find('=');
            if (section != Options || eq == std::string_view::npos) {
                error = fmt::format("{}:{}: expected 'key = value' in an [options] section", file,
                                    lineNo);
                return nullptr;
            }
            options.emplace_back(std::string(Trim(t.substr(0, eq))),
                                 std::string(Trim(t.substr(eq + 1))));
        }
    }
    if (!vertexLine || !fragmentLine) {
        error = fmt::format("{}: a shader needs a [vertex] and a [fragment] section", file);
        return nullptr;
    }
    // #line keeps the GL compiler's line numbers pointing into the file.
    auto shader = std::make_shared<Shader>(std::move(name),
                                           fmt::format("#line {}\n{}", vertexLine + 1, vertex),
                                           fmt::format("#line {}\n{}", fragmentLine + 1, fragment));
    // Options apply in file order, which matters for blend: "zwrite = on" after "blend = alpha"
    // keeps depth writes, while before it they are switched off again. Likewise a queue of 2500
    // survives only when it follows the blend line.
    for (const auto& option : options) {
        const std::string& key = option.first;
        const std::string& value = option.second;
        auto bad = [&] {
            error = fmt::format("{}: option '{}' has the unknown value '{}'", file, key, value);
            return nullptr;
        };
        if (key == "keywords") {
            std::vector<std::string> kws;
            std::string_view rest = value;
            while (!rest.empty()) {
                // Splits at each space or comma. "A, B" gives "A", an empty piece and "B"; the
                // empty one is skipped.
                const size_t sp = rest.find_first_of(" ,");
                const std::string_view k = Trim(rest.substr(0, sp));
                if (!k.empty()) kws.emplace_back(k);
                rest = sp == std::string_view::npos ? std::string_view{} : rest.substr(sp + 1);
            }
            // Checked here so that too many keywords are an error, as SetKeywords() would just cut
            // the list.
            if (kws.size() > kMaxKeywords) {
                error = fmt::format("{}: at most {} keywords", file, kMaxKeywords);
                return nullptr;
            }
            shader->SetKeywords(std::move(kws));
        } else if (key == "blend") {
            if (value == "opaque")
                shader->SetBlend(BlendMode::Opaque);
            else if (value == "alpha")
                shader->SetBlend(BlendMode::Alpha);
            else if (value == "additive")
                shader->SetBlend(BlendMode::Additive);
            else
                return bad();
        } else if (key == "cull") {
            if (value == "back")
                shader->SetCull(CullMode::Back);
            else if (value == "front")
                shader->SetCull(CullMode::Front);
            else if (value == "off")
                shader->SetCull(CullMode::Off);
            else
                return bad();
        } else if (key == "zwrite" || key == "shadows") {
            if (value != "on" && value != "off") return bad();
            if (key == "zwrite")
                shader->SetDepthWrite(value == "on");
            else
                shader->SetCastsShadows(value == "on");
        } else if (key == "queue") {
            char* end = nullptr;
            const long q = std::strtol(value.c_str(), &end, 10);
            // strtol stops at the first character it cannot use, so "30x0" leaves end at 'x' and
            // is refused. An empty value leaves end at the terminator and needs its own test.
            if (value.empty() || *end) return bad();
            shader->SetQueue(static_cast<int>(q));
        } else {
            // An unknown key fails the whole file, so a misspelt option cannot pass unnoticed.
            error = fmt::format("{}: unknown option '{}'", file, key);
            return nullptr;
        }
    }
    return shader;
}

void Shader::Register(std::shared_ptr<Shader> shader) {
    if (!shader) return;
    // std::move is only a cast; the name is read for the key before the assignment empties the
    // pointer.
    Registry()[shader->name()] = std::move(shader);
}

std::shared_ptr<Shader> Shader::Find(std::string_view name) {
    auto& reg = Registry();
    // The registry comes first, so a registered shader hides a built-in one or a resource of the
    // same name.
    if (auto it = reg.find(name); it != reg.end()) return it->second;
    if (auto builtin = BuiltinShaders::Create(name)) {
        // Stored so that later calls share this object, and with it the same id.
        reg[std::string(name)] = builtin;
        return builtin;
    }
    if (auto loaded = BuiltinShaders::LoadResource(name)) {
        reg[std::string(name)] = loaded;
        return loaded;
    }
    // A miss is not remembered: each later call searches and logs again, and a shader registered
    // in the meantime is found.
    Log::Error("Shader '{}' not found (looked for a built-in shader and 'Shaders/{}')", name, name);
    return nullptr;
}

}  // namespace Engine
