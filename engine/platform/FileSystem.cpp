// POSIX side of the file layer and the crash-safe write sequence.
#include "engine/platform/FileSystem.h"

#include "engine/core/Log.h"
#include "engine/platform/WebStorage.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fmt/format.h>

namespace Engine {

namespace {

// Does the game's disk work in two layers: Operations wraps single POSIX calls and reports a bare
// reason, and the FileSystem functions combine those calls and put the path in front of the
// reason. An atomic write goes through a temporary file, a sync, a rename and a folder sync, in
// that order. The operations in use, the data path and the folder lock are process-wide; the last
// two each have a mutex. Reason reads errno, so it has to run before another system call can
// overwrite it.
std::string Reason() {
    return std::strerror(errno);
}

FileSystem::Operations& RealFiles() {
    static FileSystem::Operations real;
    return real;
}
// Null means the real file system. The pointer has no lock, so set it while no other thread is
// using the layer.
FileSystem::Operations* s_operations = nullptr;

// Guards s_dataPath, where an empty string means no path was set and the environment decides.
std::mutex s_dataMutex;
std::string s_dataPath;

// An unset variable and one set to nothing both come back empty, so callers treat them alike.
std::string Env(const char* name) {
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string();
}

// Uses a larger unit only when it divides evenly: 2097152 gives "2 MB", 1572864 gives "1536 KB"
// and 1500 gives "1500 bytes".
std::string SizeText(size_t bytes) {
    if (bytes >= (1u << 20) && bytes % (1u << 20) == 0) return fmt::format("{} MB", bytes >> 20);
    if (bytes >= 1024 && bytes % 1024 == 0) return fmt::format("{} KB", bytes >> 10);
    return fmt::format("{} bytes", bytes);
}

}  // namespace

// --- the real file system -------------------------------------------------------------

bool FileSystem::Operations::FileExists(const std::string& path) {
    struct stat st {};
    // stat follows links, so a link to a regular file counts. Any failure, a denied path included,
    // reads as false.
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool FileSystem::Operations::DirectoryExists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool FileSystem::Operations::Exists(const std::string& path) {
    struct stat st {};
    // lstat looks at the entry itself, so even a link that points nowhere counts as occupying the
    // name.
    return ::lstat(path.c_str(), &st) == 0;
}

bool FileSystem::Operations::CreateDirectory(const std::string& path, std::string& error) {
    if (::mkdir(path.c_str(), 0755) == 0) return true;
    // Another process may have made the folder first, which is as good as making it here. A file
    // standing at the name is still an error.
    if (errno == EEXIST && DirectoryExists(path)) return true;
    error = Reason();
    return false;
}

bool FileSystem::Operations::ReadAll(const std::string& path, size_t maxBytes, std::string& text,
                                     std::string& error) {
    // Non-blocking, so a pipe or device in the file's place is refused rather than waited on.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        error = Reason();
        return false;
    }
    // Closes the descriptor on every return below.
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat st {};
    // Asks the open descriptor rather than the path, so the checks hold for the very file being
    // read even if the path is replaced meanwhile.
    if (::fstat(fd, &st) != 0) {
        error = Reason();
        return false;
    }
    // Opening a folder read-only succeeds on POSIX, so it has to be turned away here.
    if (S_ISDIR(st.st_mode)) {
        error = "is a folder, not a file";
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        error = "is not a regular file";
        return false;
    }
    // Checked before the buffer is allocated; a file of exactly maxBytes is accepted.
    if (static_cast<unsigned long long>(st.st_size) > maxBytes) {
        error = "is larger than " + SizeText(maxBytes);
        return false;
    }
    text.clear();
    text.resize(static_cast<size_t>(st.st_size));
    size_t done = 0;
    // One byte past the size seen, to notice a file that grew while being read.
    char extra = 0;
    // A 5-byte file usually takes two rounds: the first reads 5 bytes, the second asks for one
    // byte into `extra` and gets 0, the end of the file. Short reads just add rounds.
    while (true) {
        char* into = done < text.size() ? text.data() + done : &extra;
        const size_t want = done < text.size() ? text.size() - done : 1;
        const ssize_t n = ::read(fd, into, want);
        if (n < 0) {
            // A signal interrupted the call before it read anything; the same read is tried again.
            if (errno == EINTR) continue;
            error = Reason();
            return false;
        }
        if (n == 0) break;
        if (into == &extra) {
            error = "changed while it was read";
            return false;
        }
        done += static_cast<size_t>(n);
    }
    // A file that shrank meanwhile ends early, so the unfilled tail is cut off.
    text.resize(done);
    return true;
}

int FileSystem::Operations::CreateNew(const std::string& path, std::string& error) {
    // O_EXCL makes the test for an existing name and the creation one step, so two writers cannot
    // both get the same file. The caller has to close the descriptor.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) error = Reason();
    return fd;
}

int FileSystem::Operations::OpenForAppend(const std::string& path, size_t& size, char& last,
                                          std::string& error) {
    // Non-blocking, so a pipe in the file's place is refused rather than waited on.
    const int fd = ::open(path.c_str(),
                          O_RDWR | O_CREAT | O_APPEND | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0644);
    if (fd < 0) {
        // With O_NOFOLLOW, a link at the last part of the path fails with ELOOP, which gets a
        // clearer message than the system's.
        error = errno == ELOOP ? "is a link, not a file" : Reason();
        return -1;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        error = S_ISREG(st.st_mode) ? Reason() : "is not a regular file";
        ::close(fd);
        return -1;
    }
    size = static_cast<size_t>(st.st_size);
    last = 0;
    // This read is why the file is opened for reading too. pread leaves the file offset alone, and
    // O_APPEND puts writes at the end in any case.
    if (size > 0 && ::pread(fd, &last, 1, st.st_size - 1) != 1) {
        // The reason is taken before close, which could change errno.
        error = Reason();
        ::close(fd);
        return -1;
    }
    return fd;
}

// write may accept less than it was given: if 6 of 10 bytes go through, the next round sends the
// remaining 4 from offset 6. Empty data succeeds without a call.
bool FileSystem::Operations::Write(int fd, const std::string& data, std::string& error) {
    size_t done = 0;
    while (done < data.size()) {
        const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            error = Reason();
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

bool FileSystem::Operations::Sync(int fd, std::string& error) {
    if (::fsync(fd) == 0) return true;
    error = Reason();
    return false;
}

bool FileSystem::Operations::Close(int fd, std::string& error) {
    // A failed close can be the first report of a write error, so callers check it. They must not
    // close the same descriptor again, as its number may already be reused.
    if (::close(fd) == 0) return true;
    error = Reason();
    return false;
}

bool FileSystem::Operations::Rename(const std::string& from, const std::string& to,
                                    std::string& error) {
    // rename replaces an existing target in one step, but works only within one file system; this
    // is why temporary files sit beside their target.
    if (::rename(from.c_str(), to.c_str()) == 0) return true;
    error = Reason();
    return false;
}

bool FileSystem::Operations::SyncDirectory(const std::string& path, std::string& error) {
    // A folder's entries are made durable by syncing a descriptor of the folder itself.
    const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        error = Reason();
        return false;
    }
    const bool ok = ::fsync(fd) == 0;
    if (!ok) error = Reason();
    ::close(fd);
#ifdef __EMSCRIPTEN__
    // In the browser the folder lives in memory until it is copied to the page's storage.
    if (ok) WebStorage::Persist();
#endif
    return ok;
}

bool FileSystem::Operations::Remove(const std::string& path, std::string& error) {
    // A file that is already gone counts as removed, so deleting twice is no error.
    if (::unlink(path.c_str()) == 0 || errno == ENOENT) {
#ifdef __EMSCRIPTEN__
        WebStorage::Persist();
#endif
        return true;
    }
    error = Reason();
    return false;
}

// The error_code overloads keep the iteration from throwing on file system errors. After a failure
// part of the way through, `names` holds what was found so far.
bool FileSystem::Operations::List(const std::string& folder, std::vector<std::string>& names,
                                  std::string& error) {
    std::error_code ec;
    names.clear();
    for (auto it = std::filesystem::directory_iterator(folder, ec);
         !ec && it != std::filesystem::directory_iterator(); it.increment(ec))
        names.push_back(it->path().filename().string());
    if (ec) error = ec.message();
    return !ec;
}

// --- the layer ------------------------------------------------------------------------

void FileSystem::SetOperations(Operations* operations) {
    s_operations = operations;
}

FileSystem::Operations& FileSystem::operations() {
    // Looked up on each call, so a replacement takes effect from the next one; a function that
    // holds the reference keeps the old set until it returns.
    return s_operations ? *s_operations : RealFiles();
}

bool FileSystem::ReadFile(const std::string& path, size_t maxBytes, std::string& text,
                          std::string& error) {
    std::string why;
    if (operations().ReadAll(path, maxBytes, text, why)) return true;
    error = path + ": " + why;
    return false;
}

bool FileSystem::CreateFolder(const std::string& path, std::string& error) {
    Operations& files = operations();
    // An existing folder returns before any sync.
    if (files.DirectoryExists(path)) return true;
    std::string why;
    if (!files.CreateDirectory(path, why)) {
        error = fmt::format("{}: cannot create the folder: {}", path, why);
        return false;
    }
    // The new entry is stored in the parent, so the parent is what needs syncing.
    const std::string parent = FolderOf(path);
    if (!files.SyncDirectory(parent, why)) {
        error = fmt::format("{}: cannot sync the folder: {}", parent, why);
        return false;
    }
    return true;
}

bool FileSystem::Remove(const std::string& path, std::string& error) {
    std::string why;
    if (operations().Remove(path, why)) return true;
    error = fmt::format("{}: cannot delete: {}", path, why);
    return false;
}

bool FileSystem::Rename(const std::string& from, const std::string& to, std::string& error) {
    std::string why;
    if (operations().Rename(from, to, why)) return true;
    error = fmt::format("{}: cannot move it to {}: {}", from, to, why);
    return false;
}

namespace {

// The writer and the stale-file cleanup share these two values. Changing either leaves earlier
// leftovers unrecognised.
constexpr std::string_view kTempMark = ".tmp-";
constexpr size_t kTempSuffix = 6;

// Six letters or digits that no other write of this process has used, and that another
// process is unlikely to pick at the same moment.
std::string TempSuffix() {
    // Tells apart calls that see the same clock value, from several threads for example.
    static std::atomic<uint64_t> counter{0};
    uint64_t x =
        static_cast<uint64_t>(::getpid()) * 0x9E3779B97F4A7C15ull ^
        static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
        (counter.fetch_add(1) + 1) * 0xBF58476D1CE4E5B9ull;
    // Spreads the high bits into the low ones, since the digits below come from the low end of x.
    x ^= x >> 31;
    x *= 0x94D049BB133111EBull;
    x ^= x >> 29;
    static constexpr char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    std::string suffix(kTempSuffix, '0');
    // Takes six base-36 digits, lowest first: x = 37 would give "110000". That leaves 36^6, about
    // 2.2 billion, different suffixes.
    for (char& c : suffix) {
        c = kDigits[x % 36];
        x /= 36;
    }
    return suffix;
}

// "a/b.txt" gives "b.txt", and a path without a slash is returned whole.
std::string NameOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

// A failure before the rename leaves the old file as it was and tries to delete the temporary one.
// A failure of the last step, the folder sync, returns false although the new text is already in
// place.
bool FileSystem::WriteFileAtomically(const std::string& path, const std::string& text,
                                     std::string& error) {
    Operations& files = operations();
    // The old file stays whole until the rename, which replaces it in one step. The
    // temporary file is this write's own: created new, so whatever stands at a name (another
    // write's file, a planted link) is left alone and the next name is tried.
    std::string temp, why;
    int fd = -1;
    for (int attempt = 0; attempt < 8 && fd < 0; ++attempt) {
        temp = path + std::string(kTempMark) + TempSuffix();
        why.clear();
        fd = files.CreateNew(temp, why);
        // Nothing stands at the name, so a clash was not the cause; a missing folder or a denied
        // permission would fail on the next name too.
        if (fd < 0 && !files.Exists(temp)) break;
    }
    if (fd < 0) {
        error = fmt::format("{}: cannot open for writing: {}", temp, why);
        return false;
    }
    const char* step = "write";
    bool ok = files.Write(fd, text, why);
    if (ok) {
        // The data must reach the disk before the rename does, or a power cut could leave the new
        // name on an empty or partial file.
        step = "sync";
        ok = files.Sync(fd, why);
    }
    // The descriptor is closed even after a failed write. Its reason is kept apart so it cannot
    // replace the earlier one.
    std::string closeWhy;
    const bool closed = files.Close(fd, closeWhy);
    if (!ok || !closed) {
        error = ok ? fmt::format("{}: cannot close: {}", temp, closeWhy)
                   : fmt::format("{}: cannot {}: {}", temp, step, why);
        // The write's own error is what the caller needs, so a failed cleanup is not reported.
        std::string ignored;
        files.Remove(temp, ignored);
        return false;
    }
    if (!files.Rename(temp, path, why)) {
        error = fmt::format("{}: cannot replace it with {}: {}", path, temp, why);
        std::string ignored;
        files.Remove(temp, ignored);
        return false;
    }
    // Without this the rename itself may not survive a power cut.
    if (!files.SyncDirectory(FolderOf(path), why)) {
        error = fmt::format("{}: written, but its folder cannot be synced: {}", path, why);
        return false;
    }
    return true;
}

int FileSystem::RemoveStaleTemporaries(const std::string& path) {
    Operations& files = operations();
    const std::string folder = FolderOf(path), name = NameOf(path);
    std::vector<std::string> names;
    std::string why;
    // A folder that cannot be listed gives 0, the same as one with nothing to remove.
    if (!files.List(folder, names, why)) return 0;
    const std::string legacy = name + ".tmp", mark = name + std::string(kTempMark);
    int removed = 0;
    for (const std::string& n : names) {
        // For "save.json" the mark "save.json.tmp-" has 14 characters, so a match has exactly 20,
        // such as "save.json.tmp-ab12cd". The exact length keeps longer names that merely begin
        // alike.
        const bool ours = n == legacy || (n.size() == mark.size() + kTempSuffix &&
                                          n.compare(0, mark.size(), mark) == 0);
        if (!ours) continue;
        const std::string stale = Join(folder, n);
        // One file that cannot be deleted is logged, and the rest are still tried.
        if (files.Remove(stale, why))
            ++removed;
        else
            Log::Warning("{}: cannot delete a stale temporary file: {}", stale, why);
    }
    return removed;
}

bool FileSystem::AppendLine(const std::string& path, const std::string& line, size_t maxBytes,
                            const std::string& keptPath, std::string& error) {
    Operations& files = operations();
    size_t size = 0;
    char last = 0;
    std::string why;
    int fd = files.OpenForAppend(path, size, last, why);
    if (fd < 0) {
        error = fmt::format("{}: cannot open for appending: {}", path, why);
        return false;
    }
    // A line cut short (a process killed mid-append) is ended first, so the new line is whole
    // and on its own.
    std::string text = size > 0 && last != '\n' ? "\n" + line + "\n" : line + "\n";
    // With maxBytes 100, a file of 90 bytes and 13 more would reach 103, so the file is moved away
    // first. An empty file skips this, so a single line longer than the limit is still written.
    if (size > 0 && size + text.size() > maxBytes) {
        files.Close(fd, why);
        // The layer's own Rename already puts the path into `error`.
        if (!Rename(path, keptPath, error)) return false;
        fd = files.OpenForAppend(path, size, last, why);
        if (fd < 0) {
            error = fmt::format("{}: cannot open for appending: {}", path, why);
            return false;
        }
        // The new file has no cut-off line to end, so the leading line break is dropped.
        text = line + "\n";
    }
    const bool written = files.Write(fd, text, why);
    std::string closeWhy;
    const bool closed = files.Close(fd, closeWhy);
    if (!written || !closed) {
        error = fmt::format("{}: cannot append: {}", path, written ? closeWhy : why);
        return false;
    }
#ifdef __EMSCRIPTEN__
    WebStorage::Persist();
#endif
    return true;
}

namespace {

// Guards the two values below, which change together. The descriptor stays open for as long as the
// folder is held, because closing it releases the lock.
std::mutex s_lockMutex;
int s_lockFd = -1;
std::string s_lockedPath;

// Every folder of `path` that is missing, from the top down, each synced into its parent.
bool CreateFolders(const std::string& path, std::string& error) {
    if (path.empty() || FileSystem::operations().DirectoryExists(path)) return true;
    const std::string parent = FileSystem::FolderOf(path);
    // FolderOf returns "/" for "/" and "." for ".", so comparing parent with path ends the
    // recursion there.
    if (parent != path && !CreateFolders(parent, error)) return false;
    return FileSystem::CreateFolder(path, error);
}

}  // namespace

bool FileSystem::LockDataFolder(std::string& error) {
    const std::string path = persistentDataPath();
    std::lock_guard lock(s_lockMutex);
    // Needed for repeated calls: flock treats a second open of the folder as a separate holder, so
    // this process would be refused by its own lock.
    if (s_lockFd >= 0 && s_lockedPath == path) return true;
    if (path.empty()) {
        error = "no persistent-data folder";
        return false;
    }
    if (!CreateFolders(path, error)) return false;
#ifdef __EMSCRIPTEN__
    // One page owns its storage.
    s_lockedPath = path;
    // Zero only marks the folder as held; the web build opens no descriptor, and unlocking closes
    // none.
    s_lockFd = 0;
    return true;
#else
    const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        error = fmt::format("{}: cannot open the folder: {}", path, Reason());
        return false;
    }
    // LOCK_NB reports a folder that is taken at once instead of waiting for its holder.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        error = errno == EWOULDBLOCK
                    ? fmt::format("{}: another game is running on this data folder", path)
                    : fmt::format("{}: cannot lock the folder: {}", path, Reason());
        ::close(fd);
        return false;
    }
    // When the data path has changed, the old folder is released only after the new one is locked,
    // so a failed switch keeps the old lock.
    if (s_lockFd >= 0) ::close(s_lockFd);
    s_lockFd = fd;
    s_lockedPath = path;
    return true;
#endif
}

void FileSystem::UnlockDataFolder() {
    std::lock_guard lock(s_lockMutex);
#ifndef __EMSCRIPTEN__
    if (s_lockFd >= 0) ::close(s_lockFd);  // closing the folder lets the lock go
#endif
    s_lockFd = -1;
    s_lockedPath.clear();
}

bool FileSystem::dataFolderLocked() {
    std::lock_guard lock(s_lockMutex);
    // Compares paths too: after the data path changes, a lock on the old folder no longer counts.
    return s_lockFd >= 0 && s_lockedPath == persistentDataPath();
}

std::string FileSystem::persistentDataPath() {
    {
        std::lock_guard lock(s_dataMutex);
        if (!s_dataPath.empty()) return s_dataPath;
    }
    namespace fs = std::filesystem;
    if (std::string d = Env("DUSTDASH_DATA_DIR"); !d.empty()) return d;
    // A relative XDG_DATA_HOME is ignored, as the XDG base directory rules require.
    if (std::string x = Env("XDG_DATA_HOME"); !x.empty() && fs::path(x).is_absolute())
        return (fs::path(x) / "dustdash").string();
    if (std::string h = Env("HOME"); !h.empty())
        return (fs::path(h) / ".local" / "share" / "dustdash").string();
    std::error_code ec;
    // If the current folder cannot be found either, this becomes the relative path ".dustdash"
    // rather than an exception.
    return (fs::current_path(ec) / ".dustdash").string();
}

// An empty path brings the environment lookup back. A lock already taken stays on its old folder.
void FileSystem::SetPersistentDataPath(std::string path) {
    std::lock_guard lock(s_dataMutex);
    s_dataPath = std::move(path);
}

std::string FileSystem::Join(const std::string& folder, const std::string& name) {
    if (folder.empty()) return name;
    if (folder.back() == '/') return folder + name;
    return folder + "/" + name;
}

// "a/b/c" gives "a/b", "/x" gives "/" and "x" gives ".", so the result can always be opened as a
// folder path.
std::string FileSystem::FolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

}  // namespace Engine
