/*
 * Plays layered animation state machines and drives the ClipPlayer on the same object. late_update
 * picks the frame's delta and passes it to advance, which takes transitions, starts the clips of
 * newly entered states, then moves the state times and the player on by the same scaled time.
 * Setters just write parameter values, so their effect on states shows at the next advance. The
 * machine behind all this is created and its controller loaded on first use, even from a const
 * getter, and its values and layers run parallel to the controller's parameters and layers.
 */
#include <algorithm>
#include <climits>
#include <set>

#include "engine/animation/anim_data.h"
#include "engine/animation/animation.h"

namespace engine {

namespace {
const char* kind_name(anim::ParameterKind k) {
  switch (k) {
  case anim::ParameterKind::Bool: return "bool";
  case anim::ParameterKind::Float: return "float";
  case anim::ParameterKind::Int: return "int";
  case anim::ParameterKind::Trigger: return "trigger";
  }
  return "?";
}
} // namespace

struct Animator::Machine {
  struct Current {
    // Index into the states of the controller layer at the same position.
    int state = 0;
    float time = 0;          // seconds at speed 1 since the state was entered
    bool clip_pending = true; // the state's clip has not been started on the player yet
    float fade = 0;          // seconds of cross-fade for that start
  };

  const Animator* owner = nullptr;
  std::shared_ptr<const anim::Controller> controller;
  // Set by use() even when the controller came out null, so a failed load is not tried again on
  // every call.
  bool loaded = false;
  std::vector<float> values; // per parameter; bools and triggers 0 or 1
  std::vector<Current> layers;
  Ref<ClipPlayer> player;
  bool player_looked_for = false;
  std::set<std::string, std::less<>> reported; // logged once each

  // Replaces the controller and resets every parameter and layer to its initial value. With a null
  // controller both vectors stay empty, so layer lookups fail their range check.
  void use(std::shared_ptr<const anim::Controller> c) {
    controller = std::move(c);
    loaded = true;
    values.clear();
    layers.clear();
    if (!controller) return;
    for (const anim::Parameter& p : controller->parameters) values.push_back(p.initial);
    for (const anim::Layer& l : controller->layers) layers.push_back({l.initial, 0, true, 0});
  }

  // The insert succeeds the first time a key is seen, which keeps a mistake repeated every frame
  // to one log line. Missing and wrongly typed parameters share the name as key, so a name is
  // reported once for either.
  void report(const Animator& a, const std::string& key, const std::string& text) {
    if (reported.insert(key).second) log_warning("Animator on \"" + a.game_object().name() + "\": " + text);
  }

  // The value of a parameter of kind `kind`, or null (logged once) when there is none.
  float* slot(const Animator& a, std::string_view name, anim::ParameterKind kind) {
    int index = controller ? controller->parameter(name) : -1;
    if (index < 0) {
      report(a, std::string(name), "there is no parameter \"" + std::string(name) + "\"");
      return nullptr;
    }
    anim::ParameterKind actual = controller->parameters[static_cast<size_t>(index)].kind;
    if (actual != kind) {
      report(a, std::string(name), "parameter \"" + std::string(name) + "\" is a " + kind_name(actual) + ", not a " +
                                       kind_name(kind));
      return nullptr;
    }
    // Points into values, so it must not be kept across use(), which rebuilds that vector.
    return &values[static_cast<size_t>(index)];
  }

  const anim::State* state(int layer) const {
    if (!controller || layer < 0 || layer >= static_cast<int>(layers.size())) return nullptr;
    return &controller->layers[static_cast<size_t>(layer)].states[static_cast<size_t>(layers[static_cast<size_t>(layer)].state)];
  }

  // The object's ClipPlayer, looked for once: every component of an object exists by the time
  // anyone asks its animator about lengths or advances it.
  ClipPlayer* clip_player() {
    if (!player_looked_for) {
      // Set before the lookup, so an object without a ClipPlayer is not searched again.
      player_looked_for = true;
      player = owner->game_object().get_component<ClipPlayer>();
      if (ClipPlayer* p = player.get()) {
        p->driven_ = true;
        // Starts at 1: the weight of layer 0 is not passed on.
        for (size_t i = 1; controller && i < layers.size() && i < ClipPlayer::MAX_LAYERS; ++i)
          p->set_layer_weight(static_cast<int>(i), controller->layers[i].weight);
      }
    }
    return player.get();
  }

  // The state's own length, else its clip's length, else 1 second. The result is above zero, which
  // lets callers divide by it.
  float length(const anim::State& s) {
    if (s.length > 0) return s.length;
    ClipPlayer* p = clip_player();
    float clip = p && !s.clip.empty() ? p->clip_length(s.clip) : 0;
    return clip > 0 ? clip : 1;
  }

