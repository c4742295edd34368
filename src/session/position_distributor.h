#pragma once
// The places soldiers go to, handed out so that two never take the same one: wander points on the
// object tagged "dest_wand" (`position_distributor`) and firing spots on the object tagged
// "dest_pos" (`dest_positions`), each place with a reserved flag. A soldier asks for a place and
// names the one it holds (or -1); the provider draws a free place at random (never the held one),
// frees the old one, reserves the new one and answers at once by calling the soldier back.
// `target_properties` marks a firing spot as low cover or a pillar.
//
// When no place is free the soldier keeps the one it holds (it is answered with it again), and a
// soldier that holds none is told nothing and logged: the environments hold more places than
// soldiers that use them at once.

#include <vector>

#include "engine/engine.h"

namespace session {

/// What a soldier that asks for places answers to. Each answer names the place and its index.
class position_requester {
public:
  virtual ~position_requester() = default;
  /// A wander point, reserved for the requester.
  virtual void set_next_firing_pos(engine::GameObject* /*spot*/, int /*index*/) {}
  /// A firing spot, reserved for the requester.
  virtual void set_next_firing_pos_for_firing(engine::GameObject* /*spot*/, int /*index*/) {}
  /// A wander point or attack position of the older route-free draws.
  virtual void next_pos_is(engine::GameObject* /*spot*/, int /*index*/) {}
};

/// Reserved flags over a list of places and the draw that never hands out a taken one.
class place_reservations {
public:
  void reset(size_t places) { taken_.assign(places, false); }
  size_t size() const { return taken_.size(); }
  bool taken(int index) const { return valid(index) && taken_[static_cast<size_t>(index)]; }
  void release(int index) {
    if (valid(index)) taken_[static_cast<size_t>(index)] = false;
  }
  void reserve(int index) {
    if (valid(index)) taken_[static_cast<size_t>(index)] = true;
  }
  /// A free place drawn at random, or -1 when every place is taken (the held one counts as taken).
  int draw_free() const;
  bool valid(int index) const { return index >= 0 && index < static_cast<int>(taken_.size()); }

private:
  std::vector<bool> taken_;
};

/// On the firing-spot object: where a soldier goes after waiting at a pillar, and what kind of
/// spot it is.
class target_properties : public engine::Component {
public:
  engine::ObjectRef pillar_new_destination;
  bool is_pillar = false;
  bool is_blocker = false; // low cover: the soldier crouches and rises

  engine::GameObject* get_pillar_new_destination() const { return pillar_new_destination.get(); }
  static void describe(engine::TypeBuilder<target_properties>& t);
};

/// The firing spots handed out by reservation, on the object tagged "dest_pos" (whose
/// `array_class_of_trans` holds the per-spawn-id firing groups that the attack reads directly).
class dest_positions : public engine::Component {
public:
  std::vector<engine::ObjectRef> dest_pos;
  int counter_fired = -1;

  void on_start() override;
  /// Answers `set_next_firing_pos_for_firing` with a free firing spot, giving up `held`.
  void get_random_position_for_firing(position_requester& requester, int held);
  bool is_reserved(int index) const { return pos_free_lock_fired.taken(index); }

  static void describe(engine::TypeBuilder<dest_positions>& t);

private:
  void ensure_flags();
  place_reservations pos_free_lock_fired;
};

/// The wander points (and a copy of the firing spots as attack positions), on "dest_wand".
class position_distributor : public engine::Component {
public:
  static constexpr int DRAWS_BEFORE_WAITING = 4;

  std::vector<engine::ObjectRef> wandering_pos;
  int counter_wand = -1;
  std::vector<engine::ObjectRef> attacking_positions;
  int counter_attack_pos = -1;
  int counter = 0; // attack draws over the component's life

  void on_start() override;
  /// Answers `set_next_firing_pos` with a free wander point, giving up `held`.
  void get_random_position(position_requester& requester, int held);
  /// Answers `next_pos_is` with any wander point, reserved or not, freeing `held`.
  void get_random_pos_2(position_requester& requester, int held);
  /// Answers `next_pos_is` with a free attack position, after some frames once it has drawn often.
  void get_random_attacking_pos_2(position_requester& requester, int held);
  void release_wand_pos(int no) { release_attacking_pos(no); }
  void release_attacking_pos(int no) { attacking_free_poses.release(no); }
  bool is_reserved(int index) const { return pos_free_lock_wand.taken(index); }
  bool is_attack_reserved(int index) const { return attacking_free_poses.taken(index); }

  static void describe(engine::TypeBuilder<position_distributor>& t);

private:
  void ensure_flags();
  engine::Routine wait_for_attack_position(engine::Ref<engine::Component> requester, int held);
  void hand_attack_position(position_requester& requester, int held, int index);
  place_reservations pos_free_lock_wand;
  place_reservations attacking_free_poses;
  bool flags_made_ = false;
};

} // namespace session
