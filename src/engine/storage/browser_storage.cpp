#include "engine/storage/browser_storage.h"

#include <emscripten.h>

namespace engine {
namespace {

// The page's script (web/pre.js) keeps the mount and the folding of overlapping copies.
EM_JS(void, sync_to_browser, (), { Module.syncDataFolder(); });

} // namespace

void sync_browser_storage() { sync_to_browser(); }

} // namespace engine
