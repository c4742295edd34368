#pragma once
// Small components for the engine's own tests: they write what happens to them into a shared
// journal, and carry one field of every kind the registration tables support.

#include <string>
#include <vector>

#include "engine/engine.h"

namespace engine::testing {

/// What happened, in order, as "<object>.<hook>" lines.
std::vector<std::string>& journal();

class Recorder : public Component {
public:
  void on_create() override { note("create"); }
  void on_enable() override { note("enable"); }
  void on_disable() override { note("disable"); }
  void on_start() override { note("start"); }
  void update() override { note("update"); }
  void late_update() override { note("late"); }
  void fixed_update() override { note("fixed"); }
  void on_destroy() override { note("destroy"); }

  void ping() { note("ping"); }
  void take_int(int v) { note("int " + std::to_string(v)); }
  void take_float(float v) { note("float " + std::to_string(v)); }
  void take_text(std::string v) { note("text " + v); }

  static void describe(TypeBuilder<Recorder>& t) {
    t.name("Recorder");
    t.message<&Recorder::ping>("ping");
    t.message<&Recorder::take_int>("take_int");
    t.message<&Recorder::take_float>("take_float");
    t.message<&Recorder::take_text>("take_text");
  }

private:
  void note(const std::string& hook) { journal().push_back(game_object().name() + "." + hook); }
};

/// Answers nothing and has no every-frame hooks.
class Idle : public Component {
public:
  static void describe(TypeBuilder<Idle>& t) { t.name("Idle"); }
};

enum class Mood { Calm, Alert, Angry };

class Fields : public Component {
public:
  int count = 3;
  float speed = 1.5f;
  bool armed = false;
  std::string label = "none";
  Vec2 range{3.5f, 5};
  Vec3 offset;
  Color tint;
  Mood mood = Mood::Calm;
  std::vector<int> levels;
  std::vector<float> shares; // fractions, 0 to 1
  std::vector<ObjectRef> points;
  ObjectRef target;
  Ref<Recorder> recorder;
  TemplateRef spawn;

  static void describe(TypeBuilder<Fields>& t) {
    t.name("Fields");
    t.field<&Fields::count>("count");
    t.field<&Fields::speed>("speed", "m/s");
    t.field<&Fields::armed>("armed");
    t.field<&Fields::label>("label");
    t.field<&Fields::range>("range");
    t.field<&Fields::offset>("offset");
    t.field<&Fields::tint>("tint");
    t.enum_field<&Fields::mood>("mood", {"Calm", "Alert", "Angry"});
    t.field<&Fields::levels>("levels");
    t.field<&Fields::shares>("shares", "fractions", FieldRange{0, 1});
    t.field<&Fields::points>("points");
    t.field<&Fields::target>("target");
    t.field<&Fields::recorder>("recorder");
    t.field<&Fields::spawn>("spawn");
  }
};

/// Registers the test types (once per process) and clears the journal.
void register_test_types();

inline std::string test_content() { return std::string(GUNSIGHT_TEST_DIR) + "/content"; }

} // namespace engine::testing
