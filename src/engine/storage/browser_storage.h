#pragma once
// On the web the data folder lives in the browser's persistent storage (IndexedDB). The page mounts
// it before the game starts and loads what an earlier visit stored; while the game runs, files are
// written to a copy in memory, and this hands the copy back to the browser. The settings store calls
// it after every transaction it committed, so a tab closed right after a write loses nothing.
// Web build only.

namespace engine {

/// Starts copying the data folder to the browser's storage; returns at once. Calls made while a
/// copy is under way are folded into one more copy after it.
void sync_browser_storage();

} // namespace engine
