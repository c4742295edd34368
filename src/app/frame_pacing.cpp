#include "app/frame_pacing.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace app {

double frame_cap_wait(double frame_start, double now, int cap) {
  if (cap <= 0) return 0;
  const double wait = frame_start + 1.0 / cap - now;
  return wait > 0 ? wait : 0;
}

void FpsOverlay::frame(double seconds) {
  if (!(seconds > 0)) return;
  frames_.push_back(seconds);
  total_ += seconds;
  // Keep at least one frame, however long it took.
  while (frames_.size() > 1 && total_ - frames_.front() >= WINDOW_SECONDS) {
    total_ -= frames_.front();
    frames_.pop_front();
  }
}

double FpsOverlay::fps() const { return total_ > 0 ? static_cast<double>(frames_.size()) / total_ : 0; }

double FpsOverlay::frame_ms() const { return frames_.empty() ? 0 : 1000 * total_ / static_cast<double>(frames_.size()); }

std::string FpsOverlay::text() const {
  char line[48];
  std::snprintf(line, sizeof line, "%.0f fps  %.1f ms", std::round(fps()), frame_ms());
  return line;
}

void FpsOverlay::draw(engine::UiDrawList& out, engine::Vec2 screen) const {
  if (!shown_) return;
  // Readable over a bright sky and a dark ground alike, and as large on a big screen as a small one.
  const float size = std::max(16.0f, screen.y / 36);
  const engine::Vec2 lo{size * 0.5f, screen.y - size * 2.2f}, hi{size * 10, screen.y - size * 0.5f};
  engine::UiItem back;
  back.min = lo;
  back.max = hi;
  back.color = {0, 0, 0, 0.6f};
  out.items.push_back(back);
  engine::UiItem label;
  label.kind = engine::UiItem::Kind::Text;
  label.text = text();
  label.min = {lo.x + size * 0.4f, lo.y};
  label.max = hi;
  label.color = {1, 1, 0.6f, 1};
  label.font_size = size;
  label.bold = true;
  out.items.push_back(label);
}

} // namespace app
