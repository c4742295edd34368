// The rules of the match as a player meets them on the real match scene: panels over the match
// hold its clock, no enemy shot is made while the kill camera runs, nothing hurts anyone once the
// match is decided and the first result stands, a soldier stops firing at his death, the enemies
// fire as often at any frame rate, and a cleared field wins whatever the level's lists hold.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <fstream>
#include <set>
#include <functional>
#include <memory>
#include <string>

#include "app/game.h"
#include "app/match_report.h"
#include "app/touches_to_interface.h"
#include "common/match_state.h"
#include "common/names.h"
#include "enemies/boats.h"
#include "enemies/enemy_attacking.h"
#include "enemies/enemy_controller.h"
#include "enemies/ground_vehicles.h"
#include "enemies/enemy_projectiles.h"
#include "enemies/enemy_weapon_controller.h"
#include "engine/engine.h"
#include "engine/input/input.h"
#include "engine/physics/physics.h"
#include "engine/storage/settings_store.h"
#include "engine/widgets/widgets.h"
#include "player/Gun.h"
#include "player/game_data.h"
#include "player/player_damage_controller.h"
#include "session/GameManager.h"
#include "session/enemy_spawner.h"
#include "session/match_counters.h"
#include "session/stored_keys.h"
#include "ui/InGameGUI.h"
#include "ui/store.h"

namespace app {
namespace {

namespace keys = session::stored_keys;
constexpr float FRAME = 1.0f / 60;

/// The real match scene of `level`, driven by taps on its controls.
class Match {
public:
  /// `edit` may change the scene's content before it is built.
  explicit Match(int level, const std::function<void(nlohmann::json&)>& edit = {}, float fps = 60)
      : frame_(1.0f / fps) {
    world.add_system(touches);
    world.add_system(ui);
    session::GameManager::level_no = level;
    if (edit) {
      std::ifstream file(std::string(GUNSIGHT_CONTENT_DIR) + "/scenes/assult_scene.json");
      nlohmann::json scene = nlohmann::json::parse(file);
      edit(scene);
      EXPECT_TRUE(world.load_scene_text("assult_scene", scene.dump()));
    } else {
      EXPECT_TRUE(world.load_scene("assult_scene"));
    }
    step(2);
  }

  void press_start() {
    tap("ingamegui/start_panel/start_button");
    step(30);
  }
  void tap(const std::string& path) {
    engine::GameObject* o = world.find(path);
    ASSERT_NE(o, nullptr) << path;
    script.tap(finger_++ % 5, ui.screen_rect(*o).centre(), script.now());
    step(3);
  }
  /// Closes the interstitial the pause shows, as a player does, when there is one.
  void close_ad() {
    for (engine::Button* button : world.find_objects_of_type<engine::Button>())
      if (button->game_object().name() == "close" && button->game_object().active_in_hierarchy()) {
        script.tap(finger_++ % 5, ui.screen_rect(button->game_object()).centre(), script.now());
        step(3);
        return;
      }
  }
  bool shown(const std::string& path) {
    engine::GameObject* o = world.find(path);
    return o && o->active_in_hierarchy();
  }
  void step(int frames) {
    for (int i = 0; i < frames; ++i) world.step(frame_);
  }
  void step_for(float seconds) { step(static_cast<int>(std::lround(seconds / frame_))); }
  /// Steps until `done` holds, at most `seconds` of frames; whether it came to hold.
  bool step_until(const std::function<bool()>& done, float seconds) {
    for (int i = 0; i < static_cast<int>(seconds / frame_); ++i) {
      if (done()) return true;
      world.step(frame_);
    }
    return done();
  }

  ui::InGameGUI& gui() { return *world.find_with_tag(common::tags::INGAMEGUI)->get_component<ui::InGameGUI>(); }
  session::GameManager& manager() {
    return *world.find_with_tag(common::tags::INGAMEGUI)->get_component<session::GameManager>();
  }
  session::enemy_spawner& spawner() {
    return *world.find_with_tag(common::tags::ENEMY_SPAWNER)->get_component<session::enemy_spawner>();
  }
  player::player_damage_controller& health() {
    return *world.find_with_tag(common::tags::PLAYER)->get_component<player::player_damage_controller>();
  }

