// Looking up a component type by name: a name nobody registered is a wiring fault, said once.

#include <gtest/gtest.h>

#include "common/type_lookup.h"
#include "engine/log.h"

namespace common::testing {
namespace {

struct Lamp : engine::Component {
  static void describe(engine::TypeBuilder<Lamp>& t) { t.name("type_lookup_lamp"); }
};

TEST(TypeLookup, AnUnregisteredTypeIsLoggedOnceAndFindsNothing) {
  engine::LogCapture log;
  engine::World world(1);
  engine::GameObject& object = world.create_object("object");
  // The name is asked for three times, twice directly and once through component_named, yet the
  // log count at the end must be 1: later misses stay silent but still return null.
  EXPECT_EQ(find_type("type_lookup_nobody"), nullptr);
  EXPECT_EQ(component_named(object, "type_lookup_nobody"), nullptr);
  EXPECT_EQ(find_type("type_lookup_nobody"), nullptr);
  EXPECT_EQ(log.count("no component type \"type_lookup_nobody\" is registered"), 1);
}

TEST(TypeLookup, ARegisteredTypeFindsTheComponentWithoutAWord) {
  engine::types().add<Lamp>();
  engine::LogCapture log;
  engine::World world(1);
  engine::GameObject& object = world.create_object("object");
  // The type is registered but the object has no such component yet. Null is an ordinary answer
  // here, so the log must still be empty at the end.
  EXPECT_EQ(component_named(object, "type_lookup_lamp"), nullptr);
  Lamp* lamp = object.add_component<Lamp>();
  EXPECT_EQ(component_named(object, "type_lookup_lamp"), lamp);
  EXPECT_TRUE(log.lines().empty());
}

} // namespace
} // namespace common::testing
