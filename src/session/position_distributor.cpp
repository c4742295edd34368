/*
 * Hands out places by index, with one reserved flag for each place. The wander and firing requests
 * share a single draw that swaps the held place for a free one, then answer the soldier in the
 * same call. Attack positions have their own flags and may answer some frames later through a
 * routine. A soldier has to pass back the index it was last given, as that is how its old place
 * becomes free again.
 */
#include "session/position_distributor.h"

#include "common/names.h"

namespace session {

namespace {

// Gives null for an index outside the list as well as for an entry whose reference is empty, so a
// requester can be answered with a null spot.
engine::GameObject* place(const std::vector<engine::ObjectRef>& places, int index) {
  return index >= 0 && index < static_cast<int>(places.size()) ? places[static_cast<size_t>(index)].get() : nullptr;
}

/// The reserved draw shared by the wander points and the firing spots: a free place other than the
/// held one, reserved, the held one freed. -1 when nothing is free (the held place stays held).
int reserved_draw(place_reservations& flags, int held) {
  // With 0, 2 and 4 free or held and 2 the held one, reserving 2 leaves 0 and 4 to draw from;
  // drawing 4 then frees 2 and reserves 4. A held index of -1 passes through harmlessly, since the
  // flags ignore indexes outside their range. The earlier state is remembered so that a failed
  // draw does not leave a place reserved that was not before.
  const bool held_was_taken = flags.taken(held);
  flags.reserve(held); // the held place is not free for its own holder
  const int drawn = flags.draw_free();
  if (drawn < 0) {
    if (!held_was_taken) flags.release(held);
    return -1;
  }
  flags.release(held);
  flags.reserve(drawn);
  return drawn;
}

} // namespace

// Lists the free indexes first and draws once among them, so each is equally likely and a full
// list uses no random number.
int place_reservations::draw_free() const {
  std::vector<int> free;
  for (size_t i = 0; i < taken_.size(); ++i)
    if (!taken_[i]) free.push_back(static_cast<int>(i));
  if (free.empty()) return -1;
  return free[static_cast<size_t>(engine::random().range(0, static_cast<int>(free.size())))];
}

// --- firing spots ------------------------------------------------------------------------------------

void dest_positions::on_start() { ensure_flags(); }

// Called before each draw too, so a request that arrives before on_start works. A changed list
// size clears every reservation, including those of soldiers still holding a place.
void dest_positions::ensure_flags() {
  if (pos_free_lock_fired.size() != dest_pos.size()) pos_free_lock_fired.reset(dest_pos.size());
}

void dest_positions::get_random_position_for_firing(position_requester& requester, int held) {
  ensure_flags();
  const int drawn = reserved_draw(pos_free_lock_fired, held);
  if (drawn < 0) {
    if (held < 0) {
      engine::log_warning("no free firing spot for " + game_object().name() + "'s soldiers");
      return;
    }
    requester.set_next_firing_pos_for_firing(place(dest_pos, held), held); // stays where it is
    return;
  }
  counter_fired = drawn;
  requester.set_next_firing_pos_for_firing(place(dest_pos, drawn), drawn);
}

void dest_positions::describe(engine::TypeBuilder<dest_positions>& t) {
  t.name("dest_positions");
  t.field<&dest_positions::dest_pos>("dest_pos", "firing spots handed out by reservation");
}

// --- wander points and attack positions ----------------------------------------------------------

void position_distributor::on_start() {
  ensure_flags();
  // Only the list is copied, not its flags: a spot reserved in dest_positions still counts as free
  // here. Until this has run the list is empty and attack requests go unanswered.
  if (engine::GameObject* holder = game_object().world().find_with_tag(common::tags::DEST_POS))
    if (auto* spots = holder->get_component<dest_positions>()) attacking_positions = spots->dest_pos;
  attacking_free_poses.reset(attacking_positions.size());
}

void position_distributor::ensure_flags() {
  if (pos_free_lock_wand.size() != wandering_pos.size()) pos_free_lock_wand.reset(wandering_pos.size());
}

void position_distributor::get_random_position(position_requester& requester, int held) {
  ensure_flags();
  const int drawn = reserved_draw(pos_free_lock_wand, held);
  if (drawn < 0) {
    if (held < 0) {
      engine::log_warning("no free wandering spot for a soldier");
      return;
    }
    requester.set_next_firing_pos(place(wandering_pos, held), held);
    return;
  }
  counter_wand = drawn;
  requester.set_next_firing_pos(place(wandering_pos, drawn), drawn);
}

void position_distributor::get_random_pos_2(position_requester& requester, int held) {
  ensure_flags();
  if (wandering_pos.empty()) return;
  const int drawn = engine::random().range(0, static_cast<int>(wandering_pos.size()));
  pos_free_lock_wand.release(held);
  requester.next_pos_is(place(wandering_pos, drawn), drawn);
}

// Freeing comes before reserving, so that a place that is both the old and the new one ends up
// reserved.
void position_distributor::hand_attack_position(position_requester& requester, int held, int index) {
  attacking_free_poses.release(held);
  attacking_free_poses.reserve(index);
  requester.next_pos_is(place(attacking_positions, index), index);
}

// The counter is never set back, and each draw that hits a taken position raises it too. If every
// draw finds a free place, the first four requests are answered at once and the fifth, with the
// counter at 5, goes to the routine, as do all later ones.
void position_distributor::get_random_attacking_pos_2(position_requester& requester, int held) {
  if (attacking_positions.empty()) return;
  const int n = static_cast<int>(attacking_positions.size());
  counter_attack_pos = engine::random().range(0, n);
  counter += 1;
  while (counter <= DRAWS_BEFORE_WAITING) {
    if (!attacking_free_poses.taken(counter_attack_pos)) {
      hand_attack_position(requester, held, counter_attack_pos);
      return;
    }
    counter += 1;
    counter_attack_pos = engine::random().range(0, n);
  }
  // The wait spans frames, so it needs a component reference to the requester; one that is no
  // component gets no answer.
  auto* component = dynamic_cast<engine::Component*>(&requester);
  if (!component) return;
  start_routine(wait_for_attack_position(component, held));
}

// Draws once a frame until a free position turns up, for as long as that takes. The held place
// stays reserved meanwhile, and if the requester is gone by the end nothing is reserved. The
// caller has ruled out an empty list, so the range holds at least one index.
engine::Routine position_distributor::wait_for_attack_position(engine::Ref<engine::Component> requester, int held) {
  const int n = static_cast<int>(attacking_positions.size());
  co_await engine::next_frame();
  counter_attack_pos = engine::random().range(0, n);
  while (attacking_free_poses.taken(counter_attack_pos)) {
    counter_attack_pos = engine::random().range(0, n);
    co_await engine::next_frame();
  }
  if (auto* asker = dynamic_cast<position_requester*>(requester.get())) hand_attack_position(*asker, held, counter_attack_pos);
}

// attacking_positions is not offered as a field because on_start overwrites it with the firing
// spots.
void position_distributor::describe(engine::TypeBuilder<position_distributor>& t) {
  t.name("position_distributor");
  t.field<&position_distributor::wandering_pos>("wandering_pos", "wander points handed out by reservation");
  t.message<&position_distributor::release_wand_pos>("release_wand_pos");
  t.message<&position_distributor::release_attacking_pos>("release_attacking_pos");
}

void target_properties::describe(engine::TypeBuilder<target_properties>& t) {
  t.name("target_properties");
  t.field<&target_properties::pillar_new_destination>("pillar_new_destination", "where to go after this pillar");
  t.field<&target_properties::is_pillar>("is_pillar");
  t.field<&target_properties::is_blocker>("is_blocker", "low cover: crouch and rise");
}

} // namespace session
