// The game's one way to the disk for files it writes or reads from outside the resources:
// whole-file reads with a size cap, folders made durable, crash-safe whole-file writes, and
// the persistent-data folder. The web build replaces this file layer with its own storage.
//
// A write never leaves a truncated file: the text goes to a temporary file in the same
// folder, which is synced and then renamed over the old one, and the folder is synced so
// the rename survives a power cut. A folder made on the way is synced into its parent.
#pragma once
#include <cstddef>
#include <string>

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
        // Creates or truncates; -1 on failure.
        virtual int OpenForWrite(const std::string& path, std::string& error);
        virtual bool Write(int fd, const std::string& data, std::string& error);
        virtual bool Sync(int fd, std::string& error);
        virtual bool Close(int fd, std::string& error);
        virtual bool Rename(const std::string& from, const std::string& to, std::string& error);
        virtual bool SyncDirectory(const std::string& path, std::string& error);
        virtual bool Remove(const std::string& path, std::string& error);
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