  // Bools and triggers are stored as 0 or 1 and integers as floats, so one float comparison serves
  // every kind.
  bool holds(const anim::Condition& c) const {
    float v = values[static_cast<size_t>(c.parameter)];
    switch (c.test) {
    case anim::Condition::Test::IsSet: return v != 0;
    case anim::Condition::Test::IsClear: return v == 0;
    case anim::Condition::Test::Greater: return v > c.value;
    case anim::Condition::Test::Less: return v < c.value;
    case anim::Condition::Test::Equal: return v == c.value;
    case anim::Condition::Test::NotEqual: return v != c.value;
    }
    return false;
  }

  // Without the first test an any-state transition whose conditions stay true would re-enter its
  // target every frame. A negative exit_time means none; otherwise it counts in state lengths: 1.5
  // s into a 2 s state is 0.75, too early for 0.8. Time is not wrapped, so a looping state stays
  // past its exit time after the first pass.
  bool ready(const anim::Transition& t, const Current& now, const anim::State& s) {
    if (t.from < 0 && t.to == now.state && !t.can_self) return false;
    if (t.exit_time >= 0 && now.time / length(s) < t.exit_time) return false;
    for (const anim::Condition& c : t.conditions)
      if (!holds(c)) return false;
    return true;
  }

  // Clears just the triggers this transition names; others stay set. Layers are stepped in order,
  // so a trigger used up by layer 0 already reads 0 when layer 1 is tested in the same frame.
  void take(const anim::Transition& t, Current& now) {
    for (const anim::Condition& c : t.conditions)
      if (controller->parameters[static_cast<size_t>(c.parameter)].kind == anim::ParameterKind::Trigger)
        values[static_cast<size_t>(c.parameter)] = 0;
    now = {t.to, 0, true, t.duration};
  }

  // Takes at most one transition per layer and call. Any-state transitions come before those of
  // the current state, and within each list the first ready one wins, so their order is their
  // priority.
  void step_transitions() {
    for (size_t i = 0; i < layers.size(); ++i) {
      const anim::Layer& layer = controller->layers[i];
      Current& now = layers[i];
      const anim::State& s = layer.states[static_cast<size_t>(now.state)];
      const anim::Transition* chosen = nullptr;
      for (const anim::Transition& t : layer.any_state)
        if (ready(t, now, s)) {
          chosen = &t;
          break;
        }
      if (!chosen)
        for (const anim::Transition& t : layer.from[static_cast<size_t>(now.state)])
          if (ready(t, now, s)) {
            chosen = &t;
            break;
          }
      if (chosen) take(*chosen, now);
    }
  }

