#pragma once
// The soldier movement family: what a soldier does before it attacks, and the hand-over to its
// attack component when it is alarmed or hit.
//
//   enemy_movement2              walks its own route of waypoints (by spawn id, from "dest_wand"),
//                                idles at each, reacts to the alarm or a hit, then hands over to
//                                enemy_attacking_1
//   enemy_movement_tower         stands on a tower until alarmed (by the carrier or the first
//                                shot), then hands over to enemy_attacking_tower; hits do not
//                                interrupt it
//   enemy_movement_tower_island  the same on an island, alarmed by the carrier only
//   enemy_movement1              walks a navigation agent between wander points handed out by the
//                                position distributor, and once alarmed runs between firing spots,
//                                crouching behind cover or stepping out beside pillars
//
// The three route walkers follow animator states by name ("idle_state", "hit_state",
// "first_reaction_state", "hit_state_2") and act when the animator leaves the state followed.

#include <string>
#include <vector>

#include "common/level_data.h"
#include "engine/animation/animation.h"
#include "engine/engine.h"
#include "engine/navigation/navigation.h"
#include "session/position_distributor.h"

namespace enemies {

class enemy_damage;

/// The route walk, idles, reactions and the end check the three route walkers share.
class route_walker : public engine::Component, public session::position_requester {
public:
  static constexpr float ARRIVED = 0.2f;          // units from the waypoint
  static constexpr float IDLE_SPEED = 0.1f, MOVING_SPEED = 0.2f;
  static constexpr float IDLING_BELOW = 0.11f;    // "mover_speed" below this is idling
  inline static const std::string IDLE_STATE = "idle_state";
  inline static const std::string HIT_STATE = "hit_state";
  inline static const std::string FIRST_REACTION_STATE = "first_reaction_state";
  inline static const std::string HIT_STATE_2 = "hit_state_2";

  float speed = 15;
  engine::Ref<engine::Animator> anim_controller;
  engine::ObjectRef target_transform;
  bool is_normal_moving = false;
  engine::Ref<common::array_class_of_trans> wandering_class_trans;
  std::vector<std::string> states{IDLE_STATE, HIT_STATE, FIRST_REACTION_STATE, HIT_STATE_2};
  std::string current_state_name;
  bool waiting_end_state = false;
  bool wait_for_anim_start = false;
  bool is_chukanna = false; // the alarm's reaction has started
  bool is_hitted = false;
  int switcher = -1;
  int counter = 0;
  bool golden_bullet_start = false;
  int my_spawn_id_is = -1;

  void update() override;

  void next_pos_is(engine::GameObject* spot, int index) override;
  void request_for_next_pos();
  void stop_movement();
  void start_movement() { is_normal_moving = true; }
  void move_to_next_pos();
  void my_spawn_id(int id) { my_spawn_id_is = id; }
  void release_position() {}
  /// The alarm.
  virtual void start_action() = 0;
  /// A hit that did not kill.
  void hit_play_2();

protected:
  void set_float(std::string_view name, float value);
  void set_bool(std::string_view name, bool value);
  float get_float(std::string_view name) const;
  void follow(const std::string& state);
  void start_reaction();
  /// Disables this and enables the attack, which takes the spawn id.
  virtual void hand_over() = 0;
  void find_animator();

private:
  void walk();
  void end_check();
};

class enemy_movement2 : public route_walker {
public:
  static constexpr float FIRST_STEP_MIN = 0.01f, FIRST_STEP_MAX = 0.3f; // seconds

  void on_start() override;
  void start_action() override;
  static void describe(engine::TypeBuilder<enemy_movement2>& t);

protected:
  void hand_over() override;
};

/// What the tower and island soldiers share: they stand until alarmed, then attack where they stand.
class tower_walker : public route_walker {
public:
  void on_start() override { find_animator(); }
  void start_action() override;

protected:
  void hand_over() override;
};

class enemy_movement_tower : public tower_walker {
public:
  /// Off the tower: the soldier stays where it is however the tower moves.
  void on_create() override;
  static void describe(engine::TypeBuilder<enemy_movement_tower>& t);
};

class enemy_movement_tower_island : public tower_walker {
public:
  static void describe(engine::TypeBuilder<enemy_movement_tower_island>& t);
};

class enemy_movement1 : public engine::Component, public session::position_requester {
public:
  static constexpr float AT_SPOT = 1;          // units from a wander or firing spot
  static constexpr float AT_SIDE_SPOT = 2;     // from a pillar's side spot, the distance excluded
  static constexpr int FIRE_CYCLES = 15;
  static constexpr float RUN_SPEED = 4;        // agent speed between firing spots
  static constexpr float ORDER_DELAY = 0.1f;   // from a firing spot's answer to the run

  engine::Ref<engine::Animator> anim;
  engine::Ref<engine::NavAgent> navmesh;
  engine::Ref<enemy_damage> en_dam;
  engine::Ref<session::position_distributor> pos_dest;
  engine::Ref<session::dest_positions> dest_positions_script;
  engine::ObjectRef player_look_pos;
  engine::Vec3 target_point_wand, target_point_firing;
  engine::ObjectRef target_transform, target_transform_for_firing;
  int recieve_pos_wand = -1, recieve_pos_firing = -1;
  bool stop_next_pos = false;
  bool firing_mode_activated = false;
  bool is_firing_mode_already_on = true;
  int altering_look_here_there = 0;
  bool seeing_around = false;
  bool crouching = false;
  int fifteen_times = 0, fifteen_times_pillar = 0;
  bool pillar_bool = false, one_time = false, pillar_check = false;
  engine::Ref<session::target_properties> target_pro_script;
  engine::ObjectRef rec_pos_pillar;
  bool firsttime_look_towards_player_bool = true;
  int counter = 0, counter_firing_mode = 0, counter_pillar = 0;
  bool is_soldier_dead = false;

  void on_start() override;
  void update() override;

  void set_next_firing_pos(engine::GameObject* spot, int index) override;
  void set_next_firing_pos_for_firing(engine::GameObject* spot, int index) override;
  void move_firing_positions();
  /// The alarm.
  void start_firing();
  void golden_shot_stop_navmesh_agent();

  static void describe(engine::TypeBuilder<enemy_movement1>& t);

private:
  bool near(engine::Vec3 point, float within) const;
  bool has_tag(std::string_view tag) const;
  void set_bool(std::string_view name, bool value);
  void halt();
  void face_player();
  void see_death();
  void look_around();
  void arrive_at_firing_spot();
  void blocker_cycle();
  void pillar_step();
  void after_cycles(int& cycles);
  void ask_for_firing_spot();
};

} // namespace enemies
