#pragma once
// The game's one random source. Its own generator and its own range rules (not <random>'s
// distributions, whose results differ between standard libraries), so a seed replays a match
// exactly on every machine.

#include <cstdint>

namespace engine {

class Random {
public:
  explicit Random(uint64_t seed = 1) { reseed(seed); }
  void reseed(uint64_t seed);

  /// An integer in [min, max): the maximum is never returned. With max <= min, returns min.
  int range(int min, int max);
  /// A real number in [min, max]: both ends can be returned. With max < min the ends swap.
  float range(float min, float max);
  /// A real number in [0, 1], both ends included.
  float value();
  /// 32 raw bits.
  uint32_t next_u32();

private:
  uint64_t state_ = 0;
  uint64_t increment_ = 0;
};

} // namespace engine
