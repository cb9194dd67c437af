// The browser's persistent storage under the persistent-data folder (web build only).
//
// The page mounts the folder on the browser's IndexedDB before the game starts and loads
// what it holds (web/pre.js). Files are written to the in-memory copy exactly as on the
// desktop, temporary file and rename included; Persist() then copies the folder's changed
// files, each whole, to IndexedDB. A page closed during that copy leaves each file either
// old or new, never cut short.
#pragma once
#ifdef __EMSCRIPTEN__

namespace Engine::WebStorage {

// Where the page mounts the storage.
inline constexpr const char* kDataFolder = "/data";

// Starts copying the folder's changes to the browser's storage. A call while a copy is
// running makes one more copy after it, so the last save always reaches the storage.
void Persist();

}  // namespace Engine::WebStorage

#endif
