// Sections: curves · clip files · controller files · loading from content.

#include "engine/animation/anim_data.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <map>
#include <sstream>

#include "engine/content_loader.h"
#include "engine/log.h"

namespace engine::anim {
namespace {

using json = nlohmann::json;

// Far deeper than any real file (they nest seven levels); copying or walking a value recurses
// once per level, so a file of a million nested lists is refused while it is parsed.
constexpr int MAX_NESTING = 64;

// Thrown by the depth check inside the parser and caught in parse_json; it is the way out of
// json::parse, which is told not to throw for bad syntax.
struct TooDeep {};

bool parse_json(std::string_view text, std::string_view origin, json& out) {
  // A broken file is a log line, never an exception past this function. The depth is refused as
  // soon as it is reached, so the rest of a huge file is not read.
  auto bound = [](int depth, json::parse_event_t, json&) {
    if (depth > MAX_NESTING) throw TooDeep{};
    return true;
  };
  try {
    // The last argument turns off exceptions for bad syntax, so that case comes back as a
    // discarded value, tested below.
    out = json::parse(text.begin(), text.end(), bound, false);
  } catch (const TooDeep&) {
    log_error(std::string(origin) + ": nests deeper than " + std::to_string(MAX_NESTING) + " levels");
    out = json();
    return false;
  }
  if (out.is_discarded()) {
    log_error(std::string(origin) + ": not valid JSON");
    return false;
  }
  return true;
}

/// A number a float holds; false for anything else, 1e300 included.
bool read_number(const json& j, float& out) {
  if (!j.is_number()) return false;
  const double d = j.get<double>();
  // The negated <= would refuse a NaN too. A double beyond FLT_MAX must not reach the cast, whose
  // result would be undefined.
  if (!(std::fabs(d) <= FLT_MAX)) return false;
  out = static_cast<float>(d);
  return true;
}

// Reading stops at the first bad number, so after false `out` may be partly written and the caller
// must drop it.
bool read_vec3(const json& j, Vec3& out) {
  if (!j.is_array() || j.size() != 3) return false;
  return read_number(j[0], out.x) && read_number(j[1], out.y) && read_number(j[2], out.z);
}

// find gives end() on a value that is not an object, so this helper and the two below need no
// check for that. A value of the wrong type counts as missing, without a log line.
float number_or(const json& j, const char* key, float fallback) {
  auto it = j.find(key);
  float v = fallback;
  return it != j.end() && read_number(*it, v) ? v : fallback;
}

bool bool_or(const json& j, const char* key, bool fallback) {
  auto it = j.find(key);
  return it != j.end() && it->is_boolean() ? it->get<bool>() : fallback;
}

std::string string_or(const json& j, const char* key) {
  auto it = j.find(key);
  return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
}

} // namespace

// --- curves --------------------------------------------------------------------------------------

namespace {
// The key before `t` and how far `t` lies towards the next one.
size_t segment(const std::vector<float>& times, float t, float& blend) {
  // `times` must not be empty. Both ends return a blend of 0, which tells the callers not to read
  // the key after. With times 0, 0.5, 1 and t = 0.75, upper_bound finds index 2, so the result is
  // key 1 with a blend of 0.25 / 0.5 = 0.5.
  blend = 0;
  if (t <= times.front()) return 0;
  if (t >= times.back()) return times.size() - 1;
  // upper_bound goes past keys equal to `t`, so where two inner keys share a time the later one
  // counts and the curve jumps there.
  size_t next = static_cast<size_t>(std::upper_bound(times.begin(), times.end(), t) - times.begin());
  size_t i = next - 1;
  float span = times[next] - times[i];
  blend = span > 0 ? (t - times[i]) / span : 0;
  return i;
}
} // namespace

// For position and scale curves only, since a rotation fills `turns` instead. A blend above 0
// means that key i + 1 exists.
Vec3 Curve::vector_at(float t) const {
  float blend;
  size_t i = segment(times, t, blend);
  return blend > 0 ? lerp(vectors[i], vectors[i + 1], blend) : vectors[i];
}

Quat Curve::turn_at(float t) const {
  float blend;
  size_t i = segment(times, t, blend);
  return blend > 0 ? slerp(turns[i], turns[i + 1], blend) : turns[i];
}

// --- clip files ----------------------------------------------------------------------------------

namespace {

// `j` supplies the path and `keys` the list for one property. One bad key refuses the whole curve,
// so on false `out` may be half filled and must be thrown away, as read_clip does.
bool read_curve(const json& j, const std::string& where, Property property, const json& keys, Curve& out) {
  out.property = property;
  if (!keys.is_array() || keys.empty()) {
    log_warning(where + ": a curve needs a list of [time, [x, y, z]] keys; left out");
    return false;
  }
  float last = -1;
  for (const json& key : keys) {
    Vec3 v;
    float t = 0;
    if (!key.is_array() || key.size() != 2 || !read_number(key[0], t) || !read_vec3(key[1], v)) {
      log_warning(where + ": a key is not [time, [x, y, z]] of numbers a float holds; the curve is left out");
      return false;
    }
    // Equal times are allowed and make a jump; falling ones are refused because segment searches
    // `times` as a sorted list.
    if (t < last) {
      log_warning(where + ": key times go back; the curve is left out");
      return false;
    }
    last = t;
    out.times.push_back(t);
    // Euler degrees become a quaternion once, here, so playback only has to slerp. Whichever list
    // is filled grows in step with `times`, index for index.
    if (property == Property::Rotation) out.turns.push_back(Quat::euler(v));
    else out.vectors.push_back(v);
  }
  out.path = string_or(j, "path");
  return true;
}

bool read_clip(const std::string& name, const json& j, const std::string& origin, Clip& clip) {
  std::string where = origin + ", clip \"" + name + "\"";
  if (!j.is_object()) {
    log_warning(where + ": not an object; left out");
    return false;
  }
  clip.name = name;
  clip.loop = bool_or(j, "loop", false);
  const json curves = j.value("curves", json::array());
  if (!curves.is_array()) {
    log_warning(where + ": \"curves\" is not a list; left out");
    return false;
  }
  float last_key = 0;
  for (const json& c : curves) {
    if (!c.is_object() || !c.contains("path") || !c["path"].is_string()) {
      log_warning(where + ": a curve needs a \"path\"; left out");
      continue;
    }
    std::string curve_where = where + ", path \"" + c["path"].get<std::string>() + "\"";
    bool any = false;
    for (auto [key, property] : {std::pair{"position", Property::Position}, std::pair{"rotation", Property::Rotation},
                                 std::pair{"scale", Property::Scale}}) {
      if (!c.contains(key)) continue;
      any = true;
      Curve curve;
      if (!read_curve(c, curve_where + " " + key, property, c[key], curve)) continue;
      last_key = std::max(last_key, curve.times.back());
      clip.curves.push_back(std::move(curve));
    }
    if (!any) log_warning(curve_where + ": moves neither position, rotation nor scale");
  }
  // With kept curves ending at 0.5 and 1.5 and no "length", the clip lasts 1.5 seconds. A negative
  // length becomes 0.
  clip.length = std::max(0.0f, number_or(j, "length", last_key));
  return true;
}

} // namespace

const Clip* ClipSet::find(std::string_view name) const {
  for (const Clip& c : clips)
    if (c.name == name) return &c;
  return nullptr;
}

std::shared_ptr<const ClipSet> parse_clips(std::string_view text, std::string_view origin_view) {
  std::string origin(origin_view);
  json j;
  if (!parse_json(text, origin, j)) return nullptr;
  if (!j.is_object() || !j.contains("clips") || !j["clips"].is_object()) {
    log_error(origin + ": a clip file needs a \"clips\" object");
    return nullptr;
  }
  auto set = std::make_shared<ClipSet>();
  // json keeps object members sorted by key, so clips come out in name order, not file order. When
  // no clip is usable the set is still returned, empty.
  for (const auto& [name, body] : j["clips"].items()) {
    Clip clip;
    if (read_clip(name, body, origin, clip)) set->clips.push_back(std::move(clip));
  }
  return set;
}

// --- controller files ----------------------------------------------------------------------------

int Controller::parameter(std::string_view name) const {
  // Conditions store this index, so the list must keep its order once transitions have been read.
  for (size_t i = 0; i < parameters.size(); ++i)
    if (parameters[i].name == name) return static_cast<int>(i);
  return -1;
}

namespace {

// False makes parse_controller refuse the file, and is only for a block that is not an object. A
// bad entry is just skipped; a transition that tests it is then dropped through read_condition.
bool read_parameters(const json& j, const std::string& origin, Controller& c) {
  if (!j.is_object()) {
    log_error(origin + ": \"parameters\" is not an object");
    return false;
  }
  static const std::map<std::string, ParameterKind> KINDS = {
      {"bool", ParameterKind::Bool}, {"float", ParameterKind::Float}, {"int", ParameterKind::Int},
      {"trigger", ParameterKind::Trigger}};
  for (const auto& [name, body] : j.items()) {
    std::string kind = body.is_string() ? body.get<std::string>() : body.is_object() ? string_or(body, "type") : "";
    auto it = KINDS.find(kind);
    if (it == KINDS.end()) {
      log_warning(origin + ": parameter \"" + name + "\" has no kind of bool, float, int or trigger; left out");
      continue;
    }
    Parameter p{name, it->second, 0};
    if (body.is_object() && body.contains("default")) {
      const json& d = body["default"];
      // An int parameter holds whole numbers an int holds; 1e30 is no default for it.
      const bool fits = d.is_boolean() ||
                        (d.is_number() && (p.kind == ParameterKind::Int
                                               ? d.get<double>() >= INT_MIN && d.get<double>() <= INT_MAX
                                               : std::fabs(d.get<double>()) <= FLT_MAX));
      // The range test comes before the casts because casting a double outside the target's range
      // is undefined. An int default loses its fraction, so 2.7 starts at 2.
      if (!fits)
        log_warning(origin + ": parameter \"" + name + "\" has a default that does not fit its kind; it starts at 0");
      else if (d.is_boolean()) p.initial = d.get<bool>() ? 1.0f : 0.0f;
      else if (p.kind == ParameterKind::Int) p.initial = static_cast<float>(static_cast<int>(d.get<double>()));
      else p.initial = static_cast<float>(d.get<double>());
    }
    c.parameters.push_back(p);
  }
  return true;
}

// Words are split at whitespace: "speed < 0.11" gives a name, an operator and a value, while
// "speed<0.11" is read as one long name. The parameters must already be in `c`.
bool read_condition(const std::string& text, const Controller& c, const std::string& where, Condition& out) {
  std::istringstream in(text);
  std::string name, op, extra;
  float value = 0;
  in >> name >> op;
  bool has_value = !op.empty() && static_cast<bool>(in >> value);
  bool trailing = static_cast<bool>(in >> extra);
  bool negated = !name.empty() && name[0] == '!';
  if (negated) name.erase(0, 1);
  out.parameter = c.parameter(name);
  if (out.parameter < 0) {
    log_warning(where + ": condition \"" + text + "\" names no parameter; the transition is left out");
    return false;
  }
  ParameterKind kind = c.parameters[static_cast<size_t>(out.parameter)].kind;
  bool flag = kind == ParameterKind::Bool || kind == ParameterKind::Trigger;
  // A trigger can be tested for being set but not for being clear, so "!shoot" falls through to
  // the warning below.
  if (op.empty() && flag && !(negated && kind == ParameterKind::Trigger)) {
    out.test = negated ? Condition::Test::IsClear : Condition::Test::IsSet;
    return true;
  }
  static const std::map<std::string, Condition::Test> TESTS = {
      {">", Condition::Test::Greater}, {"<", Condition::Test::Less}, {"==", Condition::Test::Equal},
      {"!=", Condition::Test::NotEqual}};
  auto it = TESTS.find(op);
  // Bools and triggers take no operator, while floats and ints need one: "walk == 1" for a bool,
  // "!speed" and a bare "speed" all end here, as does a word after the number.
  if (flag || negated || it == TESTS.end() || !has_value || trailing) {
    log_warning(where + ": condition \"" + text + "\" is not \"name\", \"!name\" or \"name op number\" for its "
                "parameter; the transition is left out");
    return false;
  }
  out.test = it->second;
  out.value = value;
  return true;
}

int state_index(const Layer& layer, const std::string& name) {
  for (size_t i = 0; i < layer.states.size(); ++i)
    if (layer.states[i].name == name) return static_cast<int>(i);
  return -1;
}

// Needs `layer.states` complete and one list per state in `layer.from`. The returns before the
// last loop leave the layer unchanged.
void read_transition(const json& j, const Controller& c, Layer& layer, const std::string& where) {
  if (!j.is_object()) {
    log_warning(where + ": a transition is not an object; left out");
    return;
  }
  Transition t;
  std::string to = string_or(j, "to");
  t.to = state_index(layer, to);
  if (t.to < 0) {
    log_warning(where + ": transition to unknown state \"" + to + "\"; left out");
    return;
  }
  std::string what = where + ", transition to \"" + to + "\"";
  t.exit_time = number_or(j, "exit_time", -1);
  t.duration = std::max(0.0f, number_or(j, "duration", 0.1f));
  t.can_self = bool_or(j, "can_self", false);
  // Iterating a lone string yields that string, so "when": "walk" works like ["walk"]. One bad
  // condition drops the whole transition, since without it the remaining ones could let it fire
  // too readily.
  for (const json& w : j.value("when", json::array())) {
    Condition cond;
    if (!w.is_string()) {
      log_warning(what + ": a condition is not text; left out");
      return;
    }
    if (!read_condition(w.get<std::string>(), c, what, cond)) return;
    t.conditions.push_back(cond);
  }
  // With no condition and no exit time nothing would hold the transition back; 1 is the end of one
  // play of the state.
  if (t.conditions.empty() && t.exit_time < 0) {
    log_warning(what + ": has neither conditions nor an exit time; it waits for the end of the state");
    t.exit_time = 1;
  }
  std::vector<std::string> from;
  const json f = j.value("from", json());
  if (f.is_string()) from.push_back(f.get<std::string>());
  else if (f.is_array())
    for (const json& s : f)
      if (s.is_string()) from.push_back(s.get<std::string>());
  if (from.empty()) log_warning(what + ": has no \"from\"; left out");
  // Each source state gets its own copy. With states aim 0, stand 1 and walk 2, a "from" of
  // ["walk", "aim"] adds one copy to from[2] and one to from[0].
  for (const std::string& name : from) {
    // "any" is matched before state names, so a state of that name cannot be a source here. The
    // stored transition keeps its `from` of -1.
    if (name == "any") {
      layer.any_state.push_back(t);
      continue;
    }
    int index = state_index(layer, name);
    if (index < 0) {
      log_warning(what + ": from unknown state \"" + name + "\"; left out");
      continue;
    }
    Transition copy = t;
    copy.from = index;
    layer.from[static_cast<size_t>(index)].push_back(copy);
  }
}

bool read_layer(const json& j, const Controller& c, const std::string& origin, Layer& layer) {
  layer.name = j.is_object() ? string_or(j, "name") : "";
  std::string where = origin + ", layer \"" + layer.name + "\"";
  if (!j.is_object() || !j.contains("states") || !j["states"].is_object() || j["states"].empty()) {
    log_warning(where + ": a layer needs a \"states\" object; left out");
    return false;
  }
  layer.weight = std::clamp(number_or(j, "weight", 1), 0.0f, 1.0f);
  for (const auto& [name, body] : j["states"].items()) {
    State s;
    s.name = name;
    if (body.is_object()) {
      s.tag = string_or(body, "tag");
      s.clip = string_or(body, "clip");
      s.length = std::max(0.0f, number_or(body, "length", 0));
      s.speed = std::max(0.0f, number_or(body, "speed", 1));
      // Set only when the key is there, so that -1 goes on meaning the clip's own setting. A
      // "loop" that is not a bool counts as false.
      if (body.contains("loop")) s.loop = bool_or(body, "loop", false) ? 1 : 0;
    } else {
      log_warning(where + ": state \"" + name + "\" is not an object; it plays nothing");
    }
    layer.states.push_back(std::move(s));
  }
  std::string initial = string_or(j, "default");
  layer.initial = state_index(layer, initial);
  // The states were read in key order, so the fallback is the first by name, not the first in the
  // file. It exists because an empty "states" was refused above.
  if (layer.initial < 0) {
    log_warning(where + ": default state \"" + initial + "\" is unknown; starting in \"" + layer.states[0].name + "\"");
    layer.initial = 0;
  }
  // Must come after all the states and before the transitions, which turn names into indices and
  // append to these lists.
  layer.from.resize(layer.states.size());
  for (const json& t : j.value("transitions", json::array())) read_transition(t, c, layer, where);
  return true;
}

} // namespace

std::shared_ptr<const Controller> parse_controller(std::string_view text, std::string_view origin_view) {
  std::string origin(origin_view);
  json j;
  if (!parse_json(text, origin, j)) return nullptr;
  if (!j.is_object() || !j.contains("layers") || !j["layers"].is_array()) {
    log_error(origin + ": a controller needs a \"layers\" list");
    return nullptr;
  }
  auto c = std::make_shared<Controller>();
  // Parameters go before the layers because conditions look up their indices. A controller without
  // any is accepted.
  if (j.contains("parameters") && !read_parameters(j["parameters"], origin, *c)) return nullptr;
  for (const json& l : j["layers"]) {
    Layer layer;
    if (read_layer(l, *c, origin, layer)) c->layers.push_back(std::move(layer));
  }
  // Unlike an empty clip set, a controller with nothing to run is refused, so a returned one has a
  // layer with at least one state.
  if (c->layers.empty()) {
    log_error(origin + ": no usable layer");
    return nullptr;
  }
  return c;
}

// --- loading from content ------------------------------------------------------------------------

namespace {

// A slash inside is allowed, so "boats/small" names a file in a subfolder, while ".." is refused
// anywhere, even in "a..b".
bool safe_name(std::string_view name) {
  return !name.empty() && name.front() != '/' && name.find("..") == std::string_view::npos &&
         name.find('\\') == std::string_view::npos;
}

template <class T>
std::shared_ptr<const T> load(const std::string& content_dir, std::string_view name, const char* what,
                              std::shared_ptr<const T> (*parse)(std::string_view, std::string_view)) {
  // Content does not change while the game runs, and every copy of a model shares its files.
  static std::map<std::string, std::shared_ptr<const T>, std::less<>> cache;
  if (!safe_name(name)) {
    log_error(std::string(what) + " \"" + std::string(name) + "\" is not a name under content/animation");
    return nullptr;
  }
  std::string path = content_dir + "/animation/" + std::string(name) + ".json";
  // Each T has its own cache, so a clip file and a controller asked for by the same name, and thus
  // the same path, do not mix.
  if (auto it = cache.find(path); it != cache.end()) return it->second;
  std::string text;
  if (!ContentLoader::read_file(path, text)) {
    log_error(std::string("there is no ") + what + " \"" + std::string(name) + "\" (" + path + ")");
    return nullptr;
  }
  auto loaded = parse(text, path);
  // A failure is not kept, so a missing or broken file is tried and logged again at the next call.
  // What is kept stays loaded until the program ends.
  if (loaded) cache.emplace(path, loaded);
  return loaded;
}

} // namespace

std::shared_ptr<const ClipSet> load_clips(const std::string& content_dir, std::string_view name) {
  return load<ClipSet>(content_dir, name, "clip file", &parse_clips);
}

std::shared_ptr<const Controller> load_controller(const std::string& content_dir, std::string_view name) {
  return load<Controller>(content_dir, name, "controller", &parse_controller);
}

} // namespace engine::anim
