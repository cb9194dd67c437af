// POSIX side of the save layer and the crash-safe write sequence.
#include "game/flow/SaveDataUtil.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/assets/Application.h"
#include "engine/core/Log.h"

namespace Dustdash::Util {

namespace {

// Must be called straight after the failed system call, because it reads errno, which a later call
// may overwrite.
std::string SystemError(const char* what, const std::string& path) {
    return std::string(what) + " " + path + ": " + std::strerror(errno);
}

SaveDataUtil::FileOperations& RealFiles() {
    // Built on first use, so a save made during program start does not depend on the order in
    // which globals are set up.
    static SaveDataUtil::FileOperations real;
    return real;
}
// Null selects the real file system. The pointer is not owned: whoever sets it keeps the object
// alive until it is replaced.
SaveDataUtil::FileOperations* s_operations = nullptr;

SaveDataUtil::FileOperations& Files() {
    return s_operations ? *s_operations : RealFiles();
}

// A path below the data folder: relative, and never climbing out of it.
bool IsContained(const std::string& path) {
    if (path.empty() || path.front() == '/') return false;
    size_t start = 0;
    // The <= lets the empty piece after a trailing slash be looked at as well. For "a/b" the
    // pieces start at 0 and 2, then start becomes 4 and the loop ends.
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        // Only a piece that is exactly ".." is refused: "a/../b" fails, while "..a" and "a..b" are
        // ordinary names.
        if (path.compare(start, end - start, "..") == 0 && end - start == 2) return false;
        start = end + 1;
    }
    return true;
}

std::string Join(const std::string& folder, const std::string& piece) {
    // An empty folder leaves the piece as a relative path, which is why Save checks for an empty
    // data folder itself.
    if (folder.empty()) return piece;
    if (folder.back() == '/') return folder + piece;
    return folder + "/" + piece;
}

std::string FolderOf(const std::string& fullPath) {
    const size_t slash = fullPath.rfind('/');
    // A bare file name lies in the current directory, so "." is returned for SyncDirectory to
    // open.
    return slash == std::string::npos ? std::string(".") : fullPath.substr(0, slash);
}

}  // namespace

// --- the real file system -------------------------------------------------------------

bool SaveDataUtil::FileOperations::FileExists(const std::string& path) {
    struct stat st {};
    // stat follows symbolic links, so a link to a regular file counts, while a folder of that name
    // does not.
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool SaveDataUtil::FileOperations::DirectoryExists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool SaveDataUtil::FileOperations::CreateDirectory(const std::string& path, std::string& error) {
    // EEXIST counts as success, since the folder may have appeared between the caller's test and
    // this call.
    if (::mkdir(path.c_str(), 0755) == 0 || errno == EEXIST) return true;
    error = SystemError("cannot create the folder", path);
    return false;
}

bool SaveDataUtil::FileOperations::ReadAll(const std::string& path, std::string& text,
                                           std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = SystemError("cannot open", path);
        return false;
    }
    std::ostringstream buffer;
    // An empty file sets the fail state on buffer and not on `in`, so it reads as an empty text
    // and not as an error.
    buffer << in.rdbuf();
    if (in.bad()) {
        error = SystemError("cannot read", path);
        return false;
    }
    text = buffer.str();
    return true;
}

int SaveDataUtil::FileOperations::OpenForWrite(const std::string& path, std::string& error) {
    // O_TRUNC clears what an interrupted save may have left in the file, and O_CLOEXEC keeps the
    // descriptor from programs started later.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) error = SystemError("cannot open for writing", path);
    return fd;
}

bool SaveDataUtil::FileOperations::Write(int fd, const std::string& data, std::string& error) {
    size_t done = 0;
    // write may take fewer bytes than asked, so the loop goes on from `done`: if 60 of 100 bytes
    // go through, the next call offers the other 40.
    while (done < data.size()) {
        const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0) {
            // A signal interrupted the call before it wrote anything, so the same bytes are tried
            // again.
            if (errno == EINTR) continue;
            error = SystemError("cannot write", "the save file");
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

bool SaveDataUtil::FileOperations::Sync(int fd, std::string& error) {
    // Without fsync the rename could reach the disk before the data, and a power cut would leave a
    // short or empty save.
    if (::fsync(fd) == 0) return true;
    error = SystemError("cannot sync", "the save file");
    return false;
}

bool SaveDataUtil::FileOperations::Close(int fd, std::string& error) {
    if (::close(fd) == 0) return true;
    error = SystemError("cannot close", "the save file");
    return false;
}

bool SaveDataUtil::FileOperations::Rename(const std::string& from, const std::string& to,
                                          std::string& error) {
    if (::rename(from.c_str(), to.c_str()) == 0) return true;
    error = SystemError("cannot replace", to);
    return false;
}

bool SaveDataUtil::FileOperations::SyncDirectory(const std::string& path, std::string& error) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        error = SystemError("cannot open the folder", path);
        return false;
    }
    const bool ok = ::fsync(fd) == 0;
    // The message is built before the close below, which could change errno.
    if (!ok) error = SystemError("cannot sync the folder", path);
    ::close(fd);
    return ok;
}