  engine::World world{17};
  engine::ScriptedInput script;
  engine::InputSystem input{world, script};
  engine::UiSystem ui;
  TouchesToInterface touches{ui};
  engine::PhysicsWorld physics{world};

private:
  float frame_;
  int finger_ = 0;
};

class MatchRules : public ::testing::Test {
protected:
  void SetUp() override {
    register_all_types();
    engine::install_settings(std::make_unique<engine::SettingsStore>());
    session::reset_process_state();
  }
  void TearDown() override { session::reset_process_state(); }
  engine::SettingsStore& store() { return engine::settings(); }
};

const std::string HUD = "ingamegui/controls/hud/";
const std::string STORE = "ingamegui/store_panel";
const std::string NEC = "ingamegui/not_enough_panel";

// --- panels over the match ---------------------------------------------------------------------

TEST_F(MatchRules, AFailedBuyAndTheStoresClosingLeaveTheMatchHeldUntilItIsPlaying) {
  store().set_int(keys::MEDIC_PACK_COUNT, 0);
  store().set_int(keys::TOTAL_COINS, 0);
  Match m(3); // the outpost's sentries fire from the start
  m.press_start();
  m.tap(HUD + "medic_kit_button"); // no kit: the store opens
  ASSERT_TRUE(m.shown(STORE));
  EXPECT_EQ(m.world.time().time_scale, 0);

  m.tap(STORE + "/card/medic/buy_button"); // too few coins
  ASSERT_TRUE(m.shown(NEC));
  EXPECT_FALSE(m.shown(STORE));
  EXPECT_EQ(m.world.time().time_scale, 0);
  const double clock = m.world.time().time;
  const float damage = m.health().damage_taken;
  m.step_for(5);
  EXPECT_EQ(m.world.time().time, clock);
  EXPECT_EQ(m.health().damage_taken, damage) << "hurt behind the not-enough-coins panel";

  m.tap(NEC + "/card/ok_button");
  ASSERT_TRUE(m.shown(STORE));
  EXPECT_EQ(m.world.time().time_scale, 0);
  m.tap(STORE + "/card/back_button");
  EXPECT_FALSE(m.shown(STORE));
  EXPECT_EQ(m.world.time().time_scale, 1);
  EXPECT_TRUE(common::match_playing(&m.gui()));
}

TEST_F(MatchRules, ABiggerPackPagedToInTheStoreReachesTheLauncherAtOnce) {
  store().set_int(keys::MEDIC_PACK_COUNT, 0);
  store().set_int(keys::ROCKET_COUNT, 0);
  store().set_int(keys::TOTAL_COINS, 250);
  Match m(4);
  m.press_start();
  m.tap("ingamegui/controls/switch_button"); // the launcher, empty
  m.tap(HUD + "medic_kit_button");           // no kit: the store opens
  ASSERT_TRUE(m.shown(STORE));
  const std::string row = STORE + "/card/rocket/";
  m.tap(row + "bigger_button");
  ASSERT_TRUE(m.shown(row + "buy_button_2"));
  EXPECT_FALSE(m.shown(row + "buy_button"));
  const auto* pack = m.world.find(row + "buy_button_2")->get_component<ui::purchase_meta>();
  ASSERT_LE(pack->price, 250);
  m.tap(row + "buy_button_2");
  EXPECT_EQ(store().get_int(keys::ROCKET_COUNT), pack->number_of_items);
  EXPECT_EQ(store().get_int(keys::TOTAL_COINS), 250 - pack->price);
  const player::Gun& launcher = *m.world.find_with_tag(common::tags::GUN)->get_component<player::Gun>();
  ASSERT_TRUE(launcher.is_rocket_launcher);
  EXPECT_EQ(launcher.AmmoPack + launcher.AmmoIn + launcher.Clip, pack->number_of_items);
  EXPECT_EQ(m.world.time().time_scale, 0) << "the store holds the match while it is open";
}

TEST_F(MatchRules, TheStoreLeftOverAPausedMatchLeavesItPausedUntilResume) {
  store().set_int(keys::MEDIC_PACK_COUNT, 0);
  store().set_int(keys::TOTAL_COINS, 0);
  Match m(3);
  m.press_start();
  m.tap(HUD + "medic_kit_button");
  m.tap(STORE + "/card/medic/buy_button");
  ASSERT_TRUE(m.shown(NEC));
  // The window loses the focus over the not-enough-coins panel: the match pauses, and the pause
  // shows an interstitial. The player comes back.
  m.script.at(m.script.now()).focus(false);
  m.step(2);
  m.script.at(m.script.now()).focus(true);
  m.step(2);
  ASSERT_EQ(m.gui().Mode, common::match_state::PAUSED);
  ASSERT_TRUE(m.shown("ingamegui/pause_panel"));
  m.close_ad();
  // The not-enough-coins panel lies over the pause panel: its OK goes back to the store, which is left.
  m.tap(NEC + "/card/ok_button");
  ASSERT_TRUE(m.shown(STORE));
  m.tap(STORE + "/card/back_button");
  EXPECT_FALSE(m.shown(STORE));
  EXPECT_TRUE(m.shown("ingamegui/pause_panel"));
  EXPECT_EQ(m.world.time().time_scale, 0);
  const float damage = m.health().damage_taken;
  m.step_for(3);
  EXPECT_EQ(m.health().damage_taken, damage) << "hurt behind the pause panel";
  m.tap("ingamegui/pause_panel/card/resume_button");
  EXPECT_EQ(m.gui().Mode, common::match_state::PLAYING);
  EXPECT_EQ(m.world.time().time_scale, 1);
}

// --- enemy fire held: the kill camera, the decided match -----------------------------------------

/// How many shots each kind of shooter on the field has made so far.
struct Shots {
  int soldiers = 0, vehicle_guns = 0, turrets = 0, old_soldiers = 0;
  bool operator==(const Shots&) const = default;
};

Shots shots_of(engine::World& world) {
  Shots s;
  for (auto* attack : world.find_objects_of_type<enemies::soldier_attack>()) s.soldiers += attack->bullet_count;
  for (auto* gun : world.find_objects_of_type<enemies::enemy_weapon_controller>())
    s.vehicle_guns += gun->next_fire_time > 0 ? 1 : 0;
  for (auto* turret : world.find_objects_of_type<enemies::enemy_boat_attacking>()) s.turrets += turret->bullet_count;
  for (auto* soldier : world.find_objects_of_type<enemies::enemy_controller>()) s.old_soldiers += soldier->bullet_count;
  return s;
}

std::ostream& operator<<(std::ostream& out, const Shots& s) {
  return out << "soldiers " << s.soldiers << ", vehicle guns " << s.vehicle_guns << ", turrets " << s.turrets
             << ", old soldiers " << s.old_soldiers;
}

/// Level 3's outpost with a helicopter, a humvee and a tank brought in by the spawner and every
/// kind of shooter firing; the player outlives it all.
void every_shooter_firing(Match& m) {
  m.press_start();
  m.health().health = 1000000;
  m.spawner().make_heli();
  m.spawner().make_humvee();
  m.spawner().make_tank();
  m.step(2);
  for (auto* gun : m.world.find_objects_of_type<enemies::enemy_weapon_controller>()) gun->start_firing();
  for (auto* turret : m.world.find_objects_of_type<enemies::enemy_boat_attacking>()) turret->set_enabled(true);
  // The humvee holds its fire while it drives; the helicopter's gun, the same mount, fires at once.
  ASSERT_TRUE(m.step_until([&] {
    const Shots s = shots_of(m.world);
    return s.soldiers > 0 && s.vehicle_guns > 0 && s.turrets > 0;
  }, 20)) << shots_of(m.world);
}

TEST_F(MatchRules, NoEnemyShotIsMadeWhileTheKillCameraRunsAndTheyFireAgainAfterIt) {
  Match m(3);
  every_shooter_firing(m);
  common::match_state::is_golden_bullet = true;
  const Shots before = shots_of(m.world);
  const float damage = m.health().damage_taken;
  std::vector<std::pair<engine::ObjectRef, engine::Vec3>> in_flight;
  for (auto* shot : m.world.find_objects_of_type<enemies::enemy_bullet_mover>())
    in_flight.emplace_back(engine::ObjectRef(&shot->game_object()), shot->transform().position());
  ASSERT_FALSE(in_flight.empty());
  m.step_for(0.5f);
  int held = 0;
  for (const auto& [shot, at] : in_flight)
    if (engine::GameObject* still = shot.get()) {
      EXPECT_EQ(still->transform().position(), at) << "a shot flew on";
      held += 1;
    }
  EXPECT_GT(held, 0);
  std::vector<double> gun_times;
  for (auto* gun : m.world.find_objects_of_type<enemies::enemy_weapon_controller>()) gun_times.push_back(gun->next_fire_time);
  m.step_for(5);
  EXPECT_EQ(shots_of(m.world), before);
  std::vector<double> gun_times_after;
  for (auto* gun : m.world.find_objects_of_type<enemies::enemy_weapon_controller>())
    gun_times_after.push_back(gun->next_fire_time);
  EXPECT_EQ(gun_times_after, gun_times) << "a vehicle's gun fired in the kill camera";
  EXPECT_EQ(read_match(m.world).enemy_shots_in_kill_camera, 0);
  EXPECT_EQ(m.health().damage_taken, damage) << "hurt while the kill camera ran";

  common::match_state::is_golden_bullet = false;
  EXPECT_TRUE(m.step_until([&] { return shots_of(m.world).soldiers > before.soldiers; }, 10));
}

TEST_F(MatchRules, OnceTheMatchIsLostAtTheFailPointNothingShootsOrHurtsThePlayer) {
  Match m(3);
  every_shooter_firing(m);
  ASSERT_GT(m.health().damage_taken, 0) << "the shooters never hit the player";
  m.world.find_with_tag(common::tags::INGAMEGUI)->send_message(common::messages::GAME_LOST_CALLED);
  m.step(1);
  const Shots at_end = shots_of(m.world);
  const int health = m.health().health_left();
  m.step_for(10);
  EXPECT_EQ(shots_of(m.world), at_end);
  EXPECT_EQ(m.health().health_left(), health);
  EXPECT_TRUE(m.shown("ingamegui/level_fail_panel"));
  const MatchReport r = read_match(m.world);
  EXPECT_EQ(r.result, "lost");
  EXPECT_EQ(r.damage_after_end, 0);
}

// --- enemy fire follows game time ----------------------------------------------------------------

/// The shots of a humvee's gun standing on level 3's outpost over 12 s of game time at `fps`, and
/// of the outpost's soldiers.
Shots shots_at(float fps) {
  Match m(3, {}, fps);
  m.press_start();
  m.health().health = 1000000;
  m.spawner().make_humvee();
  m.step(1);
  for (auto* humvee : m.world.find_objects_of_type<enemies::Humvee_Mover>()) humvee->set_enabled(false);
  auto guns = m.world.find_objects_of_type<enemies::enemy_weapon_controller>();
  EXPECT_EQ(guns.size(), 1u);
  if (guns.empty()) return {};
  guns.front()->start_firing();
  const Shots before = shots_of(m.world);
  const int gun_before = guns.front()->shots_fired;
  m.step_for(12);
  return {shots_of(m.world).soldiers - before.soldiers, guns.front()->shots_fired - gun_before, 0, 0};
}

TEST_F(MatchRules, EnemiesFireAsOftenAt30And60And144FramesASecond) {
  for (float fps : {30.0f, 60.0f, 144.0f}) {
    SetUp();
    const Shots s = shots_at(fps);
    // The humvee's mount fires every 0.12 s of game time.
    EXPECT_NEAR(s.vehicle_guns, 100, 2) << fps << " frames a second";
    EXPECT_NEAR(s.soldiers, 43, 5) << fps << " frames a second";
  }
}

// --- the first result stands ---------------------------------------------------------------------

TEST_F(MatchRules, ADeathInTheMomentsAfterAWinLeavesItAWinWithItsCoinsAndTheNextLevel) {
  store().set_int(keys::LEVELS_UNLOCKED, 2);
  Match m(2);
  m.press_start();
  // Every wave out, the vehicles down and the last soldier shot: the session decides the win.
  session::enemy_spawner& spawner = m.spawner();
  spawner.current_wave = spawner.max_waves;
  session::GameManager::humvee_destroyed = m.manager().max_humvee;
  session::GameManager::heli_destroyed = m.manager().max_heli;
  for (engine::GameObject* soldier : m.world.find_all_with_tag(common::tags::ENEMY_SOLDIER))
    soldier->send_message(common::messages::DAMAGE_IS, 100000.0f);
  ASSERT_TRUE(m.step_until([&] { return m.manager().is_game_ended(); }, 2));
  // "mission accomplished" is heard; a moment later the player's death is reported.
  m.step(6);
  m.world.find_with_tag(common::tags::INGAMEGUI)->send_message(common::messages::PLAYER_DEAD);
  ASSERT_TRUE(m.step_until([&] { return match_ended(m.world); }, 3));
  m.step_for(1.5f);
  const MatchReport r = read_match(m.world);
  EXPECT_EQ(r.result, "won");
  EXPECT_EQ(r.cause, "cleared");
  EXPECT_GT(r.coins, 0);
  EXPECT_EQ(store().get_int(keys::LEVELS_UNLOCKED), 3);
  EXPECT_TRUE(m.shown("ingamegui/level_success_panel"));
  EXPECT_FALSE(m.shown("ingamegui/level_fail_panel"));
}

// --- a soldier's death ---------------------------------------------------------------------------

/// Which of the three soldier attacks `attack` is.
std::string kind_of(const enemies::soldier_attack& attack) {
  if (dynamic_cast<const enemies::enemy_attacking_tower*>(&attack)) return "tower";
  if (dynamic_cast<const enemies::enemy_attacking_active_sol*>(&attack)) return "active";
  return "ordinary";
}

TEST_F(MatchRules, ASoldierKilledInTheMiddleOfABurstFiresNoMore) {
  Match m(3);
  m.press_start();
  m.health().health = 1000000;
  // The player's first hit alarms every soldier, as the gun does.
  for (engine::GameObject* soldier : m.world.find_all_with_tag(common::tags::ENEMY_SOLDIER))
    soldier->send_message(common::messages::START_SHOOTING);
  // One soldier of each kind of attack on the outpost (the sentries, the tower's soldier, the
  // walkers), each killed in the frame right after one of its shots.
  std::set<std::string> killed;
  for (float waited = 0; waited < 60 && killed.size() < 3; waited += FRAME) {
    std::vector<std::pair<enemies::soldier_attack*, int>> before;
    for (auto* attack : m.world.find_objects_of_type<enemies::soldier_attack>())
      if (attack->enabled() && !killed.contains(kind_of(*attack))) before.emplace_back(attack, attack->bullet_count);
    m.step(1);
    for (auto [attack, count] : before) {
      if (attack->bullet_count == count || !attack->game_object().compare_tag(common::tags::ENEMY_SOLDIER)) continue;
      engine::GameObject& soldier = attack->game_object();
      soldier.send_message(common::messages::DAMAGE_IS, 100000.0f);
      const int at_death = attack->bullet_count;
      m.step(30);
      EXPECT_EQ(attack->bullet_count, at_death) << kind_of(*attack) << " soldier " << soldier.name() << " fired after its death";
      killed.insert(kind_of(*attack));
      break;
    }
  }
  EXPECT_EQ(killed, (std::set<std::string>{"active", "ordinary", "tower"}));
}

// --- a cleared field wins ------------------------------------------------------------------------

/// The scene's spawner component (its content), found wherever it lies.
nlohmann::json* spawner_in(nlohmann::json& node) {
  if (node.is_object() && node.value("type", "") == "enemy_spawner") return &node;
  if (node.is_object() || node.is_array())
    for (auto& child : node)
      if (nlohmann::json* found = spawner_in(child)) return found;
  return nullptr;
}

struct OddLevel {
  const char* name;
  std::function<void(nlohmann::json& spawner, int level)> change; // of the spawner's content
};

class ClearedField : public MatchRules, public ::testing::WithParamInterface<OddLevel> {};

TEST_P(ClearedField, IsWonByAirStrikesThoughTheLevelsListsSayOtherwise) {
  store().set_int(keys::AIR_STRIKE_COUNT, 100);
  constexpr int LEVEL = 4; // a humvee is owed
  Match m(LEVEL, [&](nlohmann::json& scene) {
    nlohmann::json* spawner = spawner_in(scene);
    ASSERT_NE(spawner, nullptr);
    GetParam().change(*spawner, LEVEL);
  });
  m.press_start();
  m.health().health = 1000000;
  // The player calls an air strike whenever the one before has flown, until the match ends.
  for (int i = 0; i < 40 && !match_ended(m.world); ++i) {
    m.tap(HUD + "air_strike_button");
    m.step_until([&] { return match_ended(m.world); }, 8);
  }
  const MatchReport r = read_match(m.world);
  EXPECT_EQ(r.result, "won") << to_json(r);
  EXPECT_EQ(r.cause, "cleared");
}

INSTANTIATE_TEST_SUITE_P(
    Lists, ClearedField,
    ::testing::Values(OddLevel{"NoWaves", [](nlohmann::json& s, int level) { s["number_of_waves"][level] = 0; }},
                      OddLevel{"NoHumveeTemplate", [](nlohmann::json& s, int) { s.erase("humvee_prefab"); }}),
    [](const auto& p) { return std::string(p.param.name); });

} // namespace
} // namespace app
