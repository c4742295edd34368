#pragma once
// Downloads one text (the external ad settings file) over the engine's HTTP service. No retry: the
// built-in ranking serves until the next start.

#include <optional>
#include <string>

#include "engine/routine.h"
#include "engine/world.h"

namespace ads {

class FileLoader {
public:
  /// A timed routine: run it with `co_await` from a routine of the component that owns the work.
  engine::Routine LoadFile(engine::World& world, std::string url, bool debug);
  /// The downloaded text; nothing until a download succeeded.
  const std::optional<std::string>& GetResult() const { return result; }

  std::optional<std::string> result;
};

} // namespace ads
