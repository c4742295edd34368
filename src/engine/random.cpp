#include "engine/random.h"

namespace engine {

// PCG32 (XSH RR): small, fast and well distributed, which is all a game needs.
void Random::reseed(uint64_t seed) {
  state_ = 0;
  increment_ = (seed << 1u) | 1u;
  next_u32();
  state_ += seed;
  next_u32();
}

uint32_t Random::next_u32() {
  uint64_t old = state_;
  state_ = old * 6364136223846793005ULL + increment_;
  uint32_t xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
  uint32_t rot = static_cast<uint32_t>(old >> 59u);
  return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
}

int Random::range(int min, int max) {
  if (max <= min) return min;
  uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - min);
  // Rejection keeps every value equally likely; the loop almost never repeats.
  uint64_t limit = (uint64_t{1} << 32) - ((uint64_t{1} << 32) % span);
  uint64_t r;
  do {
    r = next_u32();
  } while (r >= limit);
  return static_cast<int>(min + static_cast<int64_t>(r % span));
}

float Random::value() { return static_cast<float>(next_u32() / 4294967295.0); }

float Random::range(float min, float max) {
  if (max < min) {
    float t = min;
    min = max;
    max = t;
  }
  float v = min + (max - min) * value();
  // Rounding of the product can step past the top end; the range includes it, never more.
  return v > max ? max : v;
}

} // namespace engine
