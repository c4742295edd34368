/*
 * Collects the ad layer's debug lines in one shared text and draws them over the screen. Lines
 * come in through the static write call, which also makes the component that draws them; the text
 * itself is static, so it does not depend on that component.
 */
#include "ads/ScreenWriter.h"

#include "ads/Advertisements.h"
#include "engine/widgets/widgets.h"

namespace ads {
namespace {
bool debug_on() {
  const Advertisements* manager = Advertisements::instance.get();
  return manager && manager->debug;
}

// Cuts at a line break where it can, so the console does not begin in mid-line. With 8100
// characters and the next break at 130, the first 130 go and 7970 stay; with no break after
// position 100, exactly 100 go.
void keep_bounded(std::string& text) {
  if (text.size() <= ScreenWriter::MAX_MESSAGE_CHARS) return;
  size_t cut = text.size() - ScreenWriter::MAX_MESSAGE_CHARS;
  const size_t line = text.find('\n', cut);
  text.erase(0, line == std::string::npos ? cut : line);
}
} // namespace

void ScreenWriter::Write(engine::World& world, std::string_view message) {
  if (!debug_on()) return;
  if (!instance.get()) {
    engine::GameObject& holder = world.create_object(std::string(OBJECT_NAME));
    // Later scenes go on drawing through the same holder.
    world.keep_across_loads(holder);
    instance = holder.add_component<ScreenWriter>();
    logMessage += "\nDebugMessages instance created on DebugMessagesHolder";
  }
  logMessage += "\n";
  logMessage += message;
  keep_bounded(logMessage);
}

void ScreenWriter::update() {
  const engine::UiSystem* ui = engine::UiSystem::current();
  // With no text there is no label and no "Clear" button either.
  if (!debug_on() || logMessage.empty() || !ui) return;
  const engine::Vec2 screen = ui->screen_size();
  engine::debug_label(logMessage, {{0, 0}, screen});
  // 100 x 100 pixels, its top-left corner 100 pixels in from the right and up from the bottom.
  if (engine::debug_button("Clear", {{screen.x - 100, 0}, {screen.x, 100}})) logMessage.clear();
}

void ScreenWriter::describe(engine::TypeBuilder<ScreenWriter>& t) {
  t.name("ScreenWriter");
}

} // namespace ads