bool SaveDataUtil::FileOperations::Remove(const std::string& path, std::string& error) {
    // A file that is already gone counts as deleted.
    if (::unlink(path.c_str()) == 0 || errno == ENOENT) return true;
    error = SystemError("cannot delete", path);
    return false;
}

// --- the layer ------------------------------------------------------------------------

void SaveDataUtil::SetFileOperations(FileOperations* operations) {
    // Null goes back to the real file system.
    s_operations = operations;
}

std::string SaveDataUtil::dataPath() {
    return Engine::Application::persistentDataPath();
}

std::string SaveDataUtil::FullPath(const std::string& path) {
    return Join(dataPath(), path);
}

bool SaveDataUtil::Exists(const std::string& path) {
    // The containment test comes first, so a path that leads out of the data folder never reaches
    // the file system.
    return IsContained(path) && Files().FileExists(FullPath(path));
}

// The text goes to a temporary file, which is synced, closed and renamed over the old save, and
// last the folder is synced. The order matters: until the rename, a failure leaves the previous
// save as it was.
bool SaveDataUtil::Save(const std::string& path, const std::string& text, std::string* error) {
    std::string why;
    // Returning false from here lets every exit be one `return fail(...)`, with or without a
    // caller that wants the message.
    auto fail = [&](std::string message) {
        if (error) *error = std::move(message);
        return false;
    };
    if (!IsContained(path)) return fail("refused a save path outside the data folder: " + path);
    if (dataPath().empty()) return fail("no persistent-data folder for " + path);
    FileOperations& files = Files();
    const std::string full = FullPath(path);

    // A file that exists proves that its folders do, so the walk is needed only for the first save
    // to a path.
    if (!files.FileExists(full)) {
        // Every folder on the way, the data folder itself included; empty pieces of the
        // path name the same folder again.
        std::string folder = dataPath();
        if (!files.DirectoryExists(folder) && !files.CreateDirectory(folder, why)) return fail(why);
        size_t start = 0;
        // Only pieces followed by a slash are folders. "slots/a/save.json" makes the data folder,
        // "slots" and "slots/a"; "save.json" is never made a folder.
        for (size_t slash; (slash = path.find('/', start)) != std::string::npos;
             start = slash + 1) {
            folder = Join(folder, path.substr(start, slash - start));
            if (!files.DirectoryExists(folder) && !files.CreateDirectory(folder, why))
                return fail(why);
        }
    }

    // The old file stays whole until the rename, which replaces it in one step.
    const std::string temp = full + ".tmp";
    const int fd = files.OpenForWrite(temp, why);
    if (fd < 0) return fail(why);
    // Sync is skipped when the write failed, so `why` keeps the first reason. The added newline is
    // part of the file, and Load returns it with the text.
    const bool written = files.Write(fd, text + "\n", why) && files.Sync(fd, why);
    std::string closeError;
    // The descriptor is closed even after a failed write. The close has its own message so that it
    // cannot overwrite the earlier reason.
    const bool closed = files.Close(fd, closeError);
    if (!written || !closed) {
        // Clearing up is a best effort: its error is dropped so that the caller hears what went
        // wrong first.
        std::string ignored;
        files.Remove(temp, ignored);
        return fail(written ? closeError : why);
    }
    if (!files.Rename(temp, full, why)) {
        std::string ignored;
        files.Remove(temp, ignored);
        return fail(why);
    }
    // Without this the rename itself may not survive a power cut.
    if (!files.SyncDirectory(FolderOf(full), why)) return fail(why);
    return true;
}

std::string SaveDataUtil::JoinMessages(const std::vector<std::string>& messages) {
    std::string all;
    // Two messages "a" and "b" become "a; b"; an empty list gives an empty string.
    for (const std::string& m : messages) all += (all.empty() ? "" : "; ") + m;
    return all;
}

bool SaveDataUtil::ReadText(const std::string& path, std::string& text, std::string& error) {
    // Hands the error back and logs nothing, unlike Load, so the caller decides what to do with
    // it.
    return Files().ReadAll(FullPath(path), text, error);
}

std::optional<std::string> SaveDataUtil::Load(const std::string& path) {
    const std::string full = FullPath(path);
    // A path outside the data folder is logged like a missing file and is not read.
    if (!IsContained(path) || !Files().FileExists(full)) {
        Engine::Log::Error("次のファイルが存在しません: " + full);
        return std::nullopt;
    }
    std::string text, error;
    if (!Files().ReadAll(full, text, error)) {
        Engine::Log::Error(error);
        return std::nullopt;
    }
    return text;
}

void SaveDataUtil::Delete(const std::string& path) {
    // A missing file or a refused path is no error here: there is nothing to delete, and nothing
    // is logged.
    if (!Exists(path)) return;
    std::string error;
    if (!Files().Remove(FullPath(path), error)) Engine::Log::Error(error);
}

void SaveDataUtil::SetAside(const std::string& path, const std::string& error) {
    const std::string full = FullPath(path);
    // A rename replaces its target, so only the latest unusable file is kept for each path.
    const std::string bad = full + ".bad";
    std::string why;
    // One line says what was wrong and where the file went.
    if (Files().Rename(full, bad, why))
        Engine::Log::Error(error + "; kept the unusable file as " + bad);
    else
        Engine::Log::Error(error + "; could not keep the unusable file as " + bad + ": " + why);
}

}  // namespace Dustdash::Util
