// The small file layer under the saved record: paths relative to the persistent-data
// folder, folder creation, whole-file reads, crash-safe whole-file writes, and records
// to and from one line of compact JSON.
//
// A save never leaves a truncated file: the text goes to a temporary file in the same
// folder, which is synced and then renamed over the old one. A file that cannot be read
// or parsed is moved aside to "<name>.bad" so the player's progress can be recovered.
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/assets/Reflection.h"

namespace Dustdash::Util {

class SaveDataUtil {
public:
    SaveDataUtil() = delete;

    // The operating-system calls under the layer. Tests replace them to fail, or to stop
    // as a killed process would, at any step of a save.
    class FileOperations {
    public:
        virtual ~FileOperations() = default;
        virtual bool FileExists(const std::string& path);
        virtual bool DirectoryExists(const std::string& path);
        virtual bool CreateDirectory(const std::string& path, std::string& error);
        virtual bool ReadAll(const std::string& path, std::string& text, std::string& error);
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
    static void SetFileOperations(FileOperations* operations);

    // The persistent-data folder (Engine::Application's).
    static std::string dataPath();

    static bool Exists(const std::string& path);
    // Writes `text` and one line break in place of the file's content. When the file does
    // not exist yet, the folders on its path are created first. On failure the previous
    // file is untouched, `error` (when given) says why, and false is returned.
    static bool Save(const std::string& path, const std::string& text,
                     std::string* error = nullptr);
    // The whole file; logs and answers nothing when it does not exist or cannot be read.
    static std::optional<std::string> Load(const std::string& path);
    static void Delete(const std::string& path);

    // Records are registered with DD_RECORD; their fields are written in that order.
    template <class T>
    static bool Save(const std::string& path, const T& data, std::string* error = nullptr) {
        nlohmann::ordered_json j = nlohmann::ordered_json::object();
        Engine::EncodeFields(Engine::detail::FieldsOf<T>(), &data, j);
        return Save(path, j.dump(), error);
    }
    // Nothing, without a log line, when there is no file; nothing, with an error line,
    // when the file cannot be read or is not the record (the file is then moved aside).
    // Members missing from the file keep the record's defaults; unknown ones are ignored.
    template <class T>
    static std::unique_ptr<T> Load(const std::string& path) {
        if (!Exists(path)) return nullptr;
        std::string text, error;
        if (!ReadText(path, text, error)) {
            SetAside(path, error);
            return nullptr;
        }
        auto record = std::make_unique<T>();
        const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
        if (j.is_discarded()) {
            error = FullPath(path) + ": not valid JSON";
        } else {
            Engine::DecodeContext context;
            context.file = FullPath(path);
            context.strict = false;
            context.logErrors = false;
            context.loadAssets = false;
            std::string pointer;
            if (Engine::DecodeFields(Engine::detail::FieldsOf<T>(), record.get(), j, context,
                                     pointer) &&
                context.errorCount() == 0)
                return record;
            error = JoinMessages(context.messages);
        }
        SetAside(path, error);
        return nullptr;
    }

private:
    static std::string FullPath(const std::string& path);
    static std::string JoinMessages(const std::vector<std::string>& messages);
    static bool ReadText(const std::string& path, std::string& text, std::string& error);
    // Keeps the unusable file as "<name>.bad" and logs `error` with where it went, in one
    // line.
    static void SetAside(const std::string& path, const std::string& error);
};

}  // namespace Dustdash::Util
