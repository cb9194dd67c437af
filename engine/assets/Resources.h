// Assets by resource path: "Levels/Level1" names a file below the resources root without its
// extension. Each asset type registers a loader for its extensions; loads are cached, so a
// path is read once until it is unloaded or the engine shuts down.
#pragma once
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

namespace Engine {

// A file handed to a loader.
struct AssetFile {
    std::string path;       // the resource path
    std::string file;       // the file on disk
    std::string extension;  // ".json"
    std::string bytes;      // its contents
};

namespace detail {
struct AsyncLoad;
}

// An asset of whichever kind the file at its path turned out to be (untyped loads).
struct AnyAsset {
    std::shared_ptr<void> object;
    const std::type_info* type = nullptr;

    explicit operator bool() const { return object != nullptr; }
    template <class T>
    bool Is() const {
        return object && type && *type == typeid(T);
    }
    template <class T>
    std::shared_ptr<T> As() const {
        return Is<T>() ? std::static_pointer_cast<T>(object) : nullptr;
    }
    // The simple name of its type ("TextAsset"); empty without an asset.
    std::string TypeName() const;
};

// A load in progress. The asset is there (or null after a logged error) once isDone().
template <class T>
class ResourceRequest {
public:
    ResourceRequest() = default;
    explicit ResourceRequest(std::shared_ptr<detail::AsyncLoad> state) : _state(std::move(state)) {}
    bool isDone() const;
    std::shared_ptr<T> asset() const;

private:
    std::shared_ptr<detail::AsyncLoad> _state;
};

// An untyped load in progress: the kind comes from the file found at the path.
class AssetRequest {
public:
    AssetRequest() = default;
    explicit AssetRequest(std::shared_ptr<detail::AsyncLoad> state) : _state(std::move(state)) {}
    bool isDone() const;
    // Empty until done, and after a logged error.
    AnyAsset asset() const;

private:
    std::shared_ptr<detail::AsyncLoad> _state;
};

class Resources {
public:
    template <class T>
    using Loader = std::function<std::shared_ptr<T>(const AssetFile& file, std::string& error)>;
    using ErasedLoader =
        std::function<std::shared_ptr<void>(const AssetFile& file, std::string& error)>;

    // `extensions` ("." included) are tried in order. A loader marked `threadSafe` may run on
    // the loading thread, so it must touch no engine state (Resources included: a loader that
    // loads other assets is not thread-safe); others run on the main thread once the file has
    // been read. The error a loader returns should name the file and what is wrong.
    template <class T>
    static void RegisterLoader(std::vector<std::string> extensions, Loader<T> loader,
                               bool threadSafe = false) {
        RegisterErased(
            typeid(T), std::move(extensions),
            [l = std::move(loader)](const AssetFile& f, std::string& e) -> std::shared_ptr<void> {
                return l(f, e);
            },
            threadSafe);
    }

    // Null (after a logged error) when the path is refused, missing or bad.
    template <class T>
    static std::shared_ptr<T> Load(const std::string& path) {
        return std::static_pointer_cast<T>(LoadErased(typeid(T), path, nullptr));
    }
    // The file is read (and decoded, where the loader allows) on a worker thread; the main
    // thread completes the request at the end of a frame. With a fixed frame time the request
    // is always done by the next frame. Without threads the main thread does the work.
    template <class T>
    static ResourceRequest<T> LoadAsync(const std::string& path) {
        return ResourceRequest<T>(LoadAsyncErased(typeid(T), path));
    }
    // The same without naming a type: the first registered extension with a file at `path`
    // decides the kind (".wav" a clip, ".png" a texture). An extension that several kinds
    // share (".json") is read as a TextAsset, the one kind every such file is. With
    // `Failures::Caller` a failed load logs nothing: the caller reports it, in its own line.
    enum class Failures { Logged, Caller };
    static AssetRequest LoadAsync(const std::string& path, Failures failures = Failures::Logged);
    // Drops the cached asset: the next Load reads the file again. Holders keep their copy.
    template <class T>
    static bool Unload(const std::shared_ptr<T>& asset) {
        return UnloadErased(asset.get());
    }
    static void UnloadAll();
    template <class T>
    static bool IsLoaded(const std::string& path) {
        return IsLoadedErased(typeid(T), path);
    }

    // Is `path` a well-formed resource path (relative, "/"-separated, no "." or ".."
    // segments, no backslash, drive or control characters)? The error says why not.
    static bool CheckPath(std::string_view path, std::string& error);
    // The file for a resource path with one of `extensions`, refused when it leaves the root
    // (links included).
    static bool Locate(const std::string& path, const std::vector<std::string>& extensions,
                       std::string& file, std::string& error);
    // Reads a whole file of at most maxFileSize bytes.
    static bool ReadFile(const std::string& file, std::string& bytes, std::string& error);
    static constexpr size_t maxFileSize = 16u << 20;
    // The extensions registered for a type (empty when it has no loader).
    static std::vector<std::string> ExtensionsOf(const std::type_info& type);

    // Without threads the main thread reads and decodes; outside fixed-frame-time runs it
    // spends at most about this long a frame on it (at least one load a frame).
    static constexpr double kMainThreadLoadBudget = 0.004;  // seconds
    static void SetThreadsEnabled(bool enabled);
    static bool threadsEnabled();

    static std::shared_ptr<void> LoadErased(const std::type_info& type, const std::string& path,
                                            std::string* error);
    static std::shared_ptr<detail::AsyncLoad> LoadAsyncErased(const std::type_info& type,
                                                              const std::string& path,
                                                              Failures failures = Failures::Logged);
    static bool UnloadErased(const void* asset);
    static bool IsLoadedErased(const std::type_info& type, const std::string& path);
    static void RegisterErased(const std::type_info& type, std::vector<std::string> extensions,
                               ErasedLoader loader, bool threadSafe);
    // The type's name without its namespaces ("Engine::AudioClip" -> "AudioClip").
    static std::string SimpleTypeName(const std::type_info& type);
};

namespace detail {
struct AsyncLoad {
    const std::type_info* type = nullptr;
    std::string path;
    AssetFile file;
    Resources::ErasedLoader loader;
    bool threadSafe = false;
    std::atomic<bool> read{false};  // the worker is done with it
    bool fileOk = false;
    std::string error;
    std::shared_ptr<void> asset;
    bool done = false;
    bool logFailure = true;  // else the caller reports it
};
}  // namespace detail

inline bool AssetRequest::isDone() const {
    return !_state || _state->done;
}
inline AnyAsset AssetRequest::asset() const {
    if (!_state || !_state->done || !_state->asset) return {};
    return AnyAsset{_state->asset, _state->type};
}

template <class T>
bool ResourceRequest<T>::isDone() const {
    return !_state || _state->done;
}
template <class T>
std::shared_ptr<T> ResourceRequest<T>::asset() const {
    return _state && _state->done ? std::static_pointer_cast<T>(_state->asset) : nullptr;
}

}  // namespace Engine
