// The soldier as the content makes it: the real "enemy_soldier" template's parts classified as the
// shot resolves them, the player's bullet handing its damage over by a message that must be
// received, and the real match scene where scripted input aims at a soldier, fires and kills it,
// and where every kind of soldier the match holds walks, hands over to its attack and fires.
//
// Sections: the real match; soldiers of the real match that fight.

#include <algorithm>
#include <vector>

#include <functional>

#include <gtest/gtest.h>

#include "app/bot.h"
#include "app/match_report.h"
#include "common/level_data.h"
#include "common/names.h"
#include "enemies/enemy_attacking.h"
#include "enemies/enemy_damage.h"
#include "enemies/enemy_movement.h"
#include "enemies/enemy_projectiles.h"
#include "player/player_damage_controller.h"
#include "session/enemy_kind.h"
#include "session/enemy_spawner.h"
#include "session/position_distributor.h"
#include "engine/input/input.h"
#include "engine/navigation/navigation.h"
#include "engine/physics/physics.h"
#include "engine/widgets/widgets.h"
#include "player/player_bullet_mover.h"
#include "player/shot_target.h"
#include "soldier_fixture.h"

namespace enemies::testing {
namespace {

using player::ShotKind;

class SoldierContent : public ::testing::Test {
protected:
  void SetUp() override { register_soldier_types(); }
};

engine::GameObject& real_soldier(engine::World& world, engine::Vec3 at) {
  return *world.instantiate(world.load_template("enemy_soldier"), at, engine::Quat::identity());
}

/// The soldier's part of that name, wherever on its bones it rides.
engine::GameObject* part(engine::GameObject& soldier, std::string_view name) {
  if (soldier.name() == name) return &soldier;
  for (engine::GameObject* child : soldier.children())
    if (engine::GameObject* found = part(*child, name)) return found;
  return nullptr;
}

/// Flies a player bullet carrying `damage` at `part` of a soldier, as the gun would fire it.
void shoot_part(SoldierField& field, engine::GameObject& part, float damage) {
  engine::World& world = field.world();
  engine::GameObject& bullet = world.create_object("bullet");
  auto* mover = bullet.add_component<player::player_bullet_mover>();
  engine::Rigidbody* body = part.get_component_in_parent<engine::Rigidbody>();
  mover->carry(player::classify_shot(part, body ? body->game_object() : part));
  mover->target = part.transform().position();
  mover->damage_is = damage;
  field.run(3);
}

TEST_F(SoldierContent, TheTemplatesHeadAndBodyAreClassifiedAsTheShotResolvesThem) {
  reset_soldier_session(1);
  SoldierField field;
  engine::World& world = field.world();
  engine::PhysicsWorld physics(world);
  engine::GameObject& soldier = real_soldier(world, {0, 0, 20});
  field.run(1);
  ASSERT_NE(soldier.get_component<enemy_damage>(), nullptr);
  EXPECT_TRUE(soldier.compare_tag("enemy_soldier"));

  engine::RaycastHit hit;
  ASSERT_TRUE(engine::raycast(world, {0, 1.65f, 0}, {0, 0, 1}, 100, ~0u, hit));
  player::ShotTarget head = player::classify_shot(hit);
  EXPECT_EQ(head.kind, ShotKind::Head);
  EXPECT_EQ(head.object.get(), &soldier);
  EXPECT_EQ(head.part->name(), "head_collider");

  for (float height : {1.15f, 0.5f}) {
    SCOPED_TRACE(height);
    ASSERT_TRUE(engine::raycast(world, {0.1f, height, 0}, {0, 0, 1}, 100, ~0u, hit));
    player::ShotTarget body = player::classify_shot(hit);
    EXPECT_EQ(body.kind, ShotKind::Soldier);
    EXPECT_EQ(body.object.get(), &soldier);
  }

  soldier.send_message("damage_is", 20);
  ASSERT_TRUE(engine::raycast(world, {0, 1.65f, 0}, {0, 0, 1}, 100, ~0u, hit));
  EXPECT_EQ(player::classify_shot(hit).kind, ShotKind::Scenery); // a body is no target
}

TEST_F(SoldierContent, TheCollidersFollowTheBonesSoAShotAtTheAnimatedHeadHitsTheHead) {
  // States whose clips take the head well away from where it stood.
  for (const char* state : {"death", "crouch_state"}) {
    SCOPED_TRACE(state);
    reset_soldier_session(1);
    SoldierField field;
    engine::World& world = field.world();
    engine::PhysicsWorld physics(world);
    engine::GameObject& soldier = real_soldier(world, {0, 0, 20});
    field.run(1);
    const engine::Vec3 standing_head = part(soldier, "head_collider")->transform().position();
    soldier.get_component<engine::Animator>()->play(state);
    field.run_for(1.2f);
    engine::GameObject* collider = part(soldier, "head_collider");
    ASSERT_EQ(collider->parent()->name(), "head"); // on the head bone
    const engine::Vec3 head = collider->transform().position();
    ASSERT_GT(engine::distance(head, standing_head), 0.3f); // the clip moved it
    // A ray along the view at the head where the clip put it finds the head...
    engine::RaycastHit hit;
    ASSERT_TRUE(engine::raycast(world, engine::Vec3{head.x, head.y, 0}, {0, 0, 1}, 100, ~0u, hit));
    player::ShotTarget shot = player::classify_shot(hit);
    EXPECT_EQ(shot.kind, ShotKind::Head);
    EXPECT_EQ(shot.object.get(), &soldier);
    // ...and where it stood no head is left.
    if (engine::raycast(world, engine::Vec3{standing_head.x, standing_head.y, 0}, {0, 0, 1}, 100, ~0u, hit)) {
      EXPECT_NE(player::classify_shot(hit).kind, ShotKind::Head);
    }
  }
}

TEST_F(SoldierContent, ABulletHandsItsDamageToTheSoldierByPartAndLevel) {
  // Level 12: 240 health; the level's gun does 40 to the body and 100 more to the head.
  reset_soldier_session(12);
  SoldierField field;
  engine::World& world = field.world();
  engine::GameObject& soldier = real_soldier(world, {0, 0, 20});
  field.run(1);
  auto* health = soldier.get_component<enemy_damage>();
  ASSERT_EQ(health->health_value, 240);
  shoot_part(field, *part(soldier, "left_leg"), 40);
  EXPECT_EQ(health->health_value, 200);
  // The bar shows the share of his own full health, not of a hundred.
  EXPECT_NEAR(world.find("enemy_soldier/health_bar/fill")->transform().local_scale().x, 200.0f / 240, 1e-5);
  shoot_part(field, *part(soldier, "head_collider"), 140);
  EXPECT_EQ(health->health_value, 60);
  EXPECT_FALSE(health->is_dead);
  shoot_part(field, *part(soldier, "torso"), 60);
  EXPECT_TRUE(health->is_dead);
  EXPECT_EQ(session::GameManager::soldier_killed, 1);
  EXPECT_EQ(Heard::count("ingamegui:update_soldier_killed"), 1);
  EXPECT_EQ(world.find("enemy_soldier/health_bar/fill")->transform().local_scale().x, 0);
}

TEST_F(SoldierContent, ASoldierOfAnEnvironmentsWaveGroupIsTheShotsTargetAndTakesItsDamage) {
  // The environment's wave objects hold soldiers inside its own tree: the shot must reach the
  // soldier, not the environment at the root, and a body is still no target once it is dead.
  reset_soldier_session(1);
  SoldierField field;
  engine::World& world = field.world();
  engine::PhysicsWorld physics(world);
  world.instantiate(world.load_template("env_village"), {}, engine::Quat::identity());
  for (engine::GameObject* wave : world.find("env_village/waves")->children())
    if (wave->name() == "wave_0") wave->set_active(true); // as the carrier's first point shows it
  engine::GameObject* soldier = world.find("env_village/waves/wave_0/soldier_0");
  ASSERT_NE(soldier, nullptr);
  field.run(1);
  ASSERT_TRUE(soldier->compare_tag("enemy_soldier"));
  // The torso rides the soldier's spine bone, somewhere below the soldier.
  std::function<engine::GameObject*(engine::GameObject&)> find_torso = [&](engine::GameObject& o) -> engine::GameObject* {
    if (o.name() == "torso") return &o;
    for (engine::GameObject* child : o.children())
      if (engine::GameObject* found = find_torso(*child)) return found;
    return nullptr;
  };
  engine::GameObject* torso = find_torso(*soldier);
  ASSERT_NE(torso, nullptr);

  engine::Rigidbody* body = torso->get_component_in_parent<engine::Rigidbody>();
  player::ShotTarget shot = player::classify_shot(*torso, body ? body->game_object() : *torso);
  EXPECT_EQ(shot.kind, ShotKind::Soldier);
  EXPECT_EQ(shot.object.get(), soldier);
  EXPECT_EQ(player::soldier_of(*torso), soldier);

  shoot_part(field, *torso, 40); // level 1: 20 health
  field.run_for(2);                // the soldier stands a hundred metres out
  EXPECT_TRUE(soldier->get_component<enemy_damage>()->is_dead);
  EXPECT_EQ(session::GameManager::soldier_killed, 1);
  EXPECT_EQ(player::classify_shot(*torso, body ? body->game_object() : *torso).kind, ShotKind::Scenery);
  EXPECT_EQ(player::soldier_of(*world.find("env_village/waves")), nullptr);
}

TEST_F(SoldierContent, ABulletWhoseSoldierTakesNoDamageSaysSo) {
  reset_soldier_session(1);
  engine::LogCapture log;
  SoldierField field;
  engine::World& world = field.world();
  engine::GameObject& fake = world.create_object("dummy");
  fake.set_tag("enemy_soldier");
  fake.transform().set_position({0, 1, 20});
  shoot_part(field, fake, 40);
  EXPECT_TRUE(log.contains("damage_is"));
  EXPECT_TRUE(log.contains("dummy"));
}

// --- the real match ----------------------------------------------------------------------------------

/// The real match scene with scripted input: the automatic player drags the view onto a soldier in
/// sight and fires once the sight is on it.
class ScriptedMatch {
public:
  explicit ScriptedMatch(int level) {
    reset_soldier_session(level);
    world_.add_system(ui_);
  }
  engine::World& world() { return world_; }

