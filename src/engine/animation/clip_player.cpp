/*
 * Plays keyframed clips on an object and its children, blending them by weight within layers and
 * layering the results over each part's rest pose. Loading makes one track per clip; play,
 * cross_fade and the stop calls just change track state, and the next advance moves times and
 * weights, poses the parts and retires faded tracks. Tracks meet in channels, one per animated
 * property of a part, where their weighted values are summed. Time comes from late_update, or from
 * an Animator once one has claimed the player.
 */
#include <algorithm>
#include <cmath>
#include <set>

#include "engine/animation/anim_data.h"
#include "engine/animation/animation.h"

namespace engine {

struct ClipPlayer::Playback {
  // One per clip of the file: the clip's own pace, time and weight, like a track on a mixer.
  struct Track {
    // Points into the clip set, which `set` below keeps alive; use() replaces the set and the
    // tracks together.
    const anim::Clip* clip = nullptr;
    float time = 0; // seconds since the clip started, not wrapped
    float speed = 1;
    // Starts as the clip's own setting and can be changed per player without touching the shared
    // clip.
    bool loop = false;
    float weight = 0;
    float target = 0;
    float fade_rate = 0; // weight per second; 0 jumps to the target
    // Whether the track takes part in advance() and pose(). A clip that has run to its end stays
    // enabled and holds its last pose until it is faded or stopped.
    bool enabled = false;
    int layer = 0;
    std::vector<int> channels; // per curve, or -1 when its part is missing
    bool bound = false;
  };
  // One per animated property of one part, shared by every clip that moves it.
  struct Channel {
    ObjectRef part;
    anim::Property property;
    Vec3 rest_vector, out_vector, sum_vector;
    Quat rest_turn, out_turn, sum_turn;
    float sum_weight = 0;
    bool touched = false;
  };

  std::shared_ptr<const anim::ClipSet> set;
  bool loaded = false; // the clips field was read (or text was given)
  std::vector<Track> tracks;
  std::vector<Channel> channels;
  float layer_weights[MAX_LAYERS] = {1, 1, 1, 1};
  std::set<std::string, std::less<>> reported; // missing clips and parts, logged once each

  // Drops all tracks and channels, so playback ends and nothing is bound any more. A null set
  // counts as loaded too, which stops playback() from reading the file again.
  void use(std::shared_ptr<const anim::ClipSet> clips) {
    set = std::move(clips);
    loaded = true;
    tracks.clear();
    channels.clear();
    if (!set) return;
    for (const anim::Clip& c : set->clips) {
      Track t;
      t.clip = &c;
      t.loop = c.loop;
      tracks.push_back(std::move(t));
    }
  }

  // Null when no clip has the name. With duplicate names the first in the set wins.
  Track* find(std::string_view clip) {
    for (auto& t : tracks)
      if (t.clip->name == clip) return &t;
    return nullptr;
  }

  // Looping clips do not finish, however long they have run.
  static bool finished(const Track& t) { return !t.loop && t.time >= t.clip->length; }

  // The time at which to sample the curves. At 2.5 seconds a looping clip of length 1 is sampled
  // at 0.5, one that does not loop at 1. A length of 0 returns early because fmod by zero is not a
  // number.
  static float wrapped(const Track& t) {
    float length = t.clip->length;
    if (length <= 0) return 0;
    if (!t.loop) return std::min(t.time, length);
    return std::fmod(t.time, length);
  }

  // Finds or makes the channel for one property of one part. Clips that move the same property
  // must share it, or their weights could not be summed and the last one would win.
  int channel_for(GameObject& part, anim::Property property) {
    for (size_t i = 0; i < channels.size(); ++i)
      if (channels[i].part.get() == &part && channels[i].property == property) return static_cast<int>(i);
    Channel c;
    c.part = &part;
    c.property = property;
    // The rest pose is what the part has at this moment and is not read again, so moving the part
    // later does not change where its clips return to.
    const Transform& t = part.transform();
    c.rest_vector = property == anim::Property::Scale ? t.local_scale() : t.local_position();
    c.rest_turn = t.local_rotation();
    channels.push_back(c);
    return static_cast<int>(channels.size() - 1);
  }