  // Starts the clip of each layer that entered a state since the last call. Speed is scaled so
  // clip and state end together: a 2 s clip in a state of length 1 plays at twice the state's
  // speed.
  void start_clips(Animator& a) {
    ClipPlayer* p = clip_player();
    for (size_t i = 0; i < layers.size(); ++i) {
      Current& now = layers[i];
      if (!now.clip_pending) continue;
      // Cleared before the checks below, so a missing player or clip is not tried again until the
      // state is next entered.
      now.clip_pending = false;
      if (!p) continue;
      int layer = static_cast<int>(i);
      const anim::State& s = *state(layer);
      // A state without a clip fades out whatever its layer was playing.
      if (s.clip.empty()) {
        p->fade_out_layer(layer, now.fade);
        continue;
      }
      if (!p->has_clip(s.clip)) {
        report(a, "clip " + s.clip, "state \"" + s.name + "\" plays clip \"" + s.clip + "\", which its ClipPlayer does not have");
        continue;
      }
      // The clip keeps pace with the state, whatever length the state was given.
      p->set_speed(s.clip, s.speed * p->clip_length(s.clip) / length(s));
      // A negative loop leaves the clip's own setting alone; 1 turns looping on, 0 off.
      if (s.loop >= 0) p->set_loop(s.clip, s.loop == 1);
      p->cross_fade(s.clip, now.fade, layer);
      // Time is above zero here when play() asked for a start partway through; a transition starts
      // at 0.
      if (now.time > 0) p->set_normalized_time(s.clip, now.time / length(s));
    }
  }
};

Animator::Animator() = default;
Animator::~Animator() = default;

Animator::Machine& Animator::machine() const {
  if (!machine_) {
    machine_ = std::make_unique<Machine>();
    machine_->owner = this;
  }
  Machine& m = *machine_;
  // Waits for a controller name, so one set after the first call is still picked up. Once
  // something is loaded, changing the name has no effect here.
  if (!m.loaded && !controller.empty()) m.use(anim::load_controller(game_object().world().content_dir(), controller));
  return m;
}

// The new controller replaces the old one even when parsing yields null, which leaves the animator
// without layers or parameters.
bool Animator::load_controller_text(std::string_view json, std::string_view origin) {
  machine().use(anim::parse_controller(json, origin));
  return machine_->controller != nullptr;
}


void Animator::set_bool(std::string_view name, bool value) {
  if (float* v = machine().slot(*this, name, anim::ParameterKind::Bool)) *v = value ? 1.0f : 0.0f;
}
void Animator::set_float(std::string_view name, float value) {
  if (float* v = machine().slot(*this, name, anim::ParameterKind::Float)) *v = value;
}
void Animator::set_integer(std::string_view name, int value) {
  if (float* v = machine().slot(*this, name, anim::ParameterKind::Int)) *v = static_cast<float>(value);
}
// Stays set until a transition that names it is taken or reset_trigger is called.
void Animator::set_trigger(std::string_view name) {
  if (float* v = machine().slot(*this, name, anim::ParameterKind::Trigger)) *v = 1;
}
void Animator::reset_trigger(std::string_view name) {
  if (float* v = machine().slot(*this, name, anim::ParameterKind::Trigger)) *v = 0;
}
bool Animator::get_bool(std::string_view name) const {
  const float* v = machine().slot(*this, name, anim::ParameterKind::Bool);
  return v && *v != 0;
}
float Animator::get_float(std::string_view name) const {
  const float* v = machine().slot(*this, name, anim::ParameterKind::Float);
  return v ? *v : 0;
}
int Animator::get_integer(std::string_view name) const {
  const float* v = machine().slot(*this, name, anim::ParameterKind::Int);
  // Values are kept as floats, and the float nearest INT_MAX is beyond it.
  return v ? static_cast<int>(std::clamp<double>(*v, INT_MIN, INT_MAX)) : 0;
}
// Unlike the getters, ignores the parameter's kind and logs nothing when it is missing.
bool Animator::has_parameter(std::string_view name) const {
  const Machine& m = machine();
  return m.controller && m.controller->parameter(name) >= 0;
}

// Enters the state without a fade and leaves its clip to the next advance. That advance steps
// transitions first, so a ready one can leave the state before its clip starts.
bool Animator::play(std::string_view name, int layer, float normalized_time) {
  Machine& m = machine();
  if (!m.controller || layer < 0 || layer >= static_cast<int>(m.layers.size())) {
    log_warning("Animator on \"" + game_object().name() + "\": there is no layer " + std::to_string(layer));
    return false;
  }
  const anim::Layer& l = m.controller->layers[static_cast<size_t>(layer)];
  for (size_t i = 0; i < l.states.size(); ++i) {
    if (l.states[i].name != name) continue;
    Machine::Current& now = m.layers[static_cast<size_t>(layer)];
    now = {static_cast<int>(i), 0, true, 0};
    // A negative start counts as 0; 0.5 in a 2 s state sets the time to 1 s.
    now.time = std::max(0.0f, normalized_time) * m.length(l.states[i]);
    return true;
  }
  log_warning("Animator on \"" + game_object().name() + "\": layer \"" + l.name + "\" has no state \"" +
              std::string(name) + "\"");
  return false;
}

int Animator::layer_count() const { return static_cast<int>(machine().layers.size()); }

namespace {
// state_name and state_tag return references, so the empty answer needs an object that outlives
// the call.
const std::string NO_TEXT;
}

const std::string& Animator::state_name(int layer) const {
  const anim::State* s = machine().state(layer);
  return s ? s->name : NO_TEXT;
}

const std::string& Animator::state_tag(int layer) const {
  const anim::State* s = machine().state(layer);
  return s ? s->tag : NO_TEXT;
}

// Not wrapped: 2.5 means halfway through the third pass of a looping state.
float Animator::normalized_time(int layer) const {
  Machine& m = machine();
  const anim::State* s = m.state(layer);
  return s ? m.layers[static_cast<size_t>(layer)].time / m.length(*s) : 0;
}

float Animator::state_length(int layer) const {
  Machine& m = machine();
  const anim::State* s = m.state(layer);
  return s ? m.length(*s) : 0;
}

void Animator::advance(float dt) {
  Machine& m = machine();
  if (!m.controller) return;
  // Transitions see the time the last frame reached, and a state entered now starts in step with
  // its clip: both move on by this frame's time below.
  m.step_transitions();
  m.start_clips(*this);
  // A negative delta or speed counts as zero, so states do not run backwards through either.
  float scaled = std::max(dt, 0.0f) * std::max(speed, 0.0f);
  for (size_t i = 0; i < m.layers.size(); ++i)
    m.layers[i].time += scaled * m.controller->layers[i].states[static_cast<size_t>(m.layers[i].state)].speed;
  // The player gets the time without the state's speed, because start_clips already put that into
  // the clip's own speed; adding it here would count it twice.
  if (ClipPlayer* p = m.clip_player()) p->advance(scaled);
}

void Animator::late_update() {
  const Time& t = game_object().world().time();
  advance(unscaled_time ? t.unscaled_delta : t.delta);
}

void Animator::describe(TypeBuilder<Animator>& t) {
  t.name("Animator");
  t.field<&Animator::controller>("controller", "name of content/animation/<name>.json");
  t.field<&Animator::speed>("speed", "playback speed, 1 is as authored");
  t.field<&Animator::unscaled_time>("unscaled_time", "advance in real time, also while paused");
}

void register_animation_types() {
  types().add<ClipPlayer>();
  types().add<Animator>();
}

} // namespace engine
