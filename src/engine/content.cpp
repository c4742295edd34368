// Sections: field values; objects from files; the World's content operations; registry.

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/content_dir.h"
#include "engine/content_loader.h"
#include "engine/log.h"
#include "engine/world.h"

namespace engine {

using json = nlohmann::json;

namespace {
// The cast holds only for a ContentValue made by value_of, which stores the address of a json
// node. The value owns nothing, so the parsed document has to outlive it.
const json& node(const ContentValue& v) { return *static_cast<const json*>(v.node()); }
ContentValue value_of(const json& j) { return ContentValue(&j); }

// Bounds of one load, so that no file can make the loader recurse, allocate or log without end.
constexpr int MAX_NESTING = 64;                  // JSON levels; an object and its children take two
// The chain of names also holds the outermost scene, so a check against 4 lets it grow to five
// names: the scene that was asked for and four levels of includes below it.
constexpr size_t MAX_INCLUDE_DEPTH = 4;          // scenes including scenes
constexpr int MAX_FILES_PER_LOAD = 32;           // scene files one load reads, includes counted
constexpr size_t MAX_COMPONENTS_PER_OBJECT = 64; // far above any real object
// Templates copying templates: the real ones nest three deep and the largest makes some 240
// objects. Without these a chain of copies overflows the stack, and templates that each copy the
// next many times make objects without end.
constexpr int MAX_TEMPLATE_DEPTH = 8;
// Counted per LoadContext, so each scene file, include and template starts with its own 5000.
constexpr int MAX_OBJECTS_PER_FILE = 5000;
constexpr size_t EXCERPT_CHARS = 60;

/// The start of a value as text, for log lines: a misfit value may be as large as its file.
std::string excerpt(const json& j) {
  std::string text = j.dump();
  if (text.size() > EXCERPT_CHARS) text = text.substr(0, EXCERPT_CHARS) + "...";
  return text;
}

/// Scenes being read by the load in progress, outermost first, and what the load has read so far.
struct IncludeChain {
  // build_scene_text pushes a name before reading a scene and pops it afterwards. An empty list
  // therefore means that no load is running on this thread, and that is the signal to reset the
  // counters.
  std::vector<std::string> names;
  int files = 0;
  bool refused = false; // one log line per load for a refused include
};
// Kept outside the call arguments because reading a scene and reading its includes call each other
// through several functions, and all of them must see the same counts.
thread_local IncludeChain include_chain;

/// Templates being built, one inside the other.
thread_local int template_depth = 0;

// Walks the tree with its own stack instead of recursion, so a deep tree costs heap and not call
// stack. The root is counted too: a root with two childless children gives 3.
int count_objects(const GameObject& root) {
  int n = 0;
  std::vector<const GameObject*> open{&root};
  while (!open.empty()) {
    const GameObject* o = open.back();
    open.pop_back();
    ++n;
    open.insert(open.end(), o->children().begin(), o->children().end());
  }
  return n;
}
} // namespace

// The working state for one scene file or one template. Objects are built first, while references
// are only noted; resolve() then looks them up among this context's own roots. A path in a file
// therefore reaches neither an include's objects nor those of the scene that includes it.
class LoadContext {
public:
  LoadContext(World& w, std::string f) : world(w), file(std::move(f)) {}

  struct Pending {
    // Copied from the context when the reference is deferred, because the context's own `where`
    // has moved on to other fields by the time resolve() logs anything.
    std::string path;
    std::string where;
    // Stores the found object, or null, into the waiting field; false means the object lacks what
    // the field needs.
    std::function<bool(GameObject*)> set;
  };

  World& world;
  std::string file;
  std::string where; // the field being read, for log lines
  std::vector<GameObject*> roots;
  std::vector<Pending> pending;
  int objects_left = MAX_OBJECTS_PER_FILE; // what this file may still make, copies counted whole
  bool over_budget_logged = false;

