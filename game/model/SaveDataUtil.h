// The small file layer under the saved record: paths relative to the persistent-data
// folder, folder creation, crash-safe whole-file writes, and records to and from one line
// of compact JSON.
//
// The writing itself is the engine's file layer (engine/platform/FileSystem.h): a save never
// leaves a truncated file. A file that cannot be read, does not parse or holds a record the
// game cannot play is moved aside to "<name>.bad" so the player's progress can be recovered.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/Reflection.h"
#include "engine/platform/FileSystem.h"

namespace Dustdash::Util {

class SaveDataUtil {
public:
    SaveDataUtil() = delete;

    // The operating-system calls under the file layer; tests replace them.
    using FileOperations = Engine::FileSystem::Operations;
    // Null restores the real file system. The layer does not own `operations`.
    static void SetFileOperations(FileOperations* operations);

    // A save is a few dozen bytes: a file larger than this is unusable, not read.
    static constexpr size_t maxFileBytes = 64u << 10;
    // At most this many unusable files are kept aside: "<name>.bad", "<name>.bad.2", ...
    static constexpr int maxKeptAside = 5;

    // The persistent-data folder (the file layer's).
    static std::string dataPath();

    static bool Exists(const std::string& path);
    // Writes `text` and one line break in place of the file's content. When the file does
    // not exist yet, the folders on its path are created first. On failure the previous
    // file is untouched, `error` (when given) says why, and false is returned.
    static bool Save(const std::string& path, const std::string& text,
                     std::string* error = nullptr);
    static void Delete(const std::string& path);

    // Records are registered with DD_RECORD; their fields are written in that order.
    template <class T>
    static bool Save(const std::string& path, const T& data, std::string* error = nullptr) {
        return SaveFields(path, Engine::detail::FieldsOf<T>(), &data, error);
    }

    // What a well-formed file with a field of the wrong kind gives.
    enum class BadField {
        SetsTheFileAside,  // nothing: the file is moved aside (a record whose fields belong
                           // together, like the save)
        KeepsItsDefault,   // the record with that field at its default and the others as
                           // read, after one error line; the file stays (independent choices,
                           // like the settings)
    };
    // Nothing, without a log line, when there is no file; nothing, with an error line,
    // when the file cannot be read or is not the record (the file is then moved aside).
    // Members missing from the file keep the record's defaults; unknown ones are ignored.
    // `unusable`, when given, says why a well-formed record cannot be played (empty: it can).
    // While this process holds the data folder, temporary files that earlier writes of the
    // file left behind are removed first.
    template <class T>
    static std::unique_ptr<T> Load(const std::string& path,
                                   std::string (*unusable)(const T&) = nullptr,
                                   BadField badField = BadField::SetsTheFileAside) {
        auto record = std::make_unique<T>();
        const auto why = [&] { return unusable ? unusable(*record) : std::string(); };
        if (!LoadRecord(path, Engine::detail::FieldsOf<T>(), record.get(), why, badField))
            return nullptr;
        return record;
    }

private:
    // The work of Save and Load for a record's fields; `unusable` says why a well-formed
    // record read into `object` cannot be played (empty: it can).
    static bool SaveFields(const std::string& path, const std::vector<Engine::FieldInfo>& fields,
                           const void* object, std::string* error);
    // The work of Load: a record's fields read into `record`; `unusable` says why a
    // well-formed record cannot be played (empty: it can).
    static bool LoadRecord(const std::string& path, const std::vector<Engine::FieldInfo>& fields,
                           void* record, const std::function<std::string()>& unusable,
                           BadField badField);
    static std::string FullPath(const std::string& path);
    static std::string JoinMessages(const std::vector<std::string>& messages);
    static bool ReadText(const std::string& path, std::string& text, std::string& error);
    // Something that is not a file (a folder, say) stands where the file should be.
    static bool IsOtherThanFile(const std::string& path);
    // Keeps the unusable file as "<name>.bad", or the next free numbered name (once all are
    // taken, the newest kept copy gives way), and logs `error` with where it went, in one
    // line.
    static void SetAside(const std::string& path, const std::string& error);
};

}  // namespace Dustdash::Util
