// The resource cache, path checks, the loading thread and the main-thread completion of
// asynchronous loads.
#include "engine/assets/Resources.h"

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cxxabi.h>
#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <thread>
#include <typeindex>

#include "engine/assets/Application.h"
#include "engine/assets/Reflection.h"
#include "engine/assets/TextAsset.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

namespace Engine {

namespace fs = std::filesystem;

namespace {

struct LoaderEntry {
    const std::type_info* type = nullptr;
    std::vector<std::string> extensions;
    Resources::ErasedLoader load;
    bool threadSafe = false;
    std::function<std::shared_ptr<void>()> standIn;  // empty: the type has none
};

std::map<std::type_index, LoaderEntry>& loaders() {
    static std::map<std::type_index, LoaderEntry> table;
    return table;
}
std::mutex& loadersMutex() {
    static std::mutex m;
    return m;
}

using Key = std::pair<std::type_index, std::string>;
constexpr size_t kMaxNestedLoads = 32;

// Reads files for asynchronous loads, and decodes them where the loader allows.
class Worker {
public:
    ~Worker() { Stop(); }
    void Push(std::shared_ptr<detail::AsyncLoad> job) {
        {
            std::lock_guard lock(_mutex);
            if (!_thread.joinable()) {
                _stop = false;
                _thread = std::thread([this] { Run(); });
            }
            _jobs.push_back(std::move(job));
        }
        _wake.notify_one();
    }
    // Blocks until the worker is done with `job`.
    void Wait(const detail::AsyncLoad& job) {
        std::unique_lock lock(_mutex);
        _finished.wait(lock, [&] { return job.read.load(); });
    }
    void Stop() {
        {
            std::lock_guard lock(_mutex);
            _stop = true;
        }
        _wake.notify_all();
        if (_thread.joinable()) _thread.join();
        std::lock_guard lock(_mutex);
        _jobs.clear();
    }

private:
    void Run() {
        for (;;) {
            std::shared_ptr<detail::AsyncLoad> job;
            {
                std::unique_lock lock(_mutex);
                _wake.wait(lock, [&] { return _stop || !_jobs.empty(); });
                if (_stop) return;
                job = std::move(_jobs.front());
                _jobs.pop_front();
            }
            ReadJob(*job);
            {
                std::lock_guard lock(_mutex);
                job->read = true;
            }
            _finished.notify_all();
        }
    }

public:
    static void ReadJob(detail::AsyncLoad& job) {
        job.fileOk = Resources::ReadFile(job.file.file, job.file.bytes, job.error);
        if (job.fileOk && job.threadSafe) {
            job.asset = job.loader(job.file, job.error);
            if (!job.asset && job.error.empty()) job.error = "the file could not be decoded";
            // Decoded, the file's bytes are of no more use; the request lives on with its
            // caller (a sound's file would stay in memory beside its samples).
            job.file.bytes.clear();
            job.file.bytes.shrink_to_fit();
        }
    }

private:
    std::mutex _mutex;
    std::condition_variable _wake, _finished;
    std::deque<std::shared_ptr<detail::AsyncLoad>> _jobs;
    std::thread _thread;
    bool _stop = false;
};

void Poll();

#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
std::atomic<bool> s_threads{false};
#else
std::atomic<bool> s_threads{true};
#endif

// Loaded assets and loads in progress (main-thread state), and the loading thread.
struct Store {
    ~Store() { worker.Stop(); }
    std::map<Key, std::shared_ptr<void>> assets;
    // Paths that could not be loaded: what was said (empty: a stand-in took the place), and
    // the file as it was then. The same file is neither read nor reported again; a changed
    // one is read anew.
    struct Failure {
        std::string error;
        std::string stamp;
    };
    std::map<Key, Failure> failed;
    // Failures that tell where a load came from rather than what a file holds (a template
    // nested too deep): a load during which one happened is not remembered as failed.
    int contextual = 0;
    std::set<Key> loading;  // loads in progress, to catch an asset that needs itself
    std::vector<std::shared_ptr<detail::AsyncLoad>> pending;
    Worker worker;
};

// One runtime's store: a runtime's loads are its own, and go when it does.
struct Cache : RuntimeSystem, Store {
    explicit Cache(Runtime& runtime) {
        runtime.AddHook(Phase::EndOfFrame, 1000, [] { Poll(); });
        runtime.AddHook(Phase::Shutdown, 1000, [this] {
            worker.Stop();
            pending.clear();
            assets.clear();
            failed.clear();
            loading.clear();
        });
    }
};

// The current runtime's store; null without a runtime.
Cache* cache() {
    return Runtime::CurrentSystem<Cache>();
}

// Without a runtime (a tool, a test of a file format) a load keeps what it and the loads it
// makes read until it returns, and nothing after: the outermost load owns the store.
class OutsideRuntime {
public:
    OutsideRuntime() {
        if (!t_store) t_store = &_own.emplace();
    }
    ~OutsideRuntime() {
        if (_own) t_store = nullptr;
    }
    OutsideRuntime(const OutsideRuntime&) = delete;
    OutsideRuntime& operator=(const OutsideRuntime&) = delete;
    Store& store() { return *t_store; }

private:
    static inline thread_local Store* t_store = nullptr;
    std::optional<Store> _own;
};

std::function<std::shared_ptr<void>()> StandInOf(std::type_index type) {
    std::lock_guard lock(loadersMutex());
    auto it = loaders().find(type);
    return it == loaders().end() ? nullptr : it->second.standIn;
}

// The file a path names now, by its size and time ("" when there is none).
std::string Stamp(std::type_index type, const std::string& path) {
    std::vector<std::string> extensions;
    {
        std::lock_guard lock(loadersMutex());
        auto it = loaders().find(type);
        if (it != loaders().end()) extensions = it->second.extensions;
    }
    std::string file, error;
    if (!Resources::Locate(path, extensions, file, error)) return {};
    std::error_code ec;
    const auto size = fs::file_size(file, ec);
    const auto time = fs::last_write_time(file, ec).time_since_epoch().count();
    return fmt::format("{} {} {}", file, size, time);
}

// Whether `path` failed before and its file has not changed since (`failure` then says how).
bool FailedBefore(Store& c, const Key& key, const std::string& path,
                  const Store::Failure*& failure) {
    auto it = c.failed.find(key);
    if (it == c.failed.end()) return false;
    if (Stamp(key.first, path) != it->second.stamp) {
        c.failed.erase(it);
        return false;
    }
    failure = &it->second;
    return true;
}

// A path that cannot be loaded is remembered (unless `remember` is false), so the same file is
// neither read nor reported again. A type with a stand-in gets it, and the one line says so.
// Otherwise the error goes to `errorOut` when given, else to the log.
std::shared_ptr<void> Failed(Store& c, const Key& key, const std::string& path,
                             const std::string& error, std::string* errorOut,
                             bool remember = true) {
    if (auto make = StandInOf(key.first)) {
        std::shared_ptr<void> standIn = make();
        Log::Error("Can't load \"{}\": {}; {}", path, error,
                   standIn ? "a placeholder stands in for it" : "it is left out");
        if (remember) {
            c.failed[key] = {std::string(), Stamp(key.first, path)};
            if (standIn) c.assets[key] = standIn;
        }
        if (errorOut) errorOut->clear();
        return standIn;
    }
    if (remember) c.failed[key] = {error, Stamp(key.first, path)};
    if (errorOut)
        *errorOut = error;
    else
        Log::Error("Can't load \"{}\": {}", path, error);
    return nullptr;
}

// Runs the loader on the main thread and stores the result; the error names the path.
std::shared_ptr<void> Finish(Store& c, const Key& key, const LoaderEntry& entry, AssetFile& file,
                             std::string& error) {
    c.loading.insert(key);
    std::string why;
    std::shared_ptr<void> asset = entry.load(file, why);
    c.loading.erase(key);
    if (!asset) {
        const std::string name = file.path + file.extension;
        if (why.empty())
            error = fmt::format("{}: the file could not be decoded", name);
        else if (why.find(file.path) == std::string::npos)
            error = fmt::format("{}: {}", name, why);
        else
            error = why;
        return nullptr;
    }
    c.assets[key] = asset;
    return asset;
}

void Complete(Store& c, detail::AsyncLoad& job) {
    const Key key{*job.type, job.path};
    job.done = true;
    if (auto it = c.assets.find(key); it != c.assets.end()) {
        job.asset = it->second;  // loaded meanwhile
        return;
    }
    if (const Store::Failure* failure = nullptr; FailedBefore(c, key, job.path, failure)) {
        job.asset = nullptr;  // failed meanwhile, and said so
        job.error = failure->error;
        return;
    }
    std::string* toCaller = job.errorToCaller ? &job.error : nullptr;
    if (!job.fileOk) {
        job.asset = Failed(c, key, job.path, job.error, toCaller);
        return;
    }
    if (job.threadSafe) {
        if (job.asset)
            c.assets[key] = job.asset;
        else
            job.asset = Failed(c, key, job.path, job.error, toCaller);
        return;
    }
    LoaderEntry entry{job.type, {}, job.loader, false, {}};
    std::string error;
    job.asset = Finish(c, key, entry, job.file, error);
    if (!job.asset) job.asset = Failed(c, key, job.path, error, toCaller);
    job.file.bytes.clear();
    job.file.bytes.shrink_to_fit();
}

void Poll() {
    Cache* current = cache();
    if (!current || current->pending.empty()) return;
    Cache& c = *current;
    const bool deterministic = Runtime::Get()->options().fixedFrameTime > 0;
    auto jobs = c.pending;  // a completion may start further loads
    // Without threads a burst of loads is spread over frames rather than stalling one.
    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    bool readOne = false;
    for (auto& job : jobs) {
        if (!job->read) {
            if (!s_threads) {
                if (readOne && !deterministic &&
                    std::chrono::duration<double>(Clock::now() - start).count() >=
                        Resources::kMainThreadLoadBudget)
                    continue;
                readOne = true;
                Worker::ReadJob(*job);
                job->read = true;
            } else if (deterministic) {
                c.worker.Wait(*job);
            } else {
                continue;
            }
        }
        Complete(c, *job);
        std::erase(c.pending, job);
    }
}

bool HasControlCharacter(std::string_view s) {
    for (unsigned char ch : s)
        if (ch < 0x20 || ch == 0x7f) return true;
    return false;
}

}  // namespace

// --- loaders and paths -----------------------------------------------------------------

void Resources::RegisterErased(const std::type_info& type, std::vector<std::string> extensions,
                               ErasedLoader loader, bool threadSafe) {
    std::lock_guard lock(loadersMutex());
    LoaderEntry& entry = loaders()[std::type_index(type)];
    entry.type = &type;
    entry.extensions = std::move(extensions);
    entry.load = std::move(loader);
    entry.threadSafe = threadSafe;
}

void Resources::RegisterStandInErased(const std::type_info& type,
                                      std::function<std::shared_ptr<void>()> make) {
    std::lock_guard lock(loadersMutex());
    LoaderEntry& entry = loaders()[std::type_index(type)];
    entry.type = &type;
    entry.standIn = std::move(make);
}

std::vector<std::string> Resources::ExtensionsOf(const std::type_info& type) {
    std::lock_guard lock(loadersMutex());
    auto it = loaders().find(std::type_index(type));
    return it == loaders().end() ? std::vector<std::string>{} : it->second.extensions;
}

bool Resources::CheckPath(std::string_view path, std::string& error) {
    auto refuse = [&](std::string_view why) {
        error = fmt::format("resource path \"{}\" is refused: {}", path, why);
        return false;
    };
    if (path.empty()) return refuse("it is empty");
    if (HasControlCharacter(path)) return refuse("it holds control characters");
    if (path.find('\\') != std::string_view::npos) return refuse("use \"/\", not \"\\\"");
    if (path.find(':') != std::string_view::npos) return refuse("it names a drive or a scheme");
    if (path.front() == '/') return refuse("it must be relative to the resources root");
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        const std::string_view segment = path.substr(start, end - start);
        if (segment.empty()) return refuse("it has an empty segment");
        if (segment == "." || segment == "..") return refuse("\".\" and \"..\" are not allowed");
        start = end + 1;
    }
    return true;
}

