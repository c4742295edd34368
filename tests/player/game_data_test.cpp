/*
 * Checks how the weapon catalogue turns stored settings into the equipped weapon and its levels,
 * and how the rules for health, damage, rounds and zoom turn those levels into play values. Tests
 * write keys into the settings store, get the catalogue through game_data::instance and read it
 * back. The level keys contain the weapon number, so the selection decides which ones are read.
 * The last tests cover the life of the catalogue object itself, across scene loads and when a
 * scene brings its own.
 */
#include "player/game_data.h"

#include <gtest/gtest.h>

#include "carrier_fixture.h"
#include "engine/storage/settings_store.h"

namespace player::testing {
namespace {

// Pairs an empty world with the engine-wide settings store, which SetUp replaces, so keys written
// by one test are not seen by the next. The world member is built before SetUp runs; tests
// therefore create the catalogue only in their bodies, once the types are registered.
class Catalogue : public ::testing::Test {
protected:
  void SetUp() override {
    register_carrier_types();
    reset_player_session();
  }
  engine::World world{1};
  engine::SettingsStore& store() { return engine::settings(); }
};

TEST_F(Catalogue, AFreshInstallSelectsWeaponOneAtLevelOneEverywhere) {
  game_data& data = game_data::instance(world);
  // Creating the catalogue must not store a selection. The key appears with the first read of the
  // weapon number, while reading a missing level leaves the store as it was.
  EXPECT_FALSE(store().has_key("weapon_sel_1"));
  EXPECT_EQ(data.get_ist_weapon_no(), 1);
  EXPECT_EQ(store().get_int("weapon_sel_1"), 1); // written by the first read
  EXPECT_EQ(data.get_ist_clipsize(), 1);
  EXPECT_EQ(data.get_ist_damage(), 1);
  EXPECT_EQ(data.get_ist_stability(), 1);
  EXPECT_FALSE(store().has_key("weapon_1_damage")); // the fallback is not stored
  // What that means in play: 100 health, 40 per body hit from level 4 on, zoom down to 15 degrees.
  EXPECT_EQ(player_health_for(data.get_ist_weapon_no()), 100);
  EXPECT_EQ(body_damage_for(data.get_ist_damage(), 4), 40);
  EXPECT_FLOAT_EQ(zoom_narrowest_fov(data.get_ist_stability()), 15);
}

// The fallback works key by key: weapon 7 has a stored clip level of 2, which is kept, while its
// absent damage and stability read as 1. A zero here would make the weapon deal no damage from
// level 4 on, where damage is 40 times the level.
TEST_F(Catalogue, AMissingDamageKeyReadsAsLevelOneNotZero) {
  store().set_int("weapon_sel_1", 7);
  store().set_int("weapon_7_clipsize", 2);
  game_data& data = game_data::instance(world);
  EXPECT_EQ(data.get_ist_damage(), 1);
  EXPECT_EQ(data.get_ist_stability(), 1);
  EXPECT_EQ(data.get_ist_clipsize(), 2);
}

TEST_F(Catalogue, TheLevelsAreThoseOfTheEquippedWeaponUnderItsOwnKeys) {
  store().set_int("weapon_3_damage", 2);
  store().set_int("weapon_3_clipsize", 3);
  store().set_int("weapon_3_stability", 2);
  // Weapon 1 gets a different damage level, so reading the wrong weapon's key would show as 5 in
  // place of 2.
  store().set_int("weapon_1_damage", 5);
  game_data& data = game_data::instance(world);
  data.set_ist_weapon_no(3);
  EXPECT_EQ(store().get_int("weapon_sel_1"), 3);
  EXPECT_EQ(data.get_ist_weapon_no(), 3);
  EXPECT_EQ(data.get_ist_damage(), 2);
  EXPECT_EQ(data.get_ist_clipsize(), 3);
  EXPECT_EQ(data.get_ist_stability(), 2);
  // A bolt-action rifle on level 4 or later: 300 health, 80 per body hit, 3 rounds before a bolt.
  EXPECT_EQ(player_health_for(data.get_ist_weapon_no()), 300);
  EXPECT_EQ(body_damage_for(data.get_ist_damage(), 4), 80);
  EXPECT_EQ(rounds_for(data.get_ist_clipsize(), false, true, false), 3);
  // Switching back changes the damage from 2 to 5 without a new catalogue, so the levels must
  // follow the selection and not be kept from the earlier reads.
  data.set_ist_weapon_no(1);
  EXPECT_EQ(data.get_ist_damage(), 5);
}

// The value is stored as a float and read as an int. It must fall back to 1 rather than be
// converted to 3.
TEST_F(Catalogue, ALevelStoredAsAnotherKindReadsAsLevelOne) {
  store().set_int("weapon_sel_1", 2);
  store().set_float("weapon_2_damage", 3.0f);
  EXPECT_EQ(game_data::instance(world).get_ist_damage(), 1);
}

// Clip level counts as the number of rounds unless the weapon is both semi-automatic and has
// infinite ammo. With both, a machine gun gets 100 rounds per level, so level 2 gives 200, and
// other weapons get 110 at level 2 and 160 at level 3.
TEST_F(Catalogue, RoundsPerClipFollowTheWeaponKind) {
  struct Case {
    int clip_level;
    bool semi_auto, infinity_ammo, machine_gun;
    int rounds;
  };
  for (const Case& c : {Case{1, false, true, false, 1}, Case{3, false, true, true, 3}, Case{2, true, false, true, 2},
                        Case{2, true, true, true, 200}, Case{1, true, true, true, 100}, Case{2, true, true, false, 110},
                        Case{3, true, true, false, 160}})
    EXPECT_EQ(rounds_for(c.clip_level, c.semi_auto, c.infinity_ammo, c.machine_gun), c.rounds)
        << c.clip_level << " " << c.semi_auto << c.infinity_ammo << c.machine_gun;
}

// Up to level 3 the damage level is ignored, so level 4 damage on match level 2 is still 150. From
// match level 4 it is 40 times the damage level, and 3 gives 120.
TEST_F(Catalogue, BodyDamageIsAFlat150OnTheFirstThreeLevels) {
  struct Case {
    int damage_level, level_no, damage;
  };
  for (const Case& c : {Case{1, 1, 150}, Case{4, 2, 150}, Case{2, 3, 150}, Case{1, 4, 40}, Case{2, 5, 80},
                        Case{3, 12, 120}})
    EXPECT_EQ(body_damage_for(c.damage_level, c.level_no), c.damage) << c.damage_level << " on " << c.level_no;
}

// The wide end stays at 40 degrees and the narrow end drops by 5 per stability level, so the range
// grows from 25 to 30 to 35 degrees.
TEST_F(Catalogue, StabilityWidensTheZoomRange) {
  EXPECT_FLOAT_EQ(ZOOM_WIDEST_FOV, 40);
  for (auto [stability, fov] : {std::pair{1, 15.0f}, {2, 10.0f}, {3, 5.0f}})
    EXPECT_FLOAT_EQ(zoom_narrowest_fov(stability), fov) << stability;
}

TEST_F(Catalogue, OneCatalogueServesTheWholeRunAcrossSceneLoads) {
  game_data& made = game_data::instance(world);
  EXPECT_EQ(made.game_object().name(), "game_data");
  // A value set by hand marks this catalogue: after the scene change both the address and the 3
  // must be unchanged, which rules out a new object filled from defaults.
  made.zoom = 3;
  ASSERT_TRUE(world.load_scene_text("next", R"({"objects": []})"));
  world.step(FRAME);
  EXPECT_EQ(&game_data::instance(world), &made);
  EXPECT_EQ(game_data::instance(world).zoom, 3);
}

// No catalogue exists before the scene loads, so instance must find the scene's component with its
// zoom and clip size instead of making one. The object arrives as "weapons" and is renamed to
// "game_data".
TEST_F(Catalogue, ACatalogueInTheSceneIsTheOneUsed) {
  ASSERT_TRUE(world.load_scene_text("menu", R"({"objects": [
      {"name": "weapons", "components": [{"type": "game_data", "zoom": 2, "ist_clip_size": 4}]}]})"));
  game_data& data = game_data::instance(world);
  EXPECT_EQ(data.zoom, 2);
  EXPECT_EQ(data.ist_clip_size, 4);
  EXPECT_EQ(data.game_object().name(), "game_data");
}

} // namespace
} // namespace player::testing