  bool start() {
    if (!world_.load_scene("assult_scene")) return false;
    world_.step(FRAME);
    world_.step(FRAME);
    return app::press_start(world_);
  }
  /// One frame of aiming; false while no enemy is in sight.
  bool aim_and_step() {
    const bool aiming = bot_.after_frame(world_, script_);
    world_.step(FRAME);
    return aiming;
  }

private:
  engine::World world_{21};
  engine::PhysicsWorld physics_{world_};
  engine::UiSystem ui_;
  engine::Input input_;
  engine::ScriptedInput script_;
  engine::InputSystem system_{world_, script_, input_};
  app::Bot bot_{0.5f, 21};
};

TEST_F(SoldierContent, ScriptedInputAimsAtASoldierOfTheRealMatchFiresAndKillsItAndTheReportCountsIt) {
  ScriptedMatch match(1);
  ASSERT_TRUE(match.start());
  engine::World& world = match.world();
  const size_t soldiers = world.count_with_tag("enemy_soldier");
  ASSERT_GT(soldiers, 0u);
  int aimed = 0;
  for (int frame = 0; frame < 60 * 20 && session::GameManager::soldier_killed == 0; ++frame) aimed += match.aim_and_step();
  EXPECT_GT(aimed, 0);
  EXPECT_GE(session::GameManager::soldier_killed, 1);
  EXPECT_LT(world.count_with_tag("enemy_soldier"), soldiers);
  EXPECT_GE(world.count_with_tag("dead_soldier"), 1u);
  const app::MatchReport report = app::read_match(world);
  EXPECT_EQ(report.soldiers_killed, session::GameManager::soldier_killed);
  EXPECT_GE(report.shots_fired, 1);
  EXPECT_GT(player::Gun::shots_fired_total, 0);
}

TEST_F(SoldierContent, WalkingSoldiersWalkTheRoutesOfEveryEnvironment) {
  for (const char* environment : {"env_village", "env_river", "env_outpost", "env_harbour", "env_pass"}) {
    SCOPED_TRACE(environment);
    reset_soldier_session(1);
    SoldierField field;
    engine::World& world = field.world();
    engine::PhysicsWorld physics(world);
    world.instantiate(world.load_template(environment), {}, engine::Quat::identity());
    auto* level = world.find_with_tag("env")->get_component<common::array_start_pos>();
    std::vector<std::pair<engine::ObjectRef, engine::Vec3>> placed;
    for (size_t i = 0; i < level->array_enemy_pos.size(); ++i) {
      const engine::Vec3 at = level->array_enemy_pos[i]->transform().position();
      engine::GameObject* s = world.instantiate(world.load_template("enemy_soldier_walker"), at, engine::Quat::identity());
      s->send_message("my_spawn_id", static_cast<int>(i));
      placed.emplace_back(s, at);
    }
    field.run_for(4);
    for (const auto& [soldier, from] : placed) {
      ASSERT_TRUE(soldier);
      auto* walker = soldier->get_component<enemy_movement2>();
      EXPECT_TRUE(walker->enabled());
      EXPECT_GE(walker->switcher, 1) << soldier->name(); // past its first waypoint
      EXPECT_TRUE(soldier->compare_tag("enemy_soldier"));
    }
    // The first shot's alarm hands every one of them over to its attack.
    for (const auto& [soldier, from] : placed) soldier->send_message("start_shooting");
    field.run_for(4);
    for (const auto& [soldier, from] : placed) {
      EXPECT_FALSE(soldier->get_component<enemy_movement2>()->enabled());
      EXPECT_TRUE(soldier->get_component<enemy_attacking_1>()->enabled());
    }
  }
}

TEST_F(SoldierContent, EveryEnvironmentsSoldiersAndWaypointsStandOnLandNotWater) {
  for (const char* environment : {"env_village", "env_river", "env_outpost", "env_harbour", "env_pass"}) {
    SCOPED_TRACE(environment);
    reset_soldier_session(1);
    SoldierField field;
    engine::World& world = field.world();
    engine::PhysicsWorld physics(world);
    world.instantiate(world.load_template(environment), {}, engine::Quat::identity());
    field.run(1);
    std::vector<engine::GameObject*> places;
    auto* level = world.find_with_tag("env")->get_component<common::array_start_pos>();
    for (const engine::ObjectRef& p : level->array_enemy_pos) places.push_back(p.get());
    engine::GameObject* routes_holder = world.find_with_tag("dest_wand");
    ASSERT_NE(routes_holder, nullptr);
    auto* routes = routes_holder->get_component<common::array_class_of_trans>();
    ASSERT_EQ(routes->class_of_trans_array.size(), level->array_enemy_pos.size()); // a route per spawn id
    for (const auto& route : routes->class_of_trans_array) {
      ASSERT_TRUE(route);
      ASSERT_FALSE(route->trasn.empty());
      for (const engine::ObjectRef& p : route->trasn) places.push_back(p.get());
    }
    ASSERT_FALSE(routes_holder->get_component<session::position_distributor>()->wandering_pos.empty());
    for (engine::GameObject* p : places) {
      ASSERT_NE(p, nullptr);
      engine::RaycastHit hit;
      ASSERT_TRUE(engine::raycast(world, p->transform().position() + engine::Vec3{0, 1.5f, 0}, {0, -1, 0}, 5, ~0u, hit))
          << p->name();
      EXPECT_FALSE(hit.object->compare_tag("water")) << p->name();
      EXPECT_LT(std::abs(hit.point.y - p->transform().position().y), 0.05f) << p->name(); // on the ground
    }
  }
}

// --- soldiers of the real match that fight ------------------------------------------------------------

/// What one soldier of the real match did: when it reached its firing position and when it first
/// fired, in seconds of game time (negative while it has not).
struct Fighter {
  engine::ObjectRef soldier;
  double arrived = -1, fired = -1;
};

/// Watches every soldier of the real match that carries an attack, frame by frame, with nobody at
/// the player's controls.
class MatchWatch {
public:
  explicit MatchWatch(int level) {
    reset_soldier_session(level);
    engine::time().time_scale = 1;
  }
  engine::World& world() { return world_; }
  bool start() {
    if (!world_.load_scene("assult_scene")) return false;
    world_.step(FRAME);
    world_.step(FRAME);
    return app::press_start(world_);
  }
  void run_for(double seconds) {
    const double until = world_.time().time + seconds;
    while (world_.time().time < until) step();
  }
  void step() {
    world_.step(FRAME);
    const double now = world_.time().time;
    for (engine::GameObject* s : world_.find_all_with_tag("enemy_soldier")) {
      soldier_attack* attack = attack_of(*s);
      if (!attack || !attack->enabled()) continue;
      Fighter& f = fighter(*s);
      if (f.arrived < 0 && !attack->is_running && attack->waiting_end_state) f.arrived = now;
      if (f.fired < 0 && attack->bullet_count > 0) f.fired = now;
    }
  }
  std::vector<Fighter>& fighters() { return fighters_; }
  float damage_taken() {
    auto* health = world_.find_with_tag("Player")->get_component<player::player_damage_controller>();
    return health ? health->overall_damage : 0;
  }

private:
  static soldier_attack* attack_of(engine::GameObject& soldier) {
    for (const auto& c : soldier.components())
      if (auto* a = dynamic_cast<soldier_attack*>(c.get())) return a;
    return nullptr;
  }
  Fighter& fighter(engine::GameObject& soldier) {
    for (Fighter& f : fighters_)
      if (f.soldier.get() == &soldier) return f;
    fighters_.push_back({engine::ObjectRef(&soldier)});
    return fighters_.back();
  }
  engine::World world_{5};
  engine::PhysicsWorld physics_{world_};
  std::vector<Fighter> fighters_;
};

/// How soon after reaching its firing position a soldier opens fire: its first burst.
constexpr double FIRES_WITHIN = 3;

TEST_F(SoldierContent, ASoldierOfAWaveHandsOverRunsToItsSpotAndFiresAtThePlayerSoonAfter) {
  MatchWatch match(1);
  ASSERT_TRUE(match.start());
  engine::World& world = match.world();
  // The level's first soldiers die, so the spawner releases its first wave.
  for (engine::GameObject* s : world.find_all_with_tag("enemy_soldier")) s->send_message("damage_is", 1000.0f);
  auto* spawner = world.find_with_tag("enemy_spawner")->get_component<session::enemy_spawner>();
  for (int frame = 0; frame < 60 * 10 && spawner->current_wave == 0; ++frame) match.step();
  ASSERT_EQ(spawner->current_wave, 1);
  std::vector<engine::GameObject*> wave = world.find_all_with_tag("enemy_soldier");
  ASSERT_GE(wave.size(), 2u);
  for (engine::GameObject* s : wave) {
    // Alarmed as it was copied: it attacks from its first frame on.
    EXPECT_FALSE(s->get_component<enemy_movement2>()->enabled()) << s->name();
    EXPECT_TRUE(s->get_component<enemy_attacking_1>()->enabled()) << s->name();
  }
  const float damage_before = match.damage_taken();
  match.run_for(20);
  for (engine::GameObject* s : wave) {
    const auto f = std::find_if(match.fighters().begin(), match.fighters().end(),
                                [s](const Fighter& x) { return x.soldier.get() == s; });
    ASSERT_NE(f, match.fighters().end()) << s->name();
    ASSERT_GE(f->arrived, 0) << "a soldier of the wave never reached its firing position";
    ASSERT_GE(f->fired, f->arrived);
    EXPECT_LE(f->fired - f->arrived, FIRES_WITHIN);
  }
  // The enemy weapon: bullets that reach the player's collider hurt.
  EXPECT_GT(match.damage_taken(), damage_before);
}

TEST_F(SoldierContent, EveryLevelsSoldiersWalkTheirRoutesAndOnTheCarriersAlarmFightFromTheirSpots) {
  for (int level : {1, 2, 3}) {
    SCOPED_TRACE(level);
    MatchWatch match(level);
    ASSERT_TRUE(match.start());
    engine::World& world = match.world();
    std::vector<engine::ObjectRef> walkers;
    for (auto* walker : world.find_objects_of_type<enemy_movement2>()) walkers.push_back(walker->game_object().ref());
    ASSERT_FALSE(walkers.empty());
    // Nobody shoots at them: what alarms them is the carrier reaching an alerting point of its path,
    // and the wave objects it switches on come alarmed by the next one.
    match.run_for(90);
    int fought = 0;
    for (const Fighter& f : match.fighters()) {
      if (f.arrived < 0) continue;
      fought += 1;
      EXPECT_GE(f.fired, f.arrived);
      EXPECT_LE(f.fired - f.arrived, FIRES_WITHIN);
    }
    EXPECT_GE(fought, static_cast<int>(walkers.size()) / 2);
    EXPECT_GT(match.damage_taken(), 0);
  }
}

TEST_F(SoldierContent, EveryEnvironmentHoldsMarkedCoverAndSoldiersOnTowersOrIslands) {
  for (const char* environment : {"env_village", "env_river", "env_outpost", "env_harbour", "env_pass"}) {
    SCOPED_TRACE(environment);
    reset_soldier_session(1);
    SoldierField field;
    engine::World& world = field.world();
    engine::PhysicsWorld physics(world);
    engine::GameObject& player = world.create_object("Player");
    player.set_tag("Player");
    player.transform().set_position({0, 25, -20});
    world.instantiate(world.load_template(environment), {}, engine::Quat::identity());
    field.run(2);

    // Firing spots handed out by reservation, each marked as low cover or a pillar with its side spot.
    auto* spots = world.find_with_tag("dest_pos")->get_component<session::dest_positions>();
    ASSERT_NE(spots, nullptr);
    ASSERT_GE(spots->dest_pos.size(), 5u);
    for (const engine::ObjectRef& spot : spots->dest_pos) {
      ASSERT_TRUE(spot);
      auto* marker = spot->get_component<session::target_properties>();
      ASSERT_NE(marker, nullptr) << spot->name();
      EXPECT_NE(marker->is_blocker, marker->is_pillar) << spot->name();
      if (marker->is_pillar) {
        EXPECT_NE(marker->get_pillar_new_destination(), nullptr) << spot->name();
      }
    }

    // Soldiers on towers or islands stand until the carrier's alarm, then fire from where they stand.
    std::vector<engine::ObjectRef> perched;
    for (auto* m : world.find_objects_of_type<enemy_movement_tower>()) perched.push_back(m->game_object().ref());
    for (auto* m : world.find_objects_of_type<enemy_movement_tower_island>()) perched.push_back(m->game_object().ref());
    ASSERT_FALSE(perched.empty());
    std::vector<engine::Vec3> stood;
    for (const engine::ObjectRef& s : perched) stood.push_back(s->transform().position());
    for (engine::GameObject* s : world.find_all_with_tag("enemy_soldier")) s->send_message("start_action");
    field.run_for(4);
    for (size_t i = 0; i < perched.size(); ++i) {
      ASSERT_TRUE(perched[i]);
      auto* attack = perched[i]->get_component<enemy_attacking_tower>();
      EXPECT_TRUE(attack->enabled());
      EXPECT_GT(attack->bullet_count, 0) << perched[i]->name();
      EXPECT_LT(engine::distance(perched[i]->transform().position(), stood[i]), 0.01f);
      EXPECT_GT(stood[i].y, 0.5f); // up on its tower or island
    }
  }
}

/// Path ends between the places agents go in an environment: every humvee spawn point to every end
/// of its road, and every soldier position to the first firing spot on reservation.
std::vector<engine::Vec3> path_ends(engine::World& world, const engine::NavigationSystem& navigation) {
  std::vector<std::pair<engine::Vec3, engine::Vec3>> legs;
  auto points = [&](const char* tag) { return world.find_with_tag(tag)->get_component<common::class_of_trans>()->trasn; };
  for (const engine::ObjectRef& from : points("humvee_spawn_pos"))
    for (const engine::ObjectRef& to : points("humvee_end_pos"))
      legs.emplace_back(from->transform().position(), to->transform().position());
  const engine::Vec3 spot =
      world.find_with_tag("dest_pos")->get_component<session::dest_positions>()->dest_pos.front()->transform().position();
  for (const engine::ObjectRef& p : world.find_with_tag("env")->get_component<common::array_start_pos>()->array_enemy_pos)
    legs.emplace_back(p->transform().position(), spot);
  std::vector<engine::Vec3> ends;
  for (const auto& [from, to] : legs) {
    std::vector<engine::Vec3> corners;
    ends.push_back(navigation.find_path(from, to, corners) ? corners.back() : engine::Vec3{1e6f, 1e6f, 1e6f});
  }
  return ends;
}

TEST_F(SoldierContent, EveryEnvironmentsBakedMeshIsWhatItsGroundBuildsAndCarriesItsHumveesAndSoldiers) {
  for (const char* environment : {"env_village", "env_river", "env_outpost", "env_harbour", "env_pass"}) {
    SCOPED_TRACE(environment);
    reset_soldier_session(1);
    engine::LogCapture log;
    SoldierField field;
    engine::World& world = field.world();
    engine::NavigationSystem navigation(world);
    world.add_system(navigation);
    world.instantiate(world.load_template(environment), {}, engine::Quat::identity());
    field.run(1);
    ASSERT_TRUE(navigation.has_mesh());
    EXPECT_FALSE(log.contains("building instead of the baked mesh"));
    const std::vector<engine::Vec3> baked = path_ends(world, navigation);

    // A humvee reaches an end of its road from every spawn point (on the river, the end on its own
    // bank), and a soldier walks from its position to a firing spot on its side of the field.
    auto* road = world.find_with_tag("humvee_end_pos")->get_component<common::class_of_trans>();
    auto* spawns = world.find_with_tag("humvee_spawn_pos")->get_component<common::class_of_trans>();
    const size_t ends = road->trasn.size();
    for (size_t s = 0; s < spawns->trasn.size(); ++s) {
      int reached = 0;
      for (size_t e = 0; e < ends; ++e)
        reached += engine::distance(baked[s * ends + e], road->trasn[e]->transform().position()) < 2.0f;
      EXPECT_GE(reached, 1) << spawns->trasn[s]->name();
    }
    const engine::Vec3 spot =
        world.find_with_tag("dest_pos")->get_component<session::dest_positions>()->dest_pos.front()->transform().position();
    int reach_the_spot = 0;
    for (size_t i = spawns->trasn.size() * ends; i < baked.size(); ++i) reach_the_spot += engine::distance(baked[i], spot) < 1.0f;
    EXPECT_GE(reach_the_spot, 1);

    // Built afresh from the environment's ground, the mesh leads the same ways: a changed ground
    // that was not baked again fails here.
    auto* surface = world.find_with_tag("env")->get_component_in_children<engine::NavSurface>(true);
    ASSERT_TRUE(navigation.build(surface->settings()));
    const std::vector<engine::Vec3> built = path_ends(world, navigation);
    ASSERT_EQ(built.size(), baked.size());
    for (size_t i = 0; i < built.size(); ++i) EXPECT_LT(engine::distance(built[i], baked[i]), 0.3f) << i;
  }
}

TEST_F(SoldierContent, ACoverTakingSoldierWalksTheRealMeshToItsWanderSpotAndOnTheAlarmToAFiringSpot) {
  reset_soldier_session(1);
  SoldierField field;
  engine::World& world = field.world();
  engine::PhysicsWorld physics(world);
  engine::NavigationSystem navigation(world);
  world.add_system(navigation);
  engine::GameObject& player = world.create_object("Player");
  player.set_tag("Player");
  player.transform().set_position({0, 25, -30});
  world.instantiate(world.load_template("env_village"), {}, engine::Quat::identity());
  world.load_template_text("cover_soldier", R"({"name": "cover_soldier", "tag": "enemy_soldier", "components": [
      {"type": "enemy_damage"}, {"type": "NavAgent", "speed": 4}, {"type": "enemy_movement1"}]})");
  const engine::Vec3 start{-14.7f, 0, 58.2f};
  engine::GameObject* soldier = world.instantiate(world.load_template("cover_soldier"), start, engine::Quat::identity());
  auto* mover = soldier->get_component<enemy_movement1>();
  field.run(1);
  ASSERT_GE(mover->recieve_pos_wand, 0);
  const engine::Vec3 wander = mover->target_point_wand;
  field.run_for(30);
  EXPECT_LT(engine::distance(soldier->transform().position(), wander), enemy_movement1::AT_SPOT);