bool Resources::Locate(const std::string& path, const std::vector<std::string>& extensions,
                       std::string& file, std::string& error) {
    if (!CheckPath(path, error)) return false;
    std::error_code ec;
    const fs::path root = fs::canonical(Application::assetsRoot(), ec);
    if (ec) {
        error = fmt::format("the resources root '{}' does not exist", Application::assetsRoot());
        return false;
    }
    for (const std::string& ext : extensions) {
        const fs::path candidate = root / (path + ext);
        if (!fs::exists(fs::symlink_status(candidate, ec))) continue;
        // The path is well-formed, but a link inside the root may still point out of it.
        const fs::path real = fs::canonical(candidate, ec);
        if (ec) {
            error = fmt::format("resource \"{}\" is refused: its link leads nowhere", path);
            return false;
        }
        const std::string r = root.string(), f = real.string();
        if (f.size() <= r.size() || f.compare(0, r.size(), r) != 0 || f[r.size()] != '/') {
            error =
                fmt::format("resource \"{}\" is refused: it leads out of the resources root", path);
            return false;
        }
        if (!fs::is_regular_file(real, ec)) {
            error = fmt::format("resource \"{}\" is not a file", path);
            return false;
        }
        file = real.string();
        return true;
    }
    std::string tried;
    for (const std::string& ext : extensions) tried += (tried.empty() ? "" : ", ") + path + ext;
    if (extensions.empty())
        error = fmt::format("no loader for resource \"{}\"'s type", path);
    else
        error = fmt::format("resource \"{}\" not found under '{}' (looked for {})", path,
                            Application::assetsRoot(), tried);
    return false;
}

