#pragma once
// Private to animation: clips and controllers as read from their files (the formats are described
// in animation.h; the clip data itself is public there, since model files supply clips too). Both
// are immutable once read and shared by every component that uses the file.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/animation.h"
#include "engine/math.h"

namespace engine::anim {

/// A clip file's text; null, with a log line naming `origin`, when it is not one. Broken clips and
/// curves inside a good file are logged and left out.
std::shared_ptr<const ClipSet> parse_clips(std::string_view text, std::string_view origin);

enum class ParameterKind { Bool, Float, Int, Trigger };

struct Parameter {
  std::string name;
  ParameterKind kind = ParameterKind::Bool;
  float initial = 0; // bools and triggers: 0 or 1
};

struct Condition {
  enum class Test { IsSet, IsClear, Greater, Less, Equal, NotEqual };
  int parameter = -1;
  Test test = Test::IsSet;
  float value = 0;
};

struct Transition {
  int from = -1; // -1: from any state
  int to = 0;
  std::vector<Condition> conditions;
  float exit_time = -1; // below 0: none
  float duration = 0.1f;
  bool can_self = false;
};

struct State {
  std::string name;
  std::string tag;
  std::string clip;  // empty: a state that plays nothing
  float length = 0;  // seconds; 0: the clip's
  float speed = 1;
  int loop = -1;     // -1: as the clip; 0 or 1 otherwise
};

struct Layer {
  std::string name;
  float weight = 1;
  int initial = 0;
  std::vector<State> states;
  std::vector<Transition> any_state;           // from "any", in file order
  std::vector<std::vector<Transition>> from;   // by state, in file order
};

struct Controller {
  std::vector<Parameter> parameters;
  std::vector<Layer> layers;
  int parameter(std::string_view name) const;
};

/// A controller file's text; null, with a log line naming `origin`, when it is not one.
std::shared_ptr<const Controller> parse_controller(std::string_view text, std::string_view origin);

/// content_dir/animation/<name>.json, read once per path. Null, with a log line, when the name is
/// unsafe, or the file is missing or broken.
std::shared_ptr<const ClipSet> load_clips(const std::string& content_dir, std::string_view name);
std::shared_ptr<const Controller> load_controller(const std::string& content_dir, std::string_view name);

} // namespace engine::anim
