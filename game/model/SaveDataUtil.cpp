// The save layer over the engine's file layer: paths below the data folder, the folders of
// a first save, and unusable files kept aside.
#include "game/model/SaveDataUtil.h"

#include <nlohmann/json.hpp>

#include "engine/assets/JsonText.h"
#include "engine/core/Log.h"

namespace Dustdash::Util {

namespace {

using Engine::FileSystem;

// A path below the data folder: relative, and never climbing out of it.
bool IsContained(const std::string& path) {
    if (path.empty() || path.front() == '/') return false;
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        if (path.compare(start, end - start, "..") == 0 && end - start == 2) return false;
        start = end + 1;
    }
    return true;
}

}  // namespace

bool SaveDataUtil::SaveFields(const std::string& path, const std::vector<Engine::FieldInfo>& fields,
                              const void* object, std::string* error) {
    nlohmann::ordered_json j = nlohmann::ordered_json::object();
    Engine::EncodeFields(fields, object, j);
    return Save(path, j.dump(), error);
}

void SaveDataUtil::SetFileOperations(FileOperations* operations) {
    FileSystem::SetOperations(operations);
}

std::string SaveDataUtil::dataPath() {
    return FileSystem::persistentDataPath();
}

std::string SaveDataUtil::FullPath(const std::string& path) {
    return FileSystem::Join(dataPath(), path);
}

bool SaveDataUtil::Exists(const std::string& path) {
    return IsContained(path) && FileSystem::operations().FileExists(FullPath(path));
}

bool SaveDataUtil::IsOtherThanFile(const std::string& path) {
    return IsContained(path) && FileSystem::operations().Exists(FullPath(path));
}

bool SaveDataUtil::Save(const std::string& path, const std::string& text, std::string* error) {
    std::string why;
    auto fail = [&](std::string message) {
        if (error) *error = std::move(message);
        return false;
    };
    if (!IsContained(path)) return fail("refused a save path outside the data folder: " + path);
    if (dataPath().empty()) return fail("no persistent-data folder for " + path);
    const std::string full = FullPath(path);

    if (!FileSystem::operations().FileExists(full)) {
        // Every folder on the way, the data folder itself included; empty pieces of the
        // path name the same folder again.
        std::string folder = dataPath();
        if (!FileSystem::CreateFolder(folder, why)) return fail(why);
        size_t start = 0;
        for (size_t slash; (slash = path.find('/', start)) != std::string::npos;
             start = slash + 1) {
            folder = FileSystem::Join(folder, path.substr(start, slash - start));
            if (!FileSystem::CreateFolder(folder, why)) return fail(why);
        }
    }
    if (!FileSystem::WriteFileAtomically(full, text + "\n", why)) return fail(why);
    return true;
}

std::string SaveDataUtil::JoinMessages(const std::vector<std::string>& messages) {
    std::string all;
    for (const std::string& m : messages) all += (all.empty() ? "" : "; ") + m;
    return all;
}

bool SaveDataUtil::ReadText(const std::string& path, std::string& text, std::string& error) {
    return FileSystem::ReadFile(FullPath(path), maxFileBytes, text, error);
}

void SaveDataUtil::Delete(const std::string& path) {
    if (!Exists(path)) return;
    std::string error;
    if (!FileSystem::Remove(FullPath(path), error)) Engine::Log::Error(error);
}

bool SaveDataUtil::LoadRecord(const std::string& path, const std::vector<Engine::FieldInfo>& fields,
                              void* record, const std::function<std::string()>& unusable,
                              BadField badField) {
    // With the folder held, no other write of the file is under way: any temporary file
    // beside it was left by a write that never finished.
    if (FileSystem::dataFolderLocked() && IsContained(path))
        FileSystem::RemoveStaleTemporaries(FullPath(path));
    if (!Exists(path)) {
        if (IsOtherThanFile(path)) SetAside(path, FullPath(path) + ": is not a file");
        return false;
    }
    std::string text, error;
    if (!ReadText(path, text, error)) {
        SetAside(path, error);
        return false;
    }
    nlohmann::json j;
    if (Engine::JsonText::Parse(text, FullPath(path), j, error)) {
        Engine::DecodeContext context;
        context.file = FullPath(path);
        context.strict = false;
        context.logErrors = false;
        context.loadAssets = false;
        std::string pointer;
        bool decoded =
            Engine::DecodeFields(fields, record, j, context, pointer) && context.errorCount() == 0;
        if (!decoded && badField == BadField::KeepsItsDefault && j.is_object()) {
            // A field that failed was left as it was; the others are the file's.
            Engine::Log::Error(JoinMessages(context.messages) +
                               (context.errorCount() == 1 ? "; that field keeps its default"
                                                          : "; those fields keep their defaults"));
            decoded = true;
        }
        if (!decoded)
            error = JoinMessages(context.messages);
        else if (const std::string why = unusable(); !why.empty())
            error = FullPath(path) + ": " + why;
        else
            return true;
    }
    SetAside(path, error);
    return false;
}

void SaveDataUtil::SetAside(const std::string& path, const std::string& error) {
    const std::string full = FullPath(path);
    std::string kept = full + ".bad";
    for (int n = 2; n <= maxKeptAside && FileSystem::operations().Exists(kept); ++n)
        kept = full + ".bad." + std::to_string(n);
    std::string why;
    // One line says what was wrong and where the file went.
    if (FileSystem::Rename(full, kept, why))
        Engine::Log::Error(error + "; kept the unusable file as " + kept);
    else
        Engine::Log::Error(error + "; could not keep the unusable file: " + why);
}

}  // namespace Dustdash::Util