bool Resources::ReadFile(const std::string& file, std::string& bytes, std::string& error) {
    std::error_code ec;
    const auto size = fs::file_size(file, ec);
    if (ec) {
        error = fmt::format("{}: can't read: {}", file, ec.message());
        return false;
    }
    if (size > maxFileSize) {
        error = fmt::format("{}: the file is larger than {} MB", file, maxFileSize >> 20);
        return false;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = fmt::format("{}: can't open", file);
        return false;
    }
    bytes.resize(static_cast<size_t>(size));
    in.read(bytes.data(), static_cast<std::streamsize>(size));
    if (static_cast<size_t>(in.gcount()) != size) {
        error = fmt::format("{}: can't read", file);
        return false;
    }
    return true;
}

void Resources::SetThreadsEnabled(bool enabled) {
    s_threads = enabled;
}
bool Resources::threadsEnabled() {
    return s_threads;
}

// --- loading ---------------------------------------------------------------------------

std::shared_ptr<void> Resources::LoadErased(const std::type_info& type, const std::string& path,
                                            std::string* errorOut) {
    std::string error;
    auto fail = [&]() -> std::shared_ptr<void> {
        if (errorOut)
            *errorOut = error;
        else
            Log::Error("Can't load \"{}\": {}", path, error);
        return nullptr;
    };
    std::optional<OutsideRuntime> outside;
    Store* current = cache();
    if (!current) current = &outside.emplace().store();
    Store& c = *current;
    const Key key{std::type_index(type), path};
    if (auto it = c.assets.find(key); it != c.assets.end()) return it->second;
    if (const Store::Failure* failure = nullptr; FailedBefore(c, key, path, failure)) {
        if (errorOut) *errorOut = failure->error;  // said once already
        return nullptr;
    }
    const int contextual = c.contextual;

    if (c.loading.count(key)) {
        error = fmt::format("\"{}\" contains itself", path);
        ++c.contextual;
        return fail();
    }
    // Each nested load is a level of recursion: a long chain of templates must not overflow
    // the stack.
    if (c.loading.size() >= kMaxNestedLoads) {
        error = fmt::format("\"{}\" is nested more than {} assets deep", path, kMaxNestedLoads);
        ++c.contextual;
        return fail();
    }
    LoaderEntry entry;
    {
        std::lock_guard lock(loadersMutex());
        auto it = loaders().find(std::type_index(type));
        if (it == loaders().end() || !it->second.load) {
            error = fmt::format("no loader is registered for the type of \"{}\"", path);
            return fail();
        }
        entry = it->second;
    }
    AssetFile file;
    file.path = path;
    if (!Locate(path, entry.extensions, file.file, error) ||
        !ReadFile(file.file, file.bytes, error))
        return Failed(c, key, path, error, errorOut);
    file.extension = fs::path(file.file).extension().string();
    auto asset = Finish(c, key, entry, file, error);
    if (!asset) return Failed(c, key, path, error, errorOut, c.contextual == contextual);
    return asset;
}

