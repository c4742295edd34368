/*
 * Fetches one text in a routine that waits without blocking; the result is set only on success,
 * and a failure is reported in debug mode alone.
 */
#include "ads/FileLoader.h"

#include "ads/ScreenWriter.h"
#include "engine/log.h"
#include "engine/net/http.h"

namespace ads {

engine::Routine FileLoader::LoadFile(engine::World& world, std::string url, bool debug) {
  auto request = engine::http().get_text(url);
  co_await engine::wait_for(request);
  if (request->succeeded()) {
    result = request->text();
    co_return;
  }
  if (debug) {
    const std::string line = "Could not download config file " + request->error();
    engine::log_warning(line);
    ScreenWriter::Write(world, line);
  }
}

} // namespace ads