  mover->start_firing();
  field.run_for(1);
  ASSERT_GE(mover->recieve_pos_firing, 0);
  EXPECT_TRUE(world.find_with_tag("dest_pos")->get_component<session::dest_positions>()->is_reserved(mover->recieve_pos_firing));
  const engine::Vec3 spot = mover->target_point_firing;
  field.run_for(40);
  EXPECT_LT(engine::distance(soldier->transform().position(), spot), enemy_movement1::AT_SPOT);
}

TEST_F(SoldierContent, TheCoverSoldierCrouchesAndRisesToFireBehindSandbagsAndStepsOutBesideEachPillar) {
  // The real template on each ground that brings it, alarmed by the first shot, followed over
  // several firing spots: what it does at each one is read from where it stands, the animator's
  // stance and the rounds it fires.
  for (const char* env : {"env_village", "env_outpost"}) {
    SCOPED_TRACE(env);
    reset_soldier_session(12); // 240 health
    SoldierField field;
    engine::World& world = field.world();
    engine::PhysicsWorld physics(world);
    engine::NavigationSystem navigation(world);
    world.add_system(navigation);
    engine::GameObject& player = world.create_object("Player");
    player.set_tag("Player");
    player.transform().set_position({0, 25, -30});
    engine::GameObject& camera = world.create_object("Main Camera", &player);
    camera.set_tag("MainCamera");
    world.instantiate(world.load_template(env), {}, engine::Quat::identity());
    const engine::Vec3 start = world.find(std::string(env) + "/soldier_routes/dest_wand/wander_1")->transform().position();
    engine::GameObject* soldier = world.instantiate(world.load_template("enemy_soldier_cover"), start, engine::Quat::identity());
    auto* mover = soldier->get_component<enemy_movement1>();
    auto* gun = soldier->get_component<enemy_attacking_cover>();
    auto* anim = soldier->get_component<engine::Animator>();
    ASSERT_TRUE(mover && gun && anim);
    EXPECT_EQ(soldier->get_component<session::enemy_kind>()->kind, "cover_soldier");
    field.run_for(8);
    EXPECT_EQ(gun->bullet_count, 0) << "it fires before it is alarmed";
    soldier->send_message("start_shooting");

    struct Visit {
      engine::GameObject* spot;
      int stances = 0, rounds = 0, crouches = 0;
      float farthest = 0, nearest_side = 1e9f; // from the spot while firing; from the pillar's side spot
    };
    std::vector<Visit> visits;
    bool was_firing = false;
    std::string last_tag;
    for (int frame = 0; frame < 60 * 240; ++frame) {
      const int rounds_before = gun->bullet_count;
      field.run(1);
      engine::GameObject* spot = mover->target_transform_for_firing.get();
      if (!spot) continue;
      if (visits.empty() || visits.back().spot != spot) visits.push_back({spot});
      Visit& v = visits.back();
      const bool firing = anim->has_tag("firing_stand_tag");
      if (firing && !was_firing) v.stances += 1;
      if (anim->state_tag() == "cover" && last_tag != "cover") v.crouches += 1;
      last_tag = anim->state_tag();
      was_firing = firing;
      v.rounds += gun->bullet_count - rounds_before;
      const engine::Vec3 here = soldier->transform().position();
      if (firing) v.farthest = std::max(v.farthest, engine::distance(here, spot->transform().position()));
      if (const auto* props = spot->get_component<session::target_properties>(); props && props->is_pillar)
        if (const engine::GameObject* side = props->get_pillar_new_destination())
          v.nearest_side = std::min(v.nearest_side, engine::distance(here, side->transform().position()));
    }
    // Every spot but the one it is at when the time is up was fought from to the end.
    ASSERT_GE(visits.size(), 4u);
    int blockers = 0, pillars = 0;
    for (size_t i = 0; i + 1 < visits.size(); ++i) {
      const Visit& v = visits[i];
      SCOPED_TRACE(v.spot->name());
      const auto* props = v.spot->get_component<session::target_properties>();
      ASSERT_NE(props, nullptr);
      EXPECT_EQ(v.stances, enemy_movement1::FIRE_CYCLES) << "fire stances before it ran on";
      EXPECT_EQ(v.rounds, enemy_movement1::FIRE_CYCLES * gun->burst);
      if (props->is_blocker) {
        blockers += 1;
        EXPECT_GE(v.crouches, enemy_movement1::FIRE_CYCLES - 1) << "it rises from the sandbags and crouches again";
        EXPECT_LT(v.farthest, enemy_movement1::AT_SPOT) << "it fires from behind the sandbags";
      } else {
        pillars += 1;
        EXPECT_LT(v.nearest_side, enemy_movement1::AT_SIDE_SPOT) << "it steps out to the pillar's side spot";
        EXPECT_GT(v.farthest, 1.5f) << "it fires from beside the column, not behind it";
      }
    }
    EXPECT_GE(blockers, 1);
    EXPECT_GE(pillars, 2) << "a later pillar sends it out to fire as the first did";
  }
}