  // Resolves the curve paths once per track. An empty path means the owner itself; a missing part
  // gets -1, which keeps `channels` in step with the clip's curves.
  void bind(Track& t, GameObject& owner) {
    t.bound = true;
    t.channels.clear();
    for (const anim::Curve& curve : t.clip->curves) {
      GameObject* part = curve.path.empty() ? &owner : owner.transform().find(curve.path);
      if (!part) {
        std::string key = t.clip->name + "/" + curve.path;
        if (reported.insert(key).second)
          log_warning("ClipPlayer on \"" + owner.name() + "\": clip \"" + t.clip->name + "\" moves \"" + curve.path +
                      "\", which the object does not have");
        t.channels.push_back(-1);
        continue;
      }
      t.channels.push_back(channel_for(*part, curve.property));
    }
  }

  // Works upwards from layer 0, each layer blending its result over that of the layers below, and
  // writes to the transforms once at the end.
  void pose(GameObject& owner) {
    for (Channel& c : channels) {
      c.out_vector = c.rest_vector;
      c.out_turn = c.rest_turn;
      c.touched = false;
    }
    for (int layer = 0; layer < MAX_LAYERS; ++layer) {
      bool any = false;
      for (Track& t : tracks) {
        // A clip that has just faded out still poses this frame, at weight 0: the parts it
        // moved come back to rest instead of stopping a hair short of it.
        if (!t.enabled || t.layer != layer) continue;
        if (!t.bound) bind(t, owner);
        if (!any) {
          for (Channel& c : channels) {
            c.sum_weight = 0;
            c.sum_vector = {};
            // All zero and not the identity, which would be summed in as a turn of its own.
            c.sum_turn = {0, 0, 0, 0};
          }
          any = true;
        }
        float at = wrapped(t);
        for (size_t i = 0; i < t.clip->curves.size(); ++i) {
          if (t.channels[i] < 0) continue;
          Channel& c = channels[static_cast<size_t>(t.channels[i])];
          const anim::Curve& curve = t.clip->curves[i];
          // Set even at weight 0, so the part is still written this frame.
          c.touched = true;
          c.sum_weight += t.weight;
          if (curve.property == anim::Property::Rotation) {
            Quat q = curve.turn_at(at);
            // Opposite quaternions are one rotation; keep them on one side so they add up.
            float side = c.sum_turn.x * q.x + c.sum_turn.y * q.y + c.sum_turn.z * q.z + c.sum_turn.w * q.w;
            float w = side < 0 ? -t.weight : t.weight;
            c.sum_turn = {c.sum_turn.x + q.x * w, c.sum_turn.y + q.y * w, c.sum_turn.z + q.z * w, c.sum_turn.w + q.w * w};
          } else {
            c.sum_vector += curve.vector_at(at) * t.weight;
          }
        }
      }
      if (!any) continue;
      float layer_weight = layer == 0 ? 1 : layer_weights[layer];
      for (Channel& c : channels) {
        if (c.sum_weight <= 0) continue;
        // Dividing by the sum gives the clips' average, and the mix says how far to go there. One
        // clip at weight 0.4 holding 10 over a rest of 0 sums to 4, averages to 10 and lands at 4.
        // Weights that sum above 1 count as 1, so a blend does not overshoot.
        float mix = std::min(c.sum_weight, 1.0f) * layer_weight;
        if (c.property == anim::Property::Rotation) c.out_turn = slerp(c.out_turn, c.sum_turn.normalized(), mix);
        else c.out_vector = lerp(c.out_vector, c.sum_vector / c.sum_weight, mix);
      }
    }
    for (Channel& c : channels) {
      // Parts that no enabled clip moves are left alone, so other code can place them.
      if (!c.touched) continue;
      GameObject* part = c.part.get();
      if (!part) continue;
      Transform& t = part->transform();
      switch (c.property) {
      case anim::Property::Position: t.set_local_position(c.out_vector); break;
      case anim::Property::Rotation: t.set_local_rotation(c.out_turn); break;
      case anim::Property::Scale: t.set_local_scale(c.out_vector); break;
      }
    }
  }