  /// Takes `count` objects from the file's allowance; false, logged once, when they do not fit.
  bool take_objects(int count, const std::string& what) {
    // All or nothing: with 300 left, a copy of 240 leaves 60, and a following copy of 100 is
    // refused whole.
    if (count <= objects_left) {
      objects_left -= count;
      return true;
    }
    if (!over_budget_logged)
      log_error(file + ": makes more than " + std::to_string(MAX_OBJECTS_PER_FILE) + " objects; \"" + what +
                "\" and what follows it are left out");
    over_budget_logged = true;
    // Emptying the allowance makes the cut final. Otherwise a small object after the refused one
    // would still fit, and the file would load with holes in the middle.
    objects_left = 0;
    return false;
  }
  // The lookup has to wait because a path may name an object that comes later in the file.
  void defer(std::string path, std::function<bool(GameObject*)> set) {
    pending.push_back({std::move(path), where, std::move(set)});
  }

  GameObject* find_path(std::string_view path) const {
    // For "A/B/C" this gives "A" and the rest "B/C". Without a slash, find returns npos, substr
    // takes the whole path and the rest is empty, which means the root itself.
    std::string_view first = path.substr(0, path.find('/'));
    std::string_view rest = first.size() < path.size() ? path.substr(first.size() + 1) : std::string_view();
    for (GameObject* root : roots)
      if (root->name() == first) {
        if (rest.empty()) return root;
        // Roots may share a name, so a root without the rest of the path does not end the search;
        // the next root of that name is tried.
        if (GameObject* found = root->transform().find(rest)) return found;
      }
    return nullptr;
  }