std::shared_ptr<detail::AsyncLoad> Resources::LoadAsyncErased(const std::type_info& type,
                                                              const std::string& path,
                                                              Failures failures) {
    auto job = std::make_shared<detail::AsyncLoad>();
    job->type = &type;
    job->path = path;
    job->errorToCaller = failures == Failures::ToCaller;
    Cache* current = cache();
    if (!current) {
        job->error = fmt::format("no engine runtime is running to load \"{}\" for", path);
        if (!job->errorToCaller) Log::Error("Can't load \"{}\": {}", path, job->error);
        job->done = true;
        return job;
    }
    Cache& c = *current;
    const Key key{std::type_index(type), path};
    if (auto it = c.assets.find(key); it != c.assets.end()) {
        job->asset = it->second;
        job->done = true;
        return job;
    }
    if (const Store::Failure* failure = nullptr; FailedBefore(c, key, path, failure)) {
        job->done = true;  // said once already
        job->error = failure->error;
        return job;
    }
    LoaderEntry entry;
    {
        std::lock_guard lock(loadersMutex());
        auto it = loaders().find(std::type_index(type));
        if (it != loaders().end()) entry = it->second;
    }
    std::string error;
    if (!entry.load) {
        job->error = fmt::format("no loader is registered for the type of \"{}\"", path);
        if (!job->errorToCaller) Log::Error("Can't load \"{}\": {}", path, job->error);
    } else if (Locate(path, entry.extensions, job->file.file, error)) {
        job->file.path = path;
        job->file.extension = fs::path(job->file.file).extension().string();
        job->loader = entry.load;
        job->threadSafe = entry.threadSafe;
        c.pending.push_back(job);
        if (s_threads) c.worker.Push(job);
        return job;
    } else {
        job->error = error;
        job->asset = Failed(c, key, path, error, job->errorToCaller ? &job->error : nullptr);
    }
    job->done = true;
    return job;
}

