/*
 * A projectile waits here for a contact or for its timer, then acts: it hurts what it touched, or
 * everything within a radius, and removes itself. Contact and timer both lead to Active, and two
 * flags keep a repeated call from repeating the blast. Hit points go down through ApplyDamage,
 * which plays a sound and, once they run out, leaves a wreck and destroys the target. The two
 * blast components do their work once, in on_start, pushing bodies or throwing pieces. Targets and
 * blasts share play_clip_at for their sounds.
 */
#include "player/Damage.h"

#include <algorithm>

#include "common/names.h"
#include "engine/physics/physics.h"
#include "player/effect_copy.h"
#include "player/game_data.h"
#include "player/names.h"

namespace player {

namespace {
constexpr float CLIP_SOURCE_SLACK = 0.5f; // seconds a sound's own source outlives its clip
constexpr const char* PARENT_NAME = "parent";
} // namespace

bool weapon_sounds_on() { return GameManager1::sound_volume > 0; }

void play_clip_at(engine::World& world, const std::vector<engine::AudioClip>& clips, engine::Vec3 where) {
  if (clips.empty()) return;
  // The integer range leaves out its upper end, so the list size is a valid bound: three clips
  // give index 0, 1 or 2.
  const engine::AudioClip clip = clips[static_cast<size_t>(engine::random().range(0, static_cast<int>(clips.size())))];
  // Drawing an empty entry means silence for this call; no other clip is tried.
  if (!clip) return;
  // The source gets an object of its own, so the sound goes on when the caller is destroyed right
  // afterwards, as a target is by its last hit.
  engine::GameObject& holder = world.create_object("one_shot_sound");
  holder.transform().set_position(where);
  holder.add_component<engine::AudioSource>()->play_one_shot(clip);
  // A clip of 1.2 seconds keeps its holder for 1.7.
  world.destroy(holder, clip.length() + CLIP_SOURCE_SLACK);
}

// --- the projectile --------------------------------------------------------------------------------

void Damage::on_start() {
  if (engine::GameObject* owner = Owner.get(); owner && owner->get_component<engine::Collider>()) timetemp = engine::time().time;
}

void Damage::update() {
  // The timer matters only while contact does not make the projectile act. With timetemp 10 and
  // TimeActive 2, the first update at 12 seconds or later sets it off.
  if (!HitedActive && engine::time().time >= timetemp + TimeActive) Active();
}

void Damage::Active() {
  if (acted_) return; // it goes once, however many things it touched in its last step
  // Set before the blast, so a call that arrives while damage is being dealt returns at the check
  // above.
  acted_ = true;
  if (Explosive) {
    ExplosionDamage();
    show_explosion(); // a blast nobody sees reads as a dud
  }
  game_object().world().destroy(game_object());
}

void Damage::ExplosionDamage() {
  const engine::Vec3 here = transform().position();
  // Each thing is hurt and pushed once, however many of its colliders the blast reaches.
  std::vector<engine::GameObject*> hurt;
  // Bodies are tracked apart from objects because colliders on several objects can lead to the
  // same body.
  std::vector<engine::Rigidbody*> pushed;
  for (engine::Collider* collider : engine::overlap_sphere(game_object().world(), here, ExplosionRadius, engine::ALL_LAYERS)) {
    engine::GameObject& object = collider->game_object();
    // Hit points are looked for on the collider's own object; its parents are not searched.
    if (auto* target = object.get_component<DamageManager>(); target && std::find(hurt.begin(), hurt.end(), &object) == hurt.end()) {
      hurt.push_back(&object);
      // The qualifier is needed: inside this class plain Damage names the class, not the inherited
      // number.
      target->ApplyDamage(DamageBase::Damage);
    }
    if (engine::Rigidbody* body = collider->attached_rigidbody(); body && std::find(pushed.begin(), pushed.end(), body) == pushed.end()) {
      pushed.push_back(body);
      body->add_explosion_force(ExplosionForce, here, ExplosionRadius, EXPLOSION_UPWARDS);
    }
  }
}

void Damage::on_collision_enter(const engine::Collision& collision) {
  engine::GameObject* other = collision.other.get();
  if (!other) return;
  // Particles and things with the projectile's own tag do not set it off, though the checks
  // further down still run for them.
  if (HitedActive && !other->compare_tag(common::tags::PARTICLE) && other->tag() != game_object().tag()) {
    // An explosive deals nothing here because its blast reaches the touched target too; with
    // Damage 20 a direct hit would otherwise cost 40.
    if (!Explosive)
      if (auto* target = other->get_component<DamageManager>()) target->ApplyDamage(DamageBase::Damage);
    // This does not end the handler: the checks below still run for the same contact.
    Active();
  }
  if (other->compare_tag(common::tags::ENEMY)) other->send_message(common::messages::EXPLODE, {}, engine::Receiver::Required);
  if (other->compare_tag(common::tags::WALL) || other->compare_tag(common::tags::BLOCKER)) should_show_effect = true;
  // Ends the projectile even when HitedActive is off; after the call above it does nothing more.
  if (other->compare_tag(common::tags::BUILDING_BLOCKER)) Active();
  // Strictly above: 80 alerts nobody, 81 alerts every soldier.
  if (DamageBase::Damage > HEAVY)
    for (engine::GameObject* soldier : game_object().world().find_all_with_tag(common::tags::ENEMY_SOLDIER))
      soldier->send_message(common::messages::EXPLODE, transform().position());
}

void Damage::show_explosion() {
  // The blast can be asked for by message before Active runs; Active's own request then stops
  // here.
  if (!Effect || shown_) return;
  shown_ = true;
  leave_effect(game_object().world(), Effect, transform().position(), transform().rotation(), EFFECT_SECONDS);
}

// --- simple targets --------------------------------------------------------------------------------

void DamageManager::on_start() { parent = game_object().world().find(PARENT_NAME); }

void DamageManager::ApplyDamage(int damage) {
  // A target that starts with negative HP takes no damage, while one at 0 still falls to its next
  // hit.
  if (HP < 0 || dead_) return;
  play_clip_at(game_object().world(), HitSound, transform().position()); // a hit is heard whatever the volume rule says
  HP -= damage;
  // From 100 HP, hits of 20 leave 80, 60, 40, 20 and 0, so the fifth one kills.
  if (HP < 1) Dead();
}

void DamageManager::Dead() {
  if (dead_) return;
  dead_ = true;
  engine::World& world = game_object().world();
  // The wreck takes its place and rotation from the target, so it is made before the target is
  // destroyed.
  if (Effect) world.instantiate(Effect, transform().position(), transform().rotation(), parent.get());
  world.destroy(game_object());
}

// --- blasts ----------------------------------------------------------------------------------------

void Explosion::on_start() {
  const engine::Vec3 here = transform().position();
  std::vector<engine::Rigidbody*> pushed;
  for (engine::Collider* collider : engine::overlap_sphere(game_object().world(), here, static_cast<float>(Radius), engine::ALL_LAYERS))
    if (engine::Rigidbody* body = collider->attached_rigidbody(); body && std::find(pushed.begin(), pushed.end(), body) == pushed.end()) {
      // A body with three colliders in range gets one push, not three.
      pushed.push_back(body);
      body->add_explosion_force(static_cast<float>(Force), here, static_cast<float>(Radius), UPWARDS);
    }
  play_clip_at(game_object().world(), Sounds, here);
}

void ExplosionObject::on_start() {
  const engine::Vec3 here = transform().position();
  // Comes before the Prefab check, so a blast without pieces is still heard.
  if (weapon_sounds_on()) play_clip_at(game_object().world(), Sounds, here);
  if (!Prefab) return;
  engine::World& world = game_object().world();
  engine::Random& r = engine::random();
  for (int i = 0; i < Num; ++i) {
    // Whole steps, divided by ten below: sideways from -1 to 0.9 units, upwards from -1 to 1.9, so
    // pieces start more above the centre than below.
    const engine::Vec3 offset{static_cast<float>(r.range(-10, 10)), static_cast<float>(r.range(-10, 20)),
                              static_cast<float>(r.range(-10, 10))};
    engine::GameObject* piece = world.instantiate(Prefab, here + offset / 10, transform().rotation());
    if (!piece) continue;
    world.destroy(*piece, LifeTimeObject);
    // The upper end is left out again: Scale 20 gives 1 to 19. A Scale of 1 or less would leave no
    // proper range and is used as it is.
    const int scale = RandomScale && Scale > 1 ? r.range(1, Scale) : Scale;
    // At zero or below, the piece keeps the size its template has.
    if (scale > 0) piece->transform().set_local_scale(engine::Vec3::one() * static_cast<float>(scale));
    if (auto* body = piece->get_component<engine::Rigidbody>())
      body->add_force({r.range(-Force.x, Force.x), r.range(-Force.y, Force.y), r.range(-Force.z, Force.z)});
  }
}

// --- registration ----------------------------------------------------------------------------------

void DamageBase::describe(engine::TypeBuilder<DamageBase>& t) {
  t.name("DamageBase");
  t.field<&DamageBase::Effect>("Effect", "template of the blast shown");
  t.field<&DamageBase::Owner>("Owner", "who fired");
  t.field<&DamageBase::Damage>("Damage", "hit points taken; above 80 every soldier is told to explode");
  t.field<&DamageBase::TargetTag>("TargetTag", "tags of what it is meant for");
}

void Damage::describe(engine::TypeBuilder<Damage>& t) {
  t.name("Damage");
  // The fields shared with the base are described there, not repeated here.
  t.base<DamageBase>();
  t.field<&Damage::Explosive>("Explosive", "hurts everything within its radius");
  t.field<&Damage::ExplosionRadius>("ExplosionRadius", "units");
  t.field<&Damage::ExplosionForce>("ExplosionForce", "newtons");
  t.field<&Damage::HitedActive>("HitedActive", "contact makes it act");
  t.field<&Damage::TimeActive>("TimeActive", "seconds until it acts by itself");
  t.field<&Damage::is_rocket>("is_rocket", "no reader");
  t.message<&Damage::Active>(common::messages::ACTIVE);
  t.message<&Damage::show_explosion>(common::messages::SHOW_EXPLOSION);
}

// The parent field is not described, since on_start finds it by name and overwrites it.
void DamageManager::describe(engine::TypeBuilder<DamageManager>& t) {
  t.name("DamageManager");
  t.field<&DamageManager::HitSound>("HitSound", "clip names, one at random per hit");
  t.field<&DamageManager::Effect>("Effect", "wreck or blast left behind");
  t.field<&DamageManager::HP>("HP", "hit points");
  t.message<&DamageManager::ApplyDamage>(messages::APPLY_DAMAGE);
}

void Explosion::describe(engine::TypeBuilder<Explosion>& t) {
  t.name("Explosion");
  t.field<&Explosion::Force>("Force", "newtons");
  t.field<&Explosion::Radius>("Radius", "units");
  t.field<&Explosion::Sounds>("Sounds", "clip names, one at random");
}

void ExplosionObject::describe(engine::TypeBuilder<ExplosionObject>& t) {
  t.name("ExplosionObject");
  t.field<&ExplosionObject::Force>("Force", "newtons either way per axis");
  t.field<&ExplosionObject::Prefab>("Prefab", "a piece");
  // Starts at 0, so no pieces are thrown until it is set.
  t.field<&ExplosionObject::Num>("Num", "pieces");
  t.field<&ExplosionObject::Scale>("Scale", "uniform scale of a piece");
  t.field<&ExplosionObject::Sounds>("Sounds", "clip names, one at random");
  t.field<&ExplosionObject::LifeTimeObject>("LifeTimeObject", "seconds a piece lasts");
  t.field<&ExplosionObject::RandomScale>("RandomScale", "a random scale below Scale");
}

} // namespace player