TEST_F(SoldierContent, AWalkingSoldierHandsOverOnTheAlarmOrAHitRunsToItsSpotAndFires) {
  struct Case {
    const char* what;
    std::function<void(engine::GameObject&)> rouse;
  };
  const Case cases[] = {
      {"the alarm", [](engine::GameObject& s) { s.send_message("start_shooting"); }},
      {"a hit", [](engine::GameObject& s) { s.send_message("damage_is", 10.0f); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    reset_soldier_session(12); // 240 health: the hit does not kill
    SoldierField field;
    engine::World& world = field.world();
    engine::PhysicsWorld physics(world);
    engine::GameObject& player = world.create_object("Player");
    player.set_tag("Player");
    player.transform().set_position({0, 25, -30});
    engine::GameObject& camera = world.create_object("Main Camera", &player);
    camera.set_tag("MainCamera");
    world.instantiate(world.load_template("env_village"), {}, engine::Quat::identity());
    auto* level = world.find_with_tag("env")->get_component<common::array_start_pos>();
    engine::GameObject* soldier = world.instantiate(world.load_template("enemy_soldier_walker"),
                                                    level->array_enemy_pos[2]->transform().position(), engine::Quat::identity());
    soldier->send_message("my_spawn_id", 2);
    auto* walker = soldier->get_component<enemy_movement2>();
    auto* attack = soldier->get_component<enemy_attacking_1>();
    // It idles at its first waypoint, where it stands, then walks on to the next.
    for (int frame = 0; frame < 60 * 6 && !(walker->is_normal_moving && walker->switcher >= 1); ++frame) field.run(1);
    field.run_for(0.5f);
    ASSERT_TRUE(walker->is_normal_moving);
    c.rouse(*soldier);
    for (int frame = 0; frame < 60 * 5 && walker->enabled(); ++frame) field.run(1);
    ASSERT_FALSE(walker->enabled());
    ASSERT_TRUE(attack->enabled());
    for (int frame = 0; frame < 60 * 20 && attack->bullet_count == 0; ++frame) field.run(1);
    EXPECT_GT(attack->bullet_count, 0);
    EXPECT_LT(engine::distance(soldier->transform().position(), firing_position(world, common::tags::DEST_POS, 2)->transform().position()),
              soldier_attack::ARRIVED);
  }
}

} // namespace
} // namespace enemies::testing
