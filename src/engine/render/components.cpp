// The render components' registration tables, the shared materials and particle simulation.
// Everything here works without a GL context, so headless runs load and simulate the same scenes.

#include <algorithm>
#include <cmath>
#include <map>
#include <nlohmann/json.hpp>

#include "engine/camera/camera.h"
#include "engine/content_loader.h"
#include "engine/log.h"
#include "engine/render/registry.h"
#include "engine/render/render.h"

namespace engine {

using render_detail::delist;
using render_detail::enlist;

// --- materials -----------------------------------------------------------------------------------

float Material::get_float(std::string_view property, float fallback) const {
  // First exact match wins. set_float overwrites an entry it finds, so it never adds a second one
  // under the same name.
  for (const auto& [k, v] : floats)
    if (k == property) return v;
  return fallback;
}

// Replaces in place when the name is there and appends otherwise, so setting the same property
// every frame does not grow the list.
void Material::set_float(std::string_view property, float value) {
  for (auto& [k, v] : floats)
    if (k == property) {
      v = value;
      return;
    }
  floats.emplace_back(std::string(property), value);
}

Color Material::get_color(std::string_view property, Color fallback) const {
  for (const auto& [k, v] : colors)
    if (k == property) return v;
  return fallback;
}

// Same rule as set_float: one entry per name, the latest value kept.
void Material::set_color(std::string_view property, Color value) {
  for (auto& [k, v] : colors)
    if (k == property) {
      v = value;
      return;
    }
  colors.emplace_back(std::string(property), value);
}

namespace {

// Takes three or four numbers; three mean opaque, so [1, 0.5, 0] gives alpha 1. `out` is written
// only after every element has passed, which lets callers hand in a field that already holds its
// default and keep it on failure. Values are not clamped.
bool read_color(const nlohmann::json& j, Color& out) {
  if (!j.is_array() || j.size() < 3 || j.size() > 4) return false;
  for (const auto& v : j)
    if (!v.is_number()) return false;
  out = {j[0].get<float>(), j[1].get<float>(), j[2].get<float>(), j.size() == 4 ? j[3].get<float>() : 1.0f};
  return true;
}

// Fills `m` key by key over its defaults. A bad value is logged and costs only its own key; the
// rest of the file still applies.
void parse_material(Material& m, const std::string& text, const std::string& where) {
  // The last argument turns exceptions off: broken text gives a discarded value, which is not an
  // object, so the check below catches bad syntax and a wrong top level alike.
  auto j = nlohmann::json::parse(text, nullptr, false);
  if (!j.is_object()) {
    log_error("material " + where + " is not a JSON object; using plain white");
    return;
  }
  if (auto s = j.find("shader"); s != j.end()) {
    // A shader that is not a string ends in the unknown branch as well, and m.shader keeps the
    // value it came with.
    std::string kind = s->is_string() ? s->get<std::string>() : "";
    if (kind == "lit") m.shader = ShaderKind::Lit;
    else if (kind == "unlit") m.shader = ShaderKind::Unlit;
    else if (kind == "sky") m.shader = ShaderKind::Sky;
    else if (kind == "water") m.shader = ShaderKind::Water;
    else log_error("material " + where + ": unknown shader '" + kind + "' (lit, unlit, sky, water); using lit");
  }
  if (auto c = j.find("color"); c != j.end() && !read_color(*c, m.color))
    log_error("material " + where + ": colour must be [r, g, b] or [r, g, b, a]");
  if (auto t = j.find("texture"); t != j.end() && t->is_string()) m.texture = t->get<std::string>();
  if (auto f = j.find("floats"); f != j.end() && f->is_object())
    for (auto it = f->begin(); it != f->end(); ++it) {
      if (it->is_number()) m.set_float(it.key(), it->get<float>());
      else log_error("material " + where + ": float '" + it.key() + "' is not a number");
    }
  if (auto c = j.find("colors"); c != j.end() && c->is_object())
    for (auto it = c->begin(); it != c->end(); ++it) {
      Color col;
      if (read_color(*it, col)) m.set_color(it.key(), col);
      else log_error("material " + where + ": colour '" + it.key() + "' must be [r, g, b] or [r, g, b, a]");
    }
}

} // namespace

// Hands out one shared object per folder and name, so a set_color through one caller's pointer
// shows for every other user of that material. The cache holds a reference of its own: a material
// outlives its users, and its file is read only once per process.
std::shared_ptr<Material> material(const std::string& content_dir, std::string_view name) {
  // Keyed by content folder too: tests run worlds over different folders in one process.
  static std::map<std::string, std::shared_ptr<Material>, std::less<>> cache;
  const std::string& dir = content_dir;
  // The line break keeps the two parts apart; without it folder "a" with name "bc" and folder "ab"
  // with name "c" would share a key.
  std::string key = dir + "\n" + std::string(name);
  if (auto it = cache.find(key); it != cache.end()) return it->second;
  auto m = std::make_shared<Material>();
  m->name = name;
  std::string path = dir + "/materials/" + std::string(name) + ".json";
  std::string text;
  // A failed load goes into the cache too, so a missing file is logged once per key and later
  // calls get the same plain material.
  if (ContentLoader::read_file(path, text)) parse_material(*m, text, path);
  else log_error("no material file " + path + "; using plain white");
  cache.emplace(std::move(key), m);
  return m;
}

// --- mesh renderer, light, settings --------------------------------------------------------------

MeshRenderer::~MeshRenderer() { delist(this); }
// The component is listed only while enabled. The destructor delists as well, so one destroyed
// while still enabled leaves no dangling pointer behind; after a normal disable, delist therefore
// runs a second time.
void MeshRenderer::on_enable() { enlist(this); }
void MeshRenderer::on_disable() { delist(this); }

void MeshRenderer::describe(TypeBuilder<MeshRenderer>& t) {
  t.name("MeshRenderer");
  t.enum_field<&MeshRenderer::mesh>("mesh", {"box", "sphere", "capsule", "cylinder", "plane", "terrain", "water", "model"});
  t.field<&MeshRenderer::size>("size", "metres; see the mesh kinds");
  t.field<&MeshRenderer::offset>("offset", "metres, object space");
  t.field<&MeshRenderer::color>("color", "multiplies the texture");
  t.field<&MeshRenderer::texture>("texture", "picture name under content/pictures");
  t.field<&MeshRenderer::material>("material", "shared material name; overrides color and texture");
  t.field<&MeshRenderer::height_map>("height_map", "terrain: grey picture name");
  t.field<&MeshRenderer::texture_tiling>("texture_tiling", "repeats per metre");
  t.field<&MeshRenderer::cast_shadows>("cast_shadows");
  t.field<&MeshRenderer::receive_shadows>("receive_shadows");
  t.field<&MeshRenderer::model>("model", "model kind: file under content/models");
  t.field<&MeshRenderer::model_mesh>("model_mesh", "model kind: mesh index in the file");
  t.field<&MeshRenderer::model_skin>("model_skin", "model kind: skin index, -1 rigid");
  t.field<&MeshRenderer::joints>("joints", "skinned: bone objects in the skin's order");
}

FarTerrain::~FarTerrain() { delist(this); }
void FarTerrain::on_enable() { enlist(this); }
void FarTerrain::on_disable() { delist(this); }

void FarTerrain::describe(TypeBuilder<FarTerrain>& t) {
  t.name("FarTerrain");
  t.field<&FarTerrain::flat_size>("flat_size", "x by z metres of the playable ground");
  t.field<&FarTerrain::size>("size", "metres, the whole square");
  t.field<&FarTerrain::hill_height>("hill_height", "metres");
  t.field<&FarTerrain::hill_start>("hill_start", "metres beyond the ground");
  t.field<&FarTerrain::hill_distance>("hill_distance", "metres to full height");
  t.field<&FarTerrain::dune_height>("dune_height", "metres");
  t.field<&FarTerrain::river_width>("river_width", "metres, 0 for none");
  t.field<&FarTerrain::river_depth>("river_depth", "metres below the ground");
  t.field<&FarTerrain::color>("color", "multiplies the texture");
  t.field<&FarTerrain::texture>("texture", "picture name under content/pictures");
  t.field<&FarTerrain::texture_tiling>("texture_tiling", "repeats per metre");
  t.field<&FarTerrain::seed>("seed");
}

Light::~Light() { delist(this); }
void Light::on_enable() { enlist(this); }
void Light::on_disable() { delist(this); }

void Light::describe(TypeBuilder<Light>& t) {
  t.name("Light");
  t.field<&Light::color>("color");
  t.field<&Light::intensity>("intensity", "0 to 8");
  t.field<&Light::shadows>("shadows", "casts the scene's shadows");
}

RenderSettings::~RenderSettings() { delist(this); }
void RenderSettings::on_enable() { enlist(this); }
void RenderSettings::on_disable() { delist(this); }

// The first active entry in list order wins when a world has several. Null means there is none, so
// callers must be ready for it.
RenderSettings* RenderSettings::of(World& world) {
  for (RenderSettings* s : render_detail::enabled<RenderSettings>(world))
    if (s->is_active_and_enabled()) return s;
  return nullptr;
}

void RenderSettings::describe(TypeBuilder<RenderSettings>& t) {
  t.name("RenderSettings");
  t.field<&RenderSettings::sky_material>("sky_material", "material name; empty for a plain background");
  t.field<&RenderSettings::ambient_color>("ambient_color");
  t.field<&RenderSettings::fog>("fog");
  t.field<&RenderSettings::fog_color>("fog_color");
  t.field<&RenderSettings::fog_density>("fog_density", "per metre, exponential squared");
}

// --- particles -----------------------------------------------------------------------------------

namespace {

// Particles draw from their own generator: a purely visual effect must not shift the game's
// random sequence, or a seeded match would play differently with effects switched off.
float particle_random(uint32_t& state) {
  // Xorshift: zero would map to zero for ever, so the state must start non-zero, and these steps
  // never turn a non-zero state into zero. The largest states round up to 2^32 as floats, so the
  // result lies above 0 and can be exactly 1.
  state ^= state << 13;
  state ^= state >> 17;
  state ^= state << 5;
  return static_cast<float>(state) / 4294967296.0f;
}

// One state for all emitters in the process, returned by reference so that each draw advances it.
// What one emitter draws therefore shifts what the next one gets.
uint32_t& particle_state() {
  static uint32_t state = 0x9e3779b9u;
  return state;
}

Color mix(Color a, Color b, float t) {
  return {lerp(a.r, b.r, t), lerp(a.g, b.g, t), lerp(a.b, b.b, t), lerp(a.a, b.a, t)};
}

} // namespace

ParticleEmitter::~ParticleEmitter() { delist(this); }

void ParticleEmitter::on_enable() {
  enlist(this);
  if (play_on_enable) play();
}

// Unlike stop(), this removes the living particles at once. Emission does not resume on enabling
// unless play_on_enable is set or play() is called.
void ParticleEmitter::on_disable() {
  delist(this);
  playing_ = false;
  particles_.clear();
}

// Restarts the clock and the stream but keeps the particles still alive, so playing again adds a
// new burst to them. Forgetting the last origin matters for an emitter that moved while stopped:
// its first particles would otherwise be strewn along the way from the old place.
void ParticleEmitter::play() {
  playing_ = true;
  has_last_origin_ = false;
  played_ = 0;
  emit_debt_ = 0;
  emit(burst);
}

// Ends emission only; update() goes on moving and ageing the living particles until they expire.
void ParticleEmitter::stop() { playing_ = false; }

// Works whether or not the emitter is playing. Both ends are the same point, so the whole batch
// starts in one place: the object's position, or zero when particles live in object space.
void ParticleEmitter::emit(int count) {
  Vec3 here = world_space ? transform().position() : Vec3{};
  emit_from(count, here, here);
}

// Adds up to `count` particles along the way between the two points. Those beyond max_particles
// are dropped, not saved for later, and a count of zero or less adds none.
void ParticleEmitter::emit_from(int count, Vec3 from, Vec3 to) {
  uint32_t& rng = particle_state();
  Transform& t = transform();
  Quat turn = world_space ? t.rotation() : Quat{};
  float cone = clamp(cone_angle, 0, 180) * DEG_TO_RAD;
  for (int i = 0; i < count && static_cast<int>(particles_.size()) < max_particles; ++i) {
    // Uniform over the spherical cap of the cone around forward.
    float cos_min = std::cos(cone);
    // A slice of a sphere has an area proportional to its height, so an even draw of z gives even
    // directions, where an even draw of the angle would crowd the axis. With a 90 degree cone
    // cos_min is 0, and a draw of 0.5 gives z = 0.5, 60 degrees off forward.
    float z = lerp(1.0f, cos_min, particle_random(rng));
    // Rounding can leave 1 - z * z a hair below zero, which would make the root NaN.
    float ring = std::sqrt(std::max(0.0f, 1 - z * z));
    float phi = particle_random(rng) * 2 * PI;
    Vec3 dir = turn * Vec3{ring * std::cos(phi), ring * std::sin(phi), z};
    Particle p;
    // Counting from i + 1 puts the last particle on `to` and none on `from`, where the previous
    // batch ended. Four particles land at 1/4, 1/2, 3/4 and 1 of the way.
    p.position = lerp(from, to, static_cast<float>(i + 1) / static_cast<float>(count));
    // The draw is stretched to -1..1, so speed 10 with a spread of 0.2 gives 8 to 12. A spread
    // above 1 can send particles backwards.
    p.velocity = dir * (speed * (1 + speed_spread * (particle_random(rng) * 2 - 1)));
    // The lower bound keeps lifetime positive, because size_of and color_of divide by it.
    p.lifetime = std::max(0.01f, lifetime * (1 + lifetime_spread * (particle_random(rng) * 2 - 1)));
    particles_.push_back(p);
  }
}

// Living particles move first and new ones are added afterwards, so a new particle stays at its
// starting point with age 0 until the next update. With no time passing nothing changes.
void ParticleEmitter::update() {
  float dt = game_object().world().time().delta;
  if (dt <= 0) return;
  Vec3 pull{0, -gravity * dt, 0};
  // With drag 2 and a step of 0.1 s, 0.8 of the speed is kept. The bound at zero makes a long step
  // or strong drag stop a particle instead of reversing it.
  float keep = std::max(0.0f, 1 - drag * dt);
  for (Particle& p : particles_) {
    p.age += dt;
    p.velocity = (p.velocity + pull) * keep;
    p.position += p.velocity * dt;
  }
  // Expired particles go before emission, which frees their room under max_particles for this
  // frame's new ones.
  std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
  if (!playing_) return;
  played_ += dt;
  // The fraction of a particle is carried over, so the rate holds at any frame length. At rate 6
  // and steps of 0.25 s the debt is 1.5: one is emitted and 0.5 kept, then the debt is 2 and two
  // are emitted.
  emit_debt_ += rate * dt;
  int whole = static_cast<int>(emit_debt_);
  emit_debt_ -= static_cast<float>(whole);
  // Spread over the way the emitter came this frame: a tracer draws a streak, not dots.
  Vec3 here = world_space ? transform().position() : Vec3{};
  // Until something has been emitted since play() there is no earlier origin, so the first batch
  // starts at a single point.
  Vec3 from = world_space && has_last_origin_ ? last_origin_ : here;
  if (whole > 0) {
    emit_from(whole, from, here);
    // The origin moves on only in frames that emitted, so at a low rate the next particles cover
    // the whole way since the last ones.
    last_origin_ = here;
    has_last_origin_ = true;
  }
  // Tested after emitting, so the frame that crosses the end still emits in full: with duration 1
  // and steps of 0.4 s, the frames at 0.4, 0.8 and 1.2 all do.
  if (duration > 0 && played_ >= duration) playing_ = false;
}

// Goes by the share of its own lifetime a particle has used, so short-lived ones shrink or grow
// faster. From 2 to 0 metres, age 1 of 4 seconds gives 1.5.
float ParticleEmitter::size_of(const Particle& p) const {
  return lerp(start_size, end_size, clamp01(p.age / p.lifetime));
}

// Uses the same share of life as size_of, so colour and size reach their end values together.
Color ParticleEmitter::color_of(const Particle& p) const {
  return mix(start_color, end_color, clamp01(p.age / p.lifetime));
}

void ParticleEmitter::describe(TypeBuilder<ParticleEmitter>& t) {
  t.name("ParticleEmitter");
  t.field<&ParticleEmitter::burst>("burst", "particles at the start of each play", FieldRange{0, MAX_PARTICLES});
  t.field<&ParticleEmitter::rate>("rate", "particles per second", FieldRange{0, 100000});
  t.field<&ParticleEmitter::duration>("duration", "seconds per play; 0 loops");
  t.field<&ParticleEmitter::play_on_enable>("play_on_enable");
  t.field<&ParticleEmitter::lifetime>("lifetime", "seconds");
  t.field<&ParticleEmitter::lifetime_spread>("lifetime_spread", "fraction, either way");
  t.field<&ParticleEmitter::speed>("speed", "metres per second");
  t.field<&ParticleEmitter::speed_spread>("speed_spread", "fraction, either way");
  t.field<&ParticleEmitter::cone_angle>("cone_angle", "degrees from forward, 0 to 180");
  t.field<&ParticleEmitter::gravity>("gravity", "metres per second squared, down");
  t.field<&ParticleEmitter::drag>("drag", "fraction of speed lost per second");
  t.field<&ParticleEmitter::start_size>("start_size", "metres");
  t.field<&ParticleEmitter::end_size>("end_size", "metres");
  t.field<&ParticleEmitter::start_color>("start_color");
  t.field<&ParticleEmitter::end_color>("end_color");
  t.field<&ParticleEmitter::additive>("additive", "glow instead of cover");
  t.field<&ParticleEmitter::world_space>("world_space");
  t.field<&ParticleEmitter::max_particles>("max_particles", "particles alive at once", FieldRange{0, MAX_PARTICLES});
  t.message<&ParticleEmitter::play>("play");
  t.message<&ParticleEmitter::stop>("stop");
  t.message<&ParticleEmitter::emit>("emit");
}

// --- destroy after --------------------------------------------------------------------------------

void DestroyAfter::on_create() { game_object().world().destroy(game_object(), std::max(seconds, 0.0f)); }

// `seconds` is read once, in on_create, so changing it later does not move the destruction. A
// negative value counts as 0.
void DestroyAfter::describe(TypeBuilder<DestroyAfter>& t) {
  t.name("DestroyAfter");
  t.field<&DestroyAfter::seconds>("seconds", "game seconds after creation");
}

// Includes the camera types, so this one call registers them together with the components
// described above. A new component in this file needs its own add line here.
void register_render_types() {
  register_camera_types();
  types().add<MeshRenderer>();
  types().add<Light>();
  types().add<FarTerrain>();
  types().add<RenderSettings>();
  types().add<ParticleEmitter>();
  types().add<DestroyAfter>();
}

} // namespace engine
