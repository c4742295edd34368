#pragma once
// Private to the engine: builds objects from scene and template files.
//
// A file holds objects as JSON. A scene is {"objects": [object, ...]}, optionally with
// "include": ["other scene", ...], whose objects are added after its own; a template is one object.
// An object:
//   {"name": "guard", "tag": "guard", "layer": 8, "active": true,
//    "position": [x, y, z], "rotation": [pitch, yaw, roll] (degrees), "scale": [x, y, z],
//    "components": [{"type": "Patrol", "enabled": true, "<field>": value, ...}],
//    "children": [object, ...]}
// or a copy of a template, with its own name, transform, extra components and children, and field
// values set on the template's components by type:
//   {"template": "guard", "name": "guard 2", "position": [...],
//    "set": {"Patrol": {"<field>": value}}}
// Field values: numbers, booleans, strings, [x, y] and [x, y, z] vectors, [r, g, b(, a)] colours,
// enumerations by name, lists as arrays. A reference to an object is its path of names from the
// file's top ("hud/start_panel"); a reference to a component is the path of its object; a
// reference to a template is the template's name. null is an empty reference.

#include <string>
#include <string_view>
#include <vector>

namespace engine {

class World;
class GameObject;

class ContentLoader {
public:
  /// Reads content/scenes/<name>.json into dormant objects. False, with a log line, when the file
  /// is missing or broken.
  static bool build_scene_file(World& world, const std::string& name, std::vector<GameObject*>& roots);
  static bool build_scene_text(World& world, const std::string& name, std::string_view text,
                               std::vector<GameObject*>& roots);
  /// A dormant template root from JSON text, or null with a log line.
  static GameObject* build_template(World& world, const std::string& name, std::string_view text);
  /// A dormant object, or a dormant copy of a tree with its fields, for files being built.
  static GameObject& new_dormant(World& world, std::string name, GameObject* parent);
  static GameObject* copy_dormant(World& world, const GameObject& original, GameObject* parent);
  /// The whole file as text; false when it cannot be read.
  static bool read_file(const std::string& path, std::string& out);
};

} // namespace engine
