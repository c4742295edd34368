// The wander points and firing spots handed out by reservation: never the held place back, never
// one place to two soldiers, and the edge of no free place.

#include "session/position_distributor.h"

#include <set>

#include <gtest/gtest.h>

#include "common/names.h"
#include "common/register.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "session/register.h"

namespace session {
namespace {

/// A soldier asking for places: it keeps the last answers.
class Asker : public engine::Component, public position_requester {
public:
  // -1 stands for no place held, and passing it in a request frees nothing. answers counts the
  // callbacks of all three kinds, which shows an answer even when the index it brings is the same
  // as before.
  int wand = -1, firing = -1, next = -1, answers = 0;
  engine::GameObject* spot = nullptr;
  void set_next_firing_pos(engine::GameObject* s, int i) override { take(s, i, wand); }
  void set_next_firing_pos_for_firing(engine::GameObject* s, int i) override { take(s, i, firing); }
  void next_pos_is(engine::GameObject* s, int i) override { take(s, i, next); }
  static void describe(engine::TypeBuilder<Asker>& t) { t.name("Asker"); }

private:
  void take(engine::GameObject* s, int i, int& into) {
    spot = s;
    into = i;
    answers += 1;
  }
};

class Positions : public ::testing::Test {
protected:
  void SetUp() override {
    common::register_types();
    register_types();
    engine::types().add<Asker>();
  }
  /// "dest_wand" with `wander` points and "dest_pos" with `firing` spots, started.
  void make(int wander, int firing) {
    engine::GameObject& spots = world.create_object("spots");
    spots.set_tag(common::tags::DEST_POS);
    fire = spots.add_component<dest_positions>();
    for (int i = 0; i < firing; ++i) fire->dest_pos.emplace_back(&world.create_object("f" + std::to_string(i), &spots));
    engine::GameObject& wand = world.create_object("wand");
    wand.set_tag(common::tags::DEST_WAND);
    distributor = wand.add_component<position_distributor>();
    for (int i = 0; i < wander; ++i) distributor->wandering_pos.emplace_back(&world.create_object("w" + std::to_string(i), &wand));
    world.step(1.0f / 60);
  }
  Asker& asker() { return *world.create_object("soldier").add_component<Asker>(); }

  engine::World world{17};
  position_distributor* distributor = nullptr;
  dest_positions* fire = nullptr;
};

// With three points and one held, two are left to draw from: holding 1, the soldier can get 0 or
// 2.
TEST_F(Positions, ASoldierHoldingAWanderPointNeverGetsItBackAndFreesIt) {
  make(3, 2);
  Asker& a = asker();
  std::set<int> seen;
  distributor->get_random_position(a, -1);
  ASSERT_EQ(a.answers, 1);
  for (int round = 0; round < 60; ++round) {
    // Copied before the request, because the answer comes back inside the call and overwrites
    // a.wand.
    const int held = a.wand;
    distributor->get_random_position(a, held);
    EXPECT_NE(a.wand, held);
    EXPECT_FALSE(distributor->is_reserved(held));
    EXPECT_TRUE(distributor->is_reserved(a.wand));
    EXPECT_EQ(a.spot->name(), "w" + std::to_string(a.wand));
    seen.insert(a.wand);
  }
  EXPECT_EQ(seen.size(), 3u); // every other point comes up
}

TEST_F(Positions, TwoSoldiersNeverShareAFiringSpot) {
  make(3, 2);
  Asker& a = asker();
  Asker& b = asker();
  fire->get_random_position_for_firing(a, -1);
  fire->get_random_position_for_firing(b, -1);
  EXPECT_NE(a.firing, b.firing);
  EXPECT_TRUE(fire->is_reserved(0));
  EXPECT_TRUE(fire->is_reserved(1));
  // Both taken: each keeps its own when it asks again.
  fire->get_random_position_for_firing(a, a.firing);
  EXPECT_NE(a.firing, b.firing);
  // The second answer belongs to the repeated request: with no other spot free, the soldier is
  // told its own one again instead of being left without a callback.
  EXPECT_EQ(a.answers, 2);
}

// Six points for five soldiers leave one free. From the second round on, a soldier who asks gets
// exactly that one, and the point given up becomes the free one for the next soldier.
TEST_F(Positions, ManySoldiersAskingAtOnceTakeDifferentWanderPoints) {
  make(6, 1);
  std::vector<Asker*> soldiers;
  for (int i = 0; i < 5; ++i) soldiers.push_back(&asker());
  for (int round = 0; round < 20; ++round) {
    for (Asker* s : soldiers) distributor->get_random_position(*s, s->wand);
    std::set<int> held;
    for (Asker* s : soldiers) held.insert(s->wand);
    EXPECT_EQ(held.size(), soldiers.size());
  }
}

TEST_F(Positions, AFirstRequestFreesNothingAndAReleaseOutOfRangeChangesNothing) {
  make(3, 5);
  Asker& a = asker();
  Asker& b = asker();
  distributor->get_random_position(a, -1);
  distributor->get_random_position(b, -1);
  EXPECT_TRUE(distributor->is_reserved(a.wand));
  EXPECT_TRUE(distributor->is_reserved(b.wand));
  distributor->get_random_attacking_pos_2(a, -1);
  // -1 would mean that no answer came, and the index is used for the reservation checks below.
  ASSERT_GE(a.next, 0);
  EXPECT_TRUE(distributor->is_attack_reserved(a.next));
  // 7 lies past both lists, which hold 3 wander points and 5 firing spots.
  distributor->release_attacking_pos(7);
  EXPECT_TRUE(distributor->is_attack_reserved(a.next));
  distributor->release_attacking_pos(a.next);
  EXPECT_FALSE(distributor->is_attack_reserved(a.next));
}

// One spot and two soldiers: the first gets index 0, the second gets no callback, so its answers
// stay at 0.
TEST_F(Positions, ASoldierWithNothingFreeAndNothingHeldIsToldNothingAndItIsLogged) {
  make(1, 1);
  engine::LogCapture log;
  Asker& a = asker();
  Asker& b = asker();
  fire->get_random_position_for_firing(a, -1);
  fire->get_random_position_for_firing(b, -1);
  EXPECT_EQ(a.firing, 0);
  EXPECT_EQ(b.answers, 0);
  EXPECT_TRUE(log.contains("no free firing spot"));
}

TEST_F(Positions, TheAttackDrawWaitsForAFreePositionOnceItHasDrawnOften) {
  make(2, 2);
  Asker& a = asker();
  Asker& b = asker();
  // From the second draw on, the soldier hands back the position it holds, so after five draws it
  // keeps one place.
  for (int i = 0; i < 5; ++i) distributor->get_random_attacking_pos_2(a, a.next);
  distributor->get_random_attacking_pos_2(b, -1);
  // Read after the request, so the further answer expected below has to come during the steps and
  // not inside the call.
  const int before = b.answers;
  // Waits half a second at most, 30 frames of 1/60, and stops at the first new answer.
  for (int i = 0; i < 30 && b.answers == before; ++i) world.step(1.0f / 60);
  EXPECT_EQ(b.answers, before + 1);
  EXPECT_NE(a.next, b.next);
}

} // namespace
} // namespace session
