// The Model and AttachToNode components: a model file's nodes made into child objects, its meshes
// into MeshRenderers, its clips handed to the ClipPlayer.

#include <set>

#include "engine/log.h"
#include "engine/models/models.h"
#include "engine/render/render.h"

namespace engine {

// --- model ---------------------------------------------------------------------------------------

const ModelData& Model::data() const {
  if (!data_) data_ = load_model(game_object().world().content_dir(), model);
  return *data_;
}

GameObject* Model::node(std::string_view name) const {
  for (const ObjectRef& ref : nodes)
    if (GameObject* o = ref.get(); o && o->name() == name) return o;
  return nullptr;
}

void Model::on_create() {
  // A copy of a built model already has its nodes (the copy re-pointed them); only the clips,
  // which are no field, have to be given again.
  if (nodes.empty()) build();
  const ModelData& d = data();
  if (d.clips->clips.empty()) return;
  ClipPlayer* player = game_object().get_component<ClipPlayer>();
  if (!player) player = game_object().add_component<ClipPlayer>();
  if (player->clips.empty()) player->use_clips(d.clips);
}

void Model::build() {
  const ModelData& d = data();
  if (d.empty()) return;
  World& world = game_object().world();
  nodes.assign(d.nodes.size(), ObjectRef());
  auto make = [&](auto& self, int index, GameObject& parent) -> void {
    const ModelNode& n = d.nodes[static_cast<size_t>(index)];
    GameObject& o = world.create_object(n.name, &parent);
    o.set_layer(game_object().layer());
    Transform& t = o.transform();
    t.set_local_position(n.position);
    t.set_local_rotation(n.rotation);
    t.set_local_scale(n.scale);
    nodes[static_cast<size_t>(index)] = o.ref();
    for (int child : n.children) self(self, child, o);
  };
  for (int root : d.roots) make(make, root, game_object());
  // Meshes once every node exists, so a skin finds all its bones.
  for (size_t i = 0; i < d.nodes.size(); ++i) {
    const ModelNode& n = d.nodes[i];
    GameObject* o = nodes[i].get();
    if (!o || n.mesh < 0) continue;
    auto* r = o->add_component<MeshRenderer>();
    r->mesh = MeshKind::Model;
    r->model = model;
    r->model_mesh = n.mesh;
    r->color = color;
    r->cast_shadows = cast_shadows;
    r->receive_shadows = receive_shadows;
    if (n.skin >= 0) {
      r->model_skin = n.skin;
      for (int joint : d.skins[static_cast<size_t>(n.skin)].joints) r->joints.push_back(nodes[static_cast<size_t>(joint)]);
    }
  }
  // Children the template gave the object that wait for a node; those further down attach
  // themselves when they are created.
  std::set<GameObject*> made;
  for (const ObjectRef& ref : nodes)
    if (GameObject* o = ref.get()) made.insert(o);
  auto attach_below = [&](auto& self, GameObject& o) -> void {
    for (GameObject* child : std::vector<GameObject*>(o.children())) {
      if (made.count(child)) continue;
      for (AttachToNode* a : child->get_components<AttachToNode>()) a->attach();
      self(self, *child);
    }
  };
  attach_below(attach_below, game_object());
}

void preload_models(const GameObject& root) {
  for (const Model* m : root.get_components<Model>()) m->data();
  for (const GameObject* child : root.children()) preload_models(*child);
}

void Model::describe(TypeBuilder<Model>& t) {
  t.name("Model");
  t.field<&Model::model>("model", "file under content/models, e.g. \"crate.glb\"");
  t.field<&Model::cast_shadows>("cast_shadows");
  t.field<&Model::receive_shadows>("receive_shadows");
  t.field<&Model::color>("color", "multiplies the materials' colours");
  t.field<&Model::nodes>("nodes", "made on creation; leave empty");
}

// --- attach to node ------------------------------------------------------------------------------

bool AttachToNode::attach() {
  GameObject* parent = game_object().parent();
  Model* model = parent ? parent->get_component_in_parent<Model>() : nullptr;
  if (!model) {
    log_warning("AttachToNode on \"" + game_object().name() + "\": no Model above it");
    return false;
  }
  if (model->nodes.empty()) return false; // not built yet: its build attaches us
  for (GameObject* o = parent; o && o != &model->game_object(); o = o->parent())
    if (o->name() == node) return true;
  GameObject* target = model->node(node);
  if (!target) {
    log_warning("AttachToNode on \"" + game_object().name() + "\": model \"" + model->model + "\" has no node \"" +
                node + "\"");
    return false;
  }
  transform().set_parent(target, false);
  return true;
}

void AttachToNode::on_create() { attach(); }

void AttachToNode::describe(TypeBuilder<AttachToNode>& t) {
  t.name("AttachToNode");
  t.field<&AttachToNode::node>("node", "name of a node of the Model above");
}

void register_model_types() {
  types().add<Model>();
  types().add<AttachToNode>();
}

} // namespace engine