AssetRequest Resources::LoadAsync(const std::string& path, Failures failures) {
    // The kinds that claim each extension, the extensions in a fixed order.
    std::map<std::string, std::vector<const std::type_info*>> kinds;
    {
        std::lock_guard lock(loadersMutex());
        for (const auto& [key, entry] : loaders())
            for (const std::string& ext : entry.extensions) kinds[ext].push_back(entry.type);
    }
    std::vector<std::string> extensions;
    for (const auto& [ext, types] : kinds) extensions.push_back(ext);
    std::string file, error;
    if (!Locate(path, extensions, file, error)) {
        // A request done with nothing, like a typed one whose file is missing.
        auto job = std::make_shared<detail::AsyncLoad>();
        job->path = path;
        job->done = true;
        job->error = error;
        if (failures == Failures::Logged) Log::Error("Can't load \"{}\": {}", path, error);
        return AssetRequest(std::move(job));
    }
    // The first extension with a file (Locate tries them in the same order); the file's
    // own name may differ when it is a link.
    std::string found;
    for (const std::string& ext : extensions)
        if (Locate(path, {ext}, file, error)) {
            found = ext;
            break;
        }
    const auto& types = kinds[found];
    const std::type_info* type = types.front();
    if (types.size() > 1)
        for (const std::type_info* t : types)
            if (*t == typeid(TextAsset)) type = t;
    return AssetRequest(LoadAsyncErased(*type, path, failures));
}

std::string Resources::SimpleTypeName(const std::type_info& type) {
    int status = 0;
    char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : type.name();
    std::free(demangled);
    // Namespaces go, template arguments (which may hold "::" themselves) stay.
    const size_t open = name.find('<');
    const size_t colons = name.rfind("::", open);
    if (colons != std::string::npos) name.erase(0, colons + 2);
    return name;
}

std::string AnyAsset::TypeName() const {
    return object && type ? Resources::SimpleTypeName(*type) : std::string();
}

bool Resources::UnloadErased(const void* asset) {
    Cache* c = cache();
    if (!asset || !c) return false;
    for (auto it = c->assets.begin(); it != c->assets.end(); ++it)
        if (it->second.get() == asset) {
            c->failed.erase(it->first);  // a stand-in's path is read again next time
            c->assets.erase(it);
            return true;
        }
    return false;
}

bool Resources::IsLoadedErased(const std::type_info& type, const std::string& path) {
    const Cache* c = cache();
    return c && c->assets.count(Key{std::type_index(type), path}) > 0;
}

void Resources::UnloadAll() {
    if (Cache* c = cache()) {
        c->assets.clear();
        c->failed.clear();
    }
}

namespace detail {
std::shared_ptr<void> LoadAsset(const std::type_info& type, const std::string& path,
                                std::string* error) {
    return Resources::LoadErased(type, path, error);
}
}  // namespace detail

}  // namespace Engine
