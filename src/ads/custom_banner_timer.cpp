/*
 * Rotates the in-house banner through its slots and lets menu panels switch it on or off. Showing
 * always restarts a single endless routine that draws a slot, fills in picture and name, and
 * waits; closing stops that routine before hiding the strip. Requests arrive from the ad manager's
 * events, from panels and from the component's own start-up, and all end in the same two methods.
 * The slot drawn last is kept in a member, which is how a tap finds the matching store link.
 */
#include "ads/custom_banner_timer.h"

#include "ads/Advertisements.h"
#include "common/names.h"
#include "engine/device/device.h"

namespace ads {

// Any kind of connection counts. This tells only that a network is there, not that a server
// answers.
bool is_online() { return engine::internet_reachability() != engine::InternetReachability::NotReachable; }

void debug_error(const std::string& text) {
  if (engine::is_debug_build()) engine::log_error(text);
}

// The tag is set in code so that panels without an assigned banner can find this object by it.
void custom_banner_timer::on_create() {
  game_object().set_tag(common::tags::CUSTOM_BANNER_TIMER);
  on_btn_banner();
}

void custom_banner_timer::on_enable() {
  server_script = Get_Data_From_Server::find(game_object().world());
  // Drops earlier subscriptions first, so that each event calls this banner once.
  unsubscribe();
  // The events are static and do not belong to this object, so the handlers hold a handle and do
  // nothing once the banner is gone.
  engine::Ref<custom_banner_timer> self(this);
  show_id_ = Advertisements::On_Show_Custom_Banner.subscribe([self] {
    if (custom_banner_timer* banner = self.get()) banner->on_btn_banner();
  });
  hide_id_ = Advertisements::On_Hide_Custom_Banner.subscribe([self] {
    if (custom_banner_timer* banner = self.get()) banner->close_btn_banner();
  });
  on_btn_banner();
}

void custom_banner_timer::on_start() {
  if (!is_online()) {
    stop_all_routines();
    disable_all();
    return;
  }
  server_script = Get_Data_From_Server::find(game_object().world());
  // Gives every sprite slot a matching picture slot before the client fills them in.
  downloaded_images.resize(game_images.size());
  if (server_script) server_script->hand_over_native(downloaded_images, games_links, game_names);
}

void custom_banner_timer::on_disable() { unsubscribe(); }

void custom_banner_timer::on_destroy() { unsubscribe(); }

// An id of 0 means not subscribed. Resetting both lets destruction follow deactivation without
// unsubscribing the same id twice.
void custom_banner_timer::unsubscribe() {
  if (show_id_) Advertisements::On_Show_Custom_Banner.unsubscribe(show_id_);
  if (hide_id_) Advertisements::On_Hide_Custom_Banner.unsubscribe(hide_id_);
  show_id_ = hide_id_ = 0;
}

// Stops the running rotation before starting another. Creation, activation, events and panels all
// come through here, and without the stop each call would add one more loop changing the strip.
void custom_banner_timer::on_btn_banner() {
  stop_all_routines();
  if (!is_online()) {
    disable_all();
    return;
  }
  rand = game_object().world().random().range(1, 6);
  start_routine(rotate());
}

// Activates the strip on every round, so hiding it from outside lasts 3 seconds at most unless the
// routine is stopped too.
engine::Routine custom_banner_timer::rotate() {
  for (;;) {
    if (banner_obj) {
      banner_obj->set_active(true);
      // The upper end is exclusive: slots 1 to 5 are drawn, and slot 0 is never shown.
      rand = game_object().world().random().range(1, 6);
      show_slot();
    } else {
      debug_error("Banner obj not assigned");
    }
    co_await engine::seconds(3);
  }
}

// Arrays of 6 cover every draw; with 5 entries a draw of 5 is refused and the strip keeps its
// previous content.
void custom_banner_timer::show_slot() {
  if (rand >= static_cast<int>(game_images.size()) || rand >= static_cast<int>(game_names.size())) {
    debug_error("custom_banner_timer on " + game_object().name() + " has no slot " + std::to_string(rand));
    return;
  }
  // The rotation starts on creation, before the first-frame set-up has sized this list, so it is
  // sized here before it is indexed.
  downloaded_images.resize(game_images.size());
  if (icon) show_picture(*icon.get(), game_images[rand], downloaded_images[rand]);
  if (game_name) game_name->text = game_names[rand];
}

void custom_banner_timer::close_btn_banner() {
  stop_all_routines();
  disable_all();
}

// Hides the strip but leaves the rotation running; to keep it hidden, stop the routines first, as
// closing does.
void custom_banner_timer::disable_all() {
  if (banner_obj) banner_obj->set_active(false);
  else debug_error("Banner obj not assigned");
}

// Links may be fewer than pictures; a slot without one ignores the tap.
void custom_banner_timer::open_link() {
  if (rand >= 0 && rand < static_cast<int>(games_links.size())) open_store_link(games_links[rand]);
}

void custom_banner_timer::describe(engine::TypeBuilder<custom_banner_timer>& t) {
  t.name("custom_banner_timer");
  t.field<&custom_banner_timer::banner_obj>("banner_obj", "the strip shown and hidden");
  t.field<&custom_banner_timer::icon>("icon", "object with an Image and a RawImage");
  t.field<&custom_banner_timer::game_name>("game_name");
  t.field<&custom_banner_timer::game_images>("game_images", "sprite names, slots 1 to 5 shown");
  t.field<&custom_banner_timer::game_names>("game_names", "slots 1 to 5 shown");
  t.field<&custom_banner_timer::games_links>("games_links", "store links, slots 1 to 5");
  t.message<&custom_banner_timer::on_btn_banner>("on_btn_banner");
  t.message<&custom_banner_timer::close_btn_banner>("close_btn_banner");
  t.message<&custom_banner_timer::open_link>("open_link");
  t.message<&custom_banner_timer::disable_all>("disable_all");
}

void BannerHandlerScript::on_enable() {
  // Searches only when the scene assigned no banner. A banner found by tag is kept, so later
  // activations skip the search while it exists.
  if (!banner_script) {
    // An error for whoever builds the scene, plain information for players.
    const auto report = [](const std::string& line) {
      engine::is_debug_build() ? engine::log_error(line) : engine::log_info(line);
    };
    report("Banner Script has not been assigned to " + game_object().name() + ", trying to get it from tag");
    engine::GameObject* holder = game_object().world().find_with_tag(common::tags::CUSTOM_BANNER_TIMER);
    if (!holder) {
      report("Could not find custom_banner_timer tag on any gameobject");
      return;
    }
    banner_script = holder->get_component<custom_banner_timer>();
    if (!banner_script) {
      report("Could not find custom_banner_timer script on it's gameobject");
      return;
    }
  }
  SendBannerCall();
}

// Offline, the banner is left alone: neither showing nor hiding is passed on.
void BannerHandlerScript::SendBannerCall() {
  if (!is_online() || !banner_script) return;
  if (hideOnThisPanel) banner_script->close_btn_banner();
  else banner_script->on_btn_banner();
}

void BannerHandlerScript::describe(engine::TypeBuilder<BannerHandlerScript>& t) {
  t.name("BannerHandlerScript");
  t.field<&BannerHandlerScript::hideOnThisPanel>("hideOnThisPanel", "this panel hides the in-house banner");
  t.field<&BannerHandlerScript::banner_script>("banner_script", "looked up by tag when empty");
  t.message<&BannerHandlerScript::SendBannerCall>("SendBannerCall");
}

} // namespace ads