  // Call once all the file's objects exist. The setter runs even when nothing was found, with
  // null, so the field is not left waiting; an unknown path costs a log line and not the load.
  void resolve() {
    for (auto& p : pending) {
      GameObject* target = find_path(p.path);
      if (!target) log_error(file + ": " + p.where + " refers to \"" + p.path + "\", which is not in the file");
      if (!p.set(target))
        log_error(file + ": " + p.where + " refers to \"" + p.path + "\", which lacks the component it needs");
    }
    pending.clear();
  }
};

// --- field values --------------------------------------------------------------------------------

namespace {
/// A whole number that an int holds; false for fractions, huge values and anything else.
bool read_int(const json& j, int& out) {
  if (!j.is_number()) return false;
  double d = j.get<double>();
  // The range test comes before the casts because converting a double outside int's range is
  // undefined. Written as a negation, it also turns away NaN. A double holds every int exactly, so
  // nothing is lost in the test: 3.0 passes as 3, 3.5 does not.
  if (!(d >= INT_MIN && d <= INT_MAX) || d != std::trunc(d)) return false;
  out = j.is_number_integer() ? static_cast<int>(j.get<int64_t>()) : static_cast<int>(d);
  return true;
}
} // namespace

bool read_value(const ContentValue& v, int& out, LoadContext&) { return read_int(node(v), out); }

bool read_value(const ContentValue& v, float& out, LoadContext&) {
  if (!node(v).is_number()) return false;
  double d = node(v).get<double>();
  // Negated so that NaN fails as well; a double beyond float's range must not reach the cast.
  if (!(std::fabs(d) <= FLT_MAX)) return false;
  out = static_cast<float>(d);
  return true;
}

bool read_value(const ContentValue& v, bool& out, LoadContext&) {
  if (!node(v).is_boolean()) return false;
  out = node(v).get<bool>();
  return true;
}

bool read_value(const ContentValue& v, std::string& out, LoadContext&) {
  if (!node(v).is_string()) return false;
  out = node(v).get<std::string>();
  return true;
}

namespace {
// `out` needs room for max_count values. A bad element can leave the earlier ones already written,
// so callers read into a local array and copy it to the field only on success.
bool read_floats(const json& j, float* out, size_t min_count, size_t max_count) {
  if (!j.is_array() || j.size() < min_count || j.size() > max_count) return false;
  for (size_t i = 0; i < j.size(); ++i) {
    if (!j[i].is_number() || !(std::fabs(j[i].get<double>()) <= FLT_MAX)) return false;
    out[i] = static_cast<float>(j[i].get<double>());
  }
  return true;
}
} // namespace

bool read_value(const ContentValue& v, Vec2& out, LoadContext&) {
  float f[2];
  if (!read_floats(node(v), f, 2, 2)) return false;
  out = {f[0], f[1]};
  return true;
}

bool read_value(const ContentValue& v, Vec3& out, LoadContext&) {
  float f[3];
  if (!read_floats(node(v), f, 3, 3)) return false;
  out = {f[0], f[1], f[2]};
  return true;
}

bool read_value(const ContentValue& v, Color& out, LoadContext&) {
  // The fourth value stays 1 when the list has only three, so [1, 0, 0] reads as {1, 0, 0, 1}.
  float f[4] = {1, 1, 1, 1};
  if (!read_floats(node(v), f, 3, 4)) return false;
  out = {f[0], f[1], f[2], f[3]};
  return true;
}

bool read_value(const ContentValue& v, ObjectRef& out, LoadContext& ctx) {
  // The address is kept until LoadContext::resolve() writes through it, so the field must not move
  // or be destroyed before then. A list of references has to reach its final size before its items
  // are read.
  ObjectRef* target = &out;
  return read_reference(v, ctx, [target](GameObject* o) {
    *target = ObjectRef(o);
    return true;
  });
}

World& loading_world(LoadContext& ctx) { return ctx.world; }

// True means only that the value has the form of a reference; whether the object exists is settled
// in resolve(). Null and empty text count as "no object" and are set at once, without waiting.
bool read_reference(const ContentValue& v, LoadContext& ctx, std::function<bool(GameObject*)> set) {
  const json& j = node(v);
  if (j.is_null() || (j.is_string() && j.get<std::string>().empty())) {
    set(nullptr);
    return true;
  }
  if (!j.is_string()) return false;
  ctx.defer(j.get<std::string>(), std::move(set));
  return true;
}

bool read_value(const ContentValue& v, TemplateRef& out, LoadContext& ctx) {
  if (node(v).is_null() || (node(v).is_string() && node(v).get<std::string>().empty())) {
    out = {};
    return true;
  }
  if (!node(v).is_string()) return false;
  // Loaded on the spot, unlike an object reference, because templates are found by name in the
  // World and not in this file. This can start building another template in the middle of the
  // current one. A failed load leaves an empty reference and still counts as read, since
  // load_template does its own logging.
  out = ctx.world.load_template(node(v).get<std::string>());
  return true;
}

bool read_enum(const ContentValue& v, const std::vector<std::string>& names, int& out, LoadContext&) {
  if (node(v).is_number_integer()) {
    int i = 0;
    if (!read_int(node(v), i)) return false;
    if (!names.empty() && (i < 0 || i >= static_cast<int>(names.size()))) return false;
    out = i;
    return true;
  }
  if (!node(v).is_string()) return false;
  std::string s = node(v).get<std::string>();
  for (size_t i = 0; i < names.size(); ++i)
    if (names[i] == s) {
      out = static_cast<int>(i);
      return true;
    }
  return false;
}

size_t content_list_size(const ContentValue& v, bool& is_list) {
  // Reported apart from the size because an empty list and a value that is no list both give 0.
  is_list = node(v).is_array();
  return is_list ? node(v).size() : 0;
}

// The index is not checked here; it must be below what content_list_size returned for the same
// value.
ContentValue content_list_item(const ContentValue& v, size_t index) { return value_of(node(v)[index]); }

// An id that the map does not hold comes back unchanged, so a reference to something outside the
// copied objects keeps its target.
void remap(ObjectRef& ref, const CloneMap& map) { ref = ObjectRef(map.map(ref.id())); }

namespace {
template <class Id> Id look_up(const std::vector<std::pair<uint64_t, Id>>& pairs, uint64_t key, Id id) {
  // A binary search, correct only on pairs sorted by key, so CloneMap::seal() must have run after
  // the last pair was added.
  auto it = std::lower_bound(pairs.begin(), pairs.end(), key, [](const auto& p, uint64_t k) { return p.first < k; });
  return it != pairs.end() && it->first == key ? it->second : id;
}
} // namespace

void CloneMap::seal() {
  auto by_key = [](const auto& a, const auto& b) { return a.first < b.first; };
  std::sort(objects_.begin(), objects_.end(), by_key);
  std::sort(components_.begin(), components_.end(), by_key);
}

ObjectId CloneMap::map(ObjectId id) const { return look_up(objects_, key(id), id); }
ComponentId CloneMap::map(ComponentId id) const { return look_up(components_, key(id), id); }

// --- objects from files --------------------------------------------------------------------------

namespace {

/// Every number in the value, lists included, lies in the range.
bool within(const json& j, const FieldRange& range) {
  // Both ends belong to the range. Values that are not numbers pass here and are left for the
  // field's own loader to judge.
  if (j.is_number()) return j.get<double>() >= range.min && j.get<double>() <= range.max;
  if (j.is_array()) return std::all_of(j.begin(), j.end(), [&](const json& e) { return within(e, range); });
  return true;
}

// Each field stands alone: an unknown, out-of-range or misfit one is logged and skipped, and the
// rest still load. The two skipped keys are handled by build_object_body.
void load_fields(Component& c, const json& fields, LoadContext& ctx, const std::string& object_name) {
  for (auto it = fields.begin(); it != fields.end(); ++it) {
    if (it.key() == "type" || it.key() == "enabled") continue;
    const FieldInfo* f = c.type().field(it.key());
    // Set before the field loads, because a reference read inside it copies this text for its
    // later log lines.
    ctx.where = object_name + "/" + c.type().name() + "." + it.key();
    if (!f) {
      log_warning(ctx.file + ": " + ctx.where + " is not a field of " + c.type().name());
      continue;
    }
    if (f->range && !within(it.value(), *f->range)) {
      log_error(ctx.file + ": " + ctx.where + " is outside " + std::to_string(f->range->min) + " to " +
                std::to_string(f->range->max) + ": " + excerpt(it.value()));
      continue;
    }
    if (!f->load(c, value_of(it.value()), ctx, *f))
      log_error(ctx.file + ": " + ctx.where + " has a value that does not fit: " + excerpt(it.value()));
  }
}

bool read_transform(const json& j, GameObject& o, LoadContext& ctx) {
  Vec3 v;
  Transform& t = o.transform();
  // Writes only when the key is present and well formed, so an absent or bad entry leaves that
  // part of the transform as it was; on a copy, that is the template's value.
  auto vec = [&](const char* key, Vec3& out) {
    if (!j.contains(key)) return false;
    if (!read_value(value_of(j[key]), out, ctx)) {
      log_error(ctx.file + ": \"" + o.name() + "\" has a bad " + key);
      return false;
    }
    return true;
  };
  if (vec("position", v)) t.set_local_position(v);
  if (vec("rotation", v)) t.set_local_euler_angles(v);
  if (vec("scale", v)) t.set_local_scale(v);
  return true;
}

GameObject* build_object(World& world, const json& j, GameObject* parent, LoadContext& ctx);

// Applies one entry to an object that is either new or a fresh template copy, so keys that are
// absent keep what the object already has.
GameObject* build_object_body(World& world, const json& j, GameObject& o, LoadContext& ctx) {
  if (j.contains("tag")) {
    if (j["tag"].is_string()) o.set_tag(j["tag"].get<std::string>());
    else log_error(ctx.file + ": \"" + o.name() + "\" has a tag that is not text");
  }
  if (j.contains("layer")) {
    int layer = 0;
    if (read_int(j["layer"], layer)) o.set_layer(layer);
    else log_error(ctx.file + ": \"" + o.name() + "\" has a layer that is not a layer number: " + excerpt(j["layer"]));
  }
  if (j.contains("active") && j["active"].is_boolean()) o.set_active(j["active"].get<bool>());
  read_transform(j, o, ctx);
  // Runs before "components" so that it reaches only components already on the object, such as
  // those a template brought, and not the ones this entry adds below.
  if (j.contains("set") && j["set"].is_object()) {
    for (auto it = j["set"].begin(); it != j["set"].end(); ++it) {
      Component* target = nullptr;
      // The loop does not stop at a match, so with several components of one type the last one
      // receives the fields.
      for (const auto& c : o.components())
        if (c->type().name() == it.key()) target = c.get();
      if (!target) log_error(ctx.file + ": \"" + o.name() + "\" has no " + it.key() + " to set fields on");
      else if (it.value().is_object()) load_fields(*target, it.value(), ctx, o.name());
    }
  }
  if (j.contains("components") && j["components"].is_array()) {
    const json& list = j["components"];
    if (list.size() > MAX_COMPONENTS_PER_OBJECT)
      log_error(ctx.file + ": \"" + o.name() + "\" lists " + std::to_string(list.size()) + " components; only the first " +
                std::to_string(MAX_COMPONENTS_PER_OBJECT) + " are built");
    for (size_t i = 0; i < list.size() && i < MAX_COMPONENTS_PER_OBJECT; ++i) {
      const json& cj = list[i];
      if (!cj.is_object() || !cj.contains("type") || !cj["type"].is_string()) {
        log_error(ctx.file + ": \"" + o.name() + "\" has a component without a type");
        continue;
      }
      std::string type_name = cj["type"].get<std::string>();
      const TypeInfo* type = types().find(type_name);
      if (!type) {
        log_error(ctx.file + ": \"" + o.name() + "\" uses the unknown component type " + type_name);
        continue;
      }
      Component* c = o.add_component(*type);
      if (cj.contains("enabled") && cj["enabled"].is_boolean()) c->set_enabled(cj["enabled"].get<bool>());
      load_fields(*c, cj, ctx, o.name());
    }
  }
  if (j.contains("children"))
    for (const json& child : j["children"]) build_object(world, child, &o, ctx);
  return &o;
}

} // namespace


namespace {

// Null means the entry was left out together with its children; callers go on with the next entry.
GameObject* build_object(World& world, const json& j, GameObject* parent, LoadContext& ctx) {
  if (!j.is_object()) {
    log_error(ctx.file + ": an object entry is not an object");
    return nullptr;
  }
  std::string name = j.contains("name") && j["name"].is_string() ? j["name"].get<std::string>() : std::string();
  GameObject* o = nullptr;
  if (j.contains("template")) {
    TemplateRef t = j["template"].is_string() ? world.load_template(j["template"].get<std::string>()) : TemplateRef();
    if (!t) {
      log_error(ctx.file + ": \"" + name + "\" copies a template that cannot be loaded");
      return nullptr;
    }
    // The whole copy is charged before it is made, so a refused one creates nothing. With a
    // template of 240 objects, 20 copies take 4800 of the 5000 and the 21st is refused.
    if (!ctx.take_objects(count_objects(*t.root()), name.empty() ? t.name() : name)) return nullptr;
    o = ContentLoader::copy_dormant(world, *t.root(), parent);
    if (!name.empty()) o->set_name(name);
  } else {
    if (!ctx.take_objects(1, name)) return nullptr;
    o = &ContentLoader::new_dormant(world, name, parent);
  }
  // Only top-level objects are listed, since find_path reaches the others by walking down from
  // them.
  if (!parent) ctx.roots.push_back(o);
  return build_object_body(world, j, *o, ctx);
}

// Not derived from the json library's exceptions, so parse() can catch it apart and log its own
// message.
struct TooDeep {};

bool parse(const std::string& file, std::string_view text, json& out) {
  // The depth is refused while parsing, before anything recurses over the value: building objects,
  // reading fields and writing log lines all walk it.
  auto bound = [](int depth, json::parse_event_t, json&) {
    if (depth > MAX_NESTING) throw TooDeep{};
    return true;
  };
  try {
    out = json::parse(text.begin(), text.end(), bound);
    return true;
  } catch (const json::exception& e) {
    log_error(file + ": " + e.what());
  } catch (const TooDeep&) {
    log_error(file + ": nests deeper than " + std::to_string(MAX_NESTING) + " levels");
  }
  // Leaves null instead of a half-read document.
  out = json();
  return false;
}

} // namespace

GameObject& ContentLoader::new_dormant(World& world, std::string name, GameObject* parent) {
  return world.new_object(std::move(name), parent, true);
}

GameObject* ContentLoader::copy_dormant(World& world, const GameObject& original, GameObject* parent) {
  return world.copy_tree(original, parent, true);
}

bool ContentLoader::read_file(const std::string& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream s;
  s << in.rdbuf();
  out = s.str();
  return true;
}

namespace {

/// The objects of one scene file and its includes, within the bounds of one load.
bool build_scene_objects(World& world, const std::string& name, std::string_view text,
                         std::vector<GameObject*>& roots) {
  std::string file = "scene " + name;
  json j;
  if (!parse(file, text, j)) return false;
  if (!j.is_object() || !j.contains("objects") || !j["objects"].is_array()) {
    log_error(file + ": a scene needs an \"objects\" list");
    return false;
  }
  LoadContext ctx(world, file);
  for (const json& o : j["objects"]) build_object(world, o, nullptr, ctx);
  // Done before any include is read, so this scene's paths are matched against its own objects
  // only.
  ctx.resolve();
  roots = ctx.roots;
  if (!j.contains("include")) return true;
  // Included scenes come after the scene's own objects, each resolving its own references.
  if (!j["include"].is_array()) {
    log_error(file + ": \"include\" must list scene names");
    return true;
  }
  IncludeChain& chain = include_chain;
  for (const json& other : j["include"]) {
    std::string other_name = other.is_string() ? other.get<std::string>() : std::string();
    if (!is_resource_name(other_name)) {
      log_error(file + ": cannot include " + excerpt(other));
      continue;
    }
    // A refusal is logged once per load: files that include each other many times over would
    // otherwise write a line for every path through them.
    std::string why;
    // Only scenes still being read are in the chain. With A including B and B including A, the
    // second A is found here; the same scene listed twice side by side is not a circle and is read
    // twice.
    if (std::find(chain.names.begin(), chain.names.end(), other_name) != chain.names.end())
      why = "\"" + other_name + "\" is already being read, so the includes go round in a circle";
    else if (chain.names.size() > MAX_INCLUDE_DEPTH)
      why = "includes nest too deep";
    else if (chain.files >= MAX_FILES_PER_LOAD)
      why = "one load reads at most " + std::to_string(MAX_FILES_PER_LOAD) + " scene files";
    if (!why.empty()) {
      if (!chain.refused) log_error(file + ": the rest of its includes are left out: " + why);
      chain.refused = true;
      continue;
    }
    std::vector<GameObject*> more;
    // A failed include is logged further down and dropped; the including scene still counts as
    // built.
    if (ContentLoader::build_scene_file(world, other_name, more)) roots.insert(roots.end(), more.begin(), more.end());
  }
  return true;
}

} // namespace

bool ContentLoader::build_scene_text(World& world, const std::string& name, std::string_view text,
                                     std::vector<GameObject*>& roots) {
  IncludeChain& chain = include_chain;
  // An empty chain marks the outermost scene of a load, so file count and refusal flag start
  // afresh here and are shared by all the includes that follow. The scene itself is the first of
  // the 32 files.
  if (chain.names.empty()) chain = IncludeChain{};
  chain.names.push_back(name);
  ++chain.files;
  bool built = build_scene_objects(world, name, text, roots);
  chain.names.pop_back();
  return built;
}

bool ContentLoader::build_scene_file(World& world, const std::string& name, std::vector<GameObject*>& roots) {
  std::string text;
  if (!read_file(world.scene_path(name), text)) {
    log_error("there is no scene \"" + name + "\"");
    return false;
  }
  return build_scene_text(world, name, text, roots);
}

GameObject* ContentLoader::build_template(World& world, const std::string& name, std::string_view text) {
  std::string file = "template " + name;
  json j;
  if (!parse(file, text, j)) return nullptr;
  LoadContext ctx(world, file);
  GameObject* root = build_object(world, j, nullptr, ctx);
  ctx.resolve();
  return root;
}

// --- the World's content operations --------------------------------------------------------------

std::string World::scene_path(std::string_view name) const {
  return content_dir_ + "/scenes/" + std::string(name) + ".json";
}

TemplateRef World::load_template(std::string_view name) {
  // Failed templates are listed too, with an empty reference, so a repeated request neither reads
  // the disk nor logs again.
  for (const auto& [n, t] : templates_)
    if (n == name) return t;
  std::string text;
  std::string path = content_dir_ + "/templates/" + std::string(name) + ".json";
  if (!is_resource_name(name) || !ContentLoader::read_file(path, text)) {
    log_error("there is no template \"" + std::string(name) + "\"");
    templates_.emplace_back(std::string(name), TemplateRef()); // one log line per name
    return {};
  }
  return load_template_text(name, text);
}

TemplateRef World::load_template_text(std::string_view name, std::string_view text) {
  // Listed before it is built, so a template that refers to itself finds itself.
  templates_.emplace_back(std::string(name), TemplateRef());
  // An index and not a reference to the entry, because building this template may load others,
  // which append to the same list.
  size_t slot = templates_.size() - 1;
  // The outermost template starts at depth 0, so eight can be under construction inside one
  // another and a ninth is refused.
  if (template_depth >= MAX_TEMPLATE_DEPTH) {
    log_error("template " + std::string(name) + ": templates copy templates more than " +
              std::to_string(MAX_TEMPLATE_DEPTH) + " deep here; it is left out");
    return {};
  }
  ++template_depth;
  GameObject* root = ContentLoader::build_template(*this, std::string(name), text);
  --template_depth;
  TemplateRef ref{std::string(name), ObjectRef(root)};
  templates_[slot].second = ref;
  return ref;
}

bool World::load_scene(std::string_view name) {
  // The file is opened only to see that it is there. Nothing is built yet: the name is noted, and
  // a second call before it is acted on replaces the first.
  if (!is_resource_name(name) || !std::ifstream(scene_path(name))) {
    log_error("there is no scene \"" + std::string(name) + "\"");
    return false;
  }
  pending_scene_ = name;
  return true;
}

bool World::load_scene_text(std::string_view name, std::string_view json_text) {
  std::vector<GameObject*> roots;
  // Fails only on text that does not parse or has no "objects" list, which is found before
  // anything is built, so a false return leaves no stray objects.
  if (!ContentLoader::build_scene_text(*this, std::string(name), json_text, roots)) return false;
  switch_scene(std::string(name), std::move(roots));
  return true;
}

std::shared_ptr<SceneLoad> World::load_scene_async(std::string_view name) {
  auto load = std::make_shared<SceneLoad>();
  load->scene_ = name;
  if (!is_resource_name(name)) {
    log_error("there is no scene \"" + std::string(name) + "\"");
    // Handed back already finished and never queued, so the caller can poll it like any other
    // load.
    load->failed_ = load->done_ = true;
    return load;
  }
  scene_loads_.push_back(load);
  return load;
}

void World::advance_scene_loads() {
  // One step per frame, so the frame that shows a loading bar is never held up by the whole load.
  for (auto& load : scene_loads_) {
    // Each call moves a load on by one stage: the first reads the text (0.3), the second builds
    // the objects (0.9). A load at stage 2 is left alone here and stays in the list with its
    // roots.
    if (load->stage_ == 0) {
      if (!ContentLoader::read_file(scene_path(load->scene_), load->text_)) {
        log_error("there is no scene \"" + load->scene_ + "\"");
        load->failed_ = load->done_ = true;
        continue;
      }
      load->stage_ = 1;
      load->progress_ = 0.3f;
    } else if (load->stage_ == 1) {
      if (!ContentLoader::build_scene_text(*this, load->scene_, load->text_, load->roots_)) {
        load->failed_ = load->done_ = true;
        continue;
      }
      load->text_.clear();
      load->stage_ = 2;
      load->progress_ = 0.9f;
    }
  }
  // Removed after the loop, since erasing inside it would upset the iteration. The caller's shared
  // pointer keeps the failed load readable.
  std::erase_if(scene_loads_, [](const auto& l) { return l->failed_; });
}

// --- registry ------------------------------------------------------------------------------------

const FieldInfo* TypeInfo::field(std::string_view name) const {
  for (const auto& f : fields_)
    if (f.name == name) return &f;
  return nullptr;
}

// A linear search in order of insertion, so of two types with one name the first wins.
const TypeInfo* TypeRegistry::find(std::string_view name) const {
  for (const auto& t : types_)
    if (t->name() == name) return t.get();
  return nullptr;
}

// Each TypeInfo sits in its own allocation, so the returned reference stays good as the list
// grows; components keep such pointers.
const TypeInfo& TypeRegistry::insert(std::unique_ptr<TypeInfo> info) {
  types_.push_back(std::move(info));
  return *types_.back();
}

TypeRegistry& types() {
  // Created on the first call, so types can be registered during static initialization, whatever
  // order the source files are initialized in.
  static TypeRegistry registry;
  return registry;
}

} // namespace engine