  // Moves times and weights first, then poses. A fade of 0.25 seconds has rate 4, so a step of 0.1
  // changes the weight by 0.4, stopping at the target.
  void advance(float dt, GameObject& owner) {
    bool any = false;
    for (Track& t : tracks) {
      if (!t.enabled) continue;
      any = true;
      t.time += dt * t.speed;
      if (t.fade_rate <= 0) t.weight = t.target;
      else if (t.weight < t.target) t.weight = std::min(t.target, t.weight + t.fade_rate * dt);
      else t.weight = std::max(t.target, t.weight - t.fade_rate * dt);
    }
    if (!any) return;
    pose(owner);
    // Comes after pose(), which skips disabled tracks; a track retired earlier would miss its last
    // write at weight 0.
    for (Track& t : tracks)
      if (t.weight <= 0 && t.target <= 0) t.enabled = false;
  }
};

ClipPlayer::ClipPlayer() = default;
ClipPlayer::~ClipPlayer() = default;

// Created on first use, also from const queries. The named clip set is read once, unless text or a
// set was given before.
ClipPlayer::Playback& ClipPlayer::playback() const {
  if (!playback_) playback_ = std::make_unique<Playback>();
  Playback& p = *playback_;
  if (!p.loaded && !clips.empty()) p.use(anim::load_clips(game_object().world().content_dir(), clips));
  return p;
}

// Returns false when the text yields no set; the earlier clips are gone in that case too.
bool ClipPlayer::load_clips_text(std::string_view json, std::string_view origin) {
  playback().use(anim::parse_clips(json, origin));
  return playback_->set != nullptr;
}

void ClipPlayer::use_clips(std::shared_ptr<const anim::ClipSet> set) { playback().use(std::move(set)); }

bool ClipPlayer::play(std::string_view clip, int layer) { return cross_fade(clip, 0, layer); }

// Fades the other clips of the layer out while this one fades in; zero or negative seconds switch
// at once. False means there is no such clip, and nothing has changed then.
bool ClipPlayer::cross_fade(std::string_view clip, float seconds, int layer) {
  Playback& p = playback();
  Playback::Track* track = p.find(clip);
  if (!track) {
    if (p.reported.insert(std::string(clip)).second)
      log_warning("ClipPlayer on \"" + game_object().name() + "\": there is no clip \"" + std::string(clip) + "\"");
    return false;
  }
  if (layer < 0 || layer >= MAX_LAYERS) {
    log_warning("ClipPlayer on \"" + game_object().name() + "\": layer " + std::to_string(layer) +
                " is not 0.." + std::to_string(MAX_LAYERS - 1) + "; playing on layer 0");
    layer = 0;
  }
  bool fade = seconds > 0;
  for (auto& t : p.tracks) {
    // Clips on other layers play on, since layers are independent.
    if (&t == track || !t.enabled || t.layer != layer) continue;
    // Without a fade the others drop out at once; they pose their parts back to rest as they go.
    t.target = 0;
    // The rate is for a full fade from 1 to 0, so a clip that stands at 0.5 is gone in half the
    // time.
    t.fade_rate = fade ? 1.0f / seconds : 0;
    if (!fade) t.weight = 0;
  }
  // A clip fading in while it still plays goes on from where it is; anything else starts over.
  if (!fade || !track->enabled || Playback::finished(*track)) {
    track->time = 0;
    track->weight = fade ? 0 : 1;
  }
  track->enabled = true;
  // A track is on one layer at a time: playing the clip on another layer moves it there.
  track->layer = layer;
  track->target = 1;
  track->fade_rate = fade ? 1.0f / seconds : 0;
  return true;
}

// Disables at once without a last pose, so parts stay where they are unless another clip moves
// them. Fading out a layer returns them to rest.
void ClipPlayer::stop() {
  for (auto& t : playback().tracks) {
    t.enabled = false;
    t.weight = t.target = 0;
  }
}

// With no seconds the rate is 0, and the next advance() jumps to weight 0, poses the parts at rest
// and retires the tracks.
void ClipPlayer::fade_out_layer(int layer, float seconds) {
  for (auto& t : playback().tracks) {
    if (!t.enabled || t.layer != layer) continue;
    t.target = 0;
    t.fade_rate = seconds > 0 ? 1.0f / seconds : 0;
  }
}

void ClipPlayer::stop(std::string_view clip) {
  if (auto* t = playback().find(clip)) {
    t->enabled = false;
    t->weight = t->target = 0;
  }
}

// A clip that is fading out, or one holding its last pose after its end, does not count as playing
// although its track is still enabled.
bool ClipPlayer::is_playing(std::string_view clip) const {
  const auto* t = playback().find(clip);
  return t && t->enabled && t->target > 0 && !Playback::finished(*t);
}

bool ClipPlayer::is_playing() const {
  for (const auto& t : playback().tracks)
    if (t.enabled && t.target > 0 && !Playback::finished(t)) return true;
  return false;
}

bool ClipPlayer::has_clip(std::string_view clip) const { return playback().find(clip) != nullptr; }

float ClipPlayer::clip_length(std::string_view clip) const {
  const auto* t = playback().find(clip);
  return t ? t->clip->length : 0;
}

// Held at 0 or above, so a clip can stand still but not run backwards.
void ClipPlayer::set_speed(std::string_view clip, float value) {
  if (auto* t = playback().find(clip)) t->speed = std::max(0.0f, value);
}

float ClipPlayer::speed(std::string_view clip) const {
  const auto* t = playback().find(clip);
  return t ? t->speed : 0;
}

// Track time is not wrapped, so a clip of length 1 at 2.5 seconds counts as finished the moment
// looping is turned off.
void ClipPlayer::set_loop(std::string_view clip, bool loop) {
  if (auto* t = playback().find(clip)) t->loop = loop;
}

// Counts runs, so a looping clip goes past 1. A missing or zero-length clip gives 0.
float ClipPlayer::normalized_time(std::string_view clip) const {
  const auto* t = playback().find(clip);
  return t && t->clip->length > 0 ? t->time / t->clip->length : 0;
}

void ClipPlayer::set_normalized_time(std::string_view clip, float normalized_time) {
  if (auto* t = playback().find(clip)) t->time = std::max(0.0f, normalized_time) * t->clip->length;
}

float ClipPlayer::weight(std::string_view clip) const {
  const auto* t = playback().find(clip);
  return t && t->enabled ? t->weight : 0;
}

// Weights are held to 0..1. The one stored for layer 0 does not affect the pose.
void ClipPlayer::set_layer_weight(int layer, float weight) {
  if (layer < 0 || layer >= MAX_LAYERS) {
    log_warning("ClipPlayer on \"" + game_object().name() + "\": there is no layer " + std::to_string(layer));
    return;
  }
  playback().layer_weights[layer] = clamp01(weight);
}

void ClipPlayer::advance(float dt) { playback().advance(std::max(dt, 0.0f), game_object()); }

void ClipPlayer::on_start() {
  if (!play_on_start.empty()) play(play_on_start);
}

void ClipPlayer::late_update() {
  // An Animator calls advance() itself.
  if (driven_) return;
  const Time& t = game_object().world().time();
  advance(unscaled_time ? t.unscaled_delta : t.delta);
}

void ClipPlayer::describe(TypeBuilder<ClipPlayer>& t) {
  t.name("ClipPlayer");
  t.field<&ClipPlayer::clips>("clips", "name of content/animation/<name>.json");
  t.field<&ClipPlayer::play_on_start>("play_on_start", "clip played on the first frame, or empty");
  t.field<&ClipPlayer::unscaled_time>("unscaled_time", "advance in real time, also while paused");
}

} // namespace engine
