#pragma once
// The ad layer's on-screen console, shown only while the ad settings' debug mode is on: every line
// the manager writes, over the whole screen, with a "Clear" button in the bottom right corner.

#include <string>
#include <string_view>

#include "engine/engine.h"

namespace ads {

class ScreenWriter : public engine::Component {
public:
  /// The console's object, made by the first line written.
  static constexpr std::string_view OBJECT_NAME = "DebugMessagesHolder";
  /// Older lines are dropped beyond this many characters, so a long session keeps a bounded console.
  static constexpr size_t MAX_MESSAGE_CHARS = 8000;

  static inline std::string logMessage;
  static inline engine::Ref<ScreenWriter> instance;

  /// Appends a line, in debug mode only; the console is made in `world` by the first line.
  static void Write(engine::World& world, std::string_view message);

  void update() override;
  static void describe(engine::TypeBuilder<ScreenWriter>& t);
};

} // namespace ads
