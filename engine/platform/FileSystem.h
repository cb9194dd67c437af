// The game's one way to the disk for files it writes or reads from outside the resources:
// whole-file reads with a size cap, folders made durable, crash-safe whole-file writes, and
// the persistent-data folder. The web build replaces this file layer with its own storage.
//
// A write never leaves a truncated file: the text goes to a temporary file of its own in the
// same folder ("<name>.tmp-XXXXXX", created new, never through a link), which is synced and
// then renamed over the old one, and the folder is synced so the rename survives a power
// cut. A folder made on the way is synced into its parent. Two writers of one file each
// write their own temporary file, so neither can cut the other's short; the data folder's
// lock keeps a second game off the folder altogether.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

namespace Engine {

class FileSystem {
public:
    FileSystem() = delete;

    // The operating-system calls under the layer. Tests replace them to fail, or to stop as
    // a killed process would, at any step of a write. Each reports only the reason in
    // `error`; the layer's functions below add the path.
    class Operations {
    public:
        virtual ~Operations() = default;
        virtual bool FileExists(const std::string& path);
        virtual bool DirectoryExists(const std::string& path);
        // Anything at all at `path`: a file, a folder, a device.
        virtual bool Exists(const std::string& path);
        virtual bool CreateDirectory(const std::string& path, std::string& error);
        // At most `maxBytes`; a folder, a larger file or one that cannot be read is an error.
        virtual bool ReadAll(const std::string& path, size_t maxBytes, std::string& text,
                             std::string& error);
        // Creates a new file for writing; -1 on failure, when anything (a link included)
        // already stands at `path`.
        virtual int CreateNew(const std::string& path, std::string& error);
        // Opens a file for appending, creating it when missing; never through a link, and
        // only a regular file. `size` is its length, `last` its last byte (0 when empty).
        virtual int OpenForAppend(const std::string& path, size_t& size, char& last,
                                  std::string& error);
        virtual bool Write(int fd, const std::string& data, std::string& error);
        virtual bool Sync(int fd, std::string& error);
        virtual bool Close(int fd, std::string& error);
        virtual bool Rename(const std::string& from, const std::string& to, std::string& error);
        virtual bool SyncDirectory(const std::string& path, std::string& error);
        virtual bool Remove(const std::string& path, std::string& error);
        // The names in a folder (without "." and "..").
        virtual bool List(const std::string& folder, std::vector<std::string>& names,
                          std::string& error);
    };
    // Null restores the real file system. The layer does not own `operations`.
    static void SetOperations(Operations* operations);
    static Operations& operations();

    // The whole file; false with "<path>: <reason>" in `error` when it is missing, a folder,
    // larger than `maxBytes` or unreadable.
    static bool ReadFile(const std::string& path, size_t maxBytes, std::string& text,
                         std::string& error);
    // Creates the folder (its parent must exist) and syncs the parent, so the new entry is on
    // the disk before anything is written into it. An existing folder is left as it is.
    static bool CreateFolder(const std::string& path, std::string& error);
    static bool Remove(const std::string& path, std::string& error);
    static bool Rename(const std::string& from, const std::string& to, std::string& error);
    // Replaces the file's content with `text` in one step: afterwards the file holds either
    // the old content or the whole new one, whatever happens in between.
    static bool WriteFileAtomically(const std::string& path, const std::string& text,
                                    std::string& error);
    // Removes the temporary files that writes of `path` left behind when they were cut off
    // (a killed process): "<name>.tmp-XXXXXX", and "<name>.tmp" of earlier versions. Only
    // safe while no other process writes the file, that is with the data folder locked.
    // Returns how many were removed.
    static int RemoveStaleTemporaries(const std::string& path);
    // Appends `line` and a line break to the file, starting on a line of its own when the
    // file's last line was cut short. When the file would grow past `maxBytes` it is first
    // moved to `keptPath` (replacing the one kept before) and a new file is started.
    static bool AppendLine(const std::string& path, const std::string& line, size_t maxBytes,
                           const std::string& keptPath, std::string& error);

    // Takes the persistent-data folder for this process, creating it when needed: a second
    // process asking for the same folder gets false, with "<folder>: ..." in `error`, until
    // this one ends or unlocks it. Asking again while holding it is harmless.
    static bool LockDataFolder(std::string& error);
    static void UnlockDataFolder();
    static bool dataFolderLocked();

    // The folder that holds the player's progress: the one set, else $DUSTDASH_DATA_DIR,
    // else $XDG_DATA_HOME/dustdash, else ~/.local/share/dustdash. Not created here.
    static std::string persistentDataPath();
    static void SetPersistentDataPath(std::string path);

    // "a/b" from "a" and "b"; the folder's own trailing slash is kept single.
    static std::string Join(const std::string& folder, const std::string& name);
    // The folder part of a path ("." when there is none).
    static std::string FolderOf(const std::string& path);
};

}  // namespace Engine
