// POSIX side of the file layer and the crash-safe write sequence.
#include "engine/platform/FileSystem.h"
#include "engine/platform/WebStorage.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fmt/format.h>

namespace Engine {

namespace {

std::string Reason() {
    return std::strerror(errno);
}

FileSystem::Operations& RealFiles() {
    static FileSystem::Operations real;
    return real;
}
FileSystem::Operations* s_operations = nullptr;

std::mutex s_dataMutex;
std::string s_dataPath;

std::string Env(const char* name) {
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string();
}

std::string SizeText(size_t bytes) {
    if (bytes >= (1u << 20) && bytes % (1u << 20) == 0) return fmt::format("{} MB", bytes >> 20);
    if (bytes >= 1024 && bytes % 1024 == 0) return fmt::format("{} KB", bytes >> 10);
    return fmt::format("{} bytes", bytes);
}

}  // namespace

// --- the real file system -------------------------------------------------------------

bool FileSystem::Operations::FileExists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool FileSystem::Operations::DirectoryExists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool FileSystem::Operations::Exists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

bool FileSystem::Operations::CreateDirectory(const std::string& path, std::string& error) {
    if (::mkdir(path.c_str(), 0755) == 0) return true;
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
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        error = Reason();
        return false;
    }
    if (S_ISDIR(st.st_mode)) {
        error = "is a folder, not a file";
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        error = "is not a regular file";
        return false;
    }
    if (static_cast<unsigned long long>(st.st_size) > maxBytes) {
        error = "is larger than " + SizeText(maxBytes);
        return false;
    }
    text.clear();
    text.resize(static_cast<size_t>(st.st_size));
    size_t done = 0;
    // One byte past the size seen, to notice a file that grew while being read.
    char extra = 0;
    while (true) {
        char* into = done < text.size() ? text.data() + done : &extra;
        const size_t want = done < text.size() ? text.size() - done : 1;
        const ssize_t n = ::read(fd, into, want);
        if (n < 0) {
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
    text.resize(done);
    return true;
}

int FileSystem::Operations::OpenForWrite(const std::string& path, std::string& error) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) error = Reason();
    return fd;
}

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
    if (::close(fd) == 0) return true;
    error = Reason();
    return false;
}

bool FileSystem::Operations::Rename(const std::string& from, const std::string& to,
                                    std::string& error) {
    if (::rename(from.c_str(), to.c_str()) == 0) return true;
    error = Reason();
    return false;
}

bool FileSystem::Operations::SyncDirectory(const std::string& path, std::string& error) {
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
    if (::unlink(path.c_str()) == 0 || errno == ENOENT) {
#ifdef __EMSCRIPTEN__
        WebStorage::Persist();
#endif
        return true;
    }
    error = Reason();
    return false;
}

// --- the layer ------------------------------------------------------------------------

void FileSystem::SetOperations(Operations* operations) {
    s_operations = operations;
}

FileSystem::Operations& FileSystem::operations() {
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
    if (files.DirectoryExists(path)) return true;
    std::string why;
    if (!files.CreateDirectory(path, why)) {
        error = fmt::format("{}: cannot create the folder: {}", path, why);
        return false;
    }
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

bool FileSystem::WriteFileAtomically(const std::string& path, const std::string& text,
                                     std::string& error) {
    Operations& files = operations();
    // The old file stays whole until the rename, which replaces it in one step.
    const std::string temp = path + ".tmp";
    std::string why;
    const int fd = files.OpenForWrite(temp, why);
    if (fd < 0) {
        error = fmt::format("{}: cannot open for writing: {}", temp, why);
        return false;
    }
    const char* step = "write";
    bool ok = files.Write(fd, text, why);
    if (ok) {
        step = "sync";
        ok = files.Sync(fd, why);
    }
    std::string closeWhy;
    const bool closed = files.Close(fd, closeWhy);
    if (!ok || !closed) {
        error = ok ? fmt::format("{}: cannot close: {}", temp, closeWhy)
                   : fmt::format("{}: cannot {}: {}", temp, step, why);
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

std::string FileSystem::persistentDataPath() {
    {
        std::lock_guard lock(s_dataMutex);
        if (!s_dataPath.empty()) return s_dataPath;
    }
    namespace fs = std::filesystem;
    if (std::string d = Env("DUSTDASH_DATA_DIR"); !d.empty()) return d;
    if (std::string x = Env("XDG_DATA_HOME"); !x.empty() && fs::path(x).is_absolute())
        return (fs::path(x) / "dustdash").string();
    if (std::string h = Env("HOME"); !h.empty())
        return (fs::path(h) / ".local" / "share" / "dustdash").string();
    std::error_code ec;
    return (fs::current_path(ec) / ".dustdash").string();
}

void FileSystem::SetPersistentDataPath(std::string path) {
    std::lock_guard lock(s_dataMutex);
    s_dataPath = std::move(path);
}

std::string FileSystem::Join(const std::string& folder, const std::string& name) {
    if (folder.empty()) return name;
    if (folder.back() == '/') return folder + name;
    return folder + "/" + name;
}

std::string FileSystem::FolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

}  // namespace Engine
