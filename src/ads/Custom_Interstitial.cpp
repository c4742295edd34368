/*
 * Puts a full-screen promotion up when the ad manager raises its custom interstitial event. The
 * view subscribes while enabled; each event picks a slot from the client's count of stored
 * pictures, copies that slot's picture and link into the view's own arrays and shows them, or the
 * slot's built-in sprite when no usable pair exists. The chosen slot is remembered so that the
 * button handlers, which run later, open the link belonging to the picture on screen.
 */
#include "ads/Custom_Interstitial.h"

#include "ads/Advertisements.h"
#include "ads/custom_banner_timer.h"
#include "common/servers.h"
#include "engine/device/device.h"

namespace ads {

void Custom_Interstitial::on_start() {
  random_number_for_links = Get_Data_From_Server::inst_random_no;
  close_btn();
  server_obj = Get_Data_From_Server::find(game_object().world());
}

void Custom_Interstitial::on_enable() {
  server_obj = Get_Data_From_Server::find(game_object().world());
  // Drops an earlier subscription first, so enabling twice cannot leave two handlers that both
  // answer one event.
  unsubscribe();
  // A handler removed during a raise is still called that once, so it goes through a Ref and does
  // nothing if the view is gone.
  engine::Ref<Custom_Interstitial> self(this);
  show_id_ = Advertisements::On_Show_Custom_Interstitial.subscribe([self] {
    if (Custom_Interstitial* view = self.get()) view->Show_Custom_Interstitial();
  });
}

void Custom_Interstitial::on_disable() { unsubscribe(); }

void Custom_Interstitial::on_destroy() { unsubscribe(); }

void Custom_Interstitial::unsubscribe() {
  // Event ids start at 1, so 0 means not subscribed and a disable followed by a destroy is
  // harmless.
  if (show_id_) Advertisements::On_Show_Custom_Interstitial.unsubscribe(show_id_);
  show_id_ = 0;
}

void Custom_Interstitial::Show_Custom_Interstitial() {
  if (!is_online()) {
    close_btn();
    return;
  }
  if (TimerImageObj) TimerImageObj->set_active(true);
  const int slots = static_cast<int>(inst_images.size());
  int k = Get_Data_From_Server::inst_counter;
  // Two pictures in flight together can count one past the slots; any of the stored ones will do.
  if (k == 5) k = game_object().world().random().range(1, 5);
  // Slot 0 is the fallback: the client stores no picture there, so nothing is copied over and the
  // built-in sprite shows.
  if (k < 0 || k >= slots) k = 0;
  random_number_for_links = k;
  downloaded_images.resize(inst_images.size());
  links.resize(inst_images.size());
  if (Get_Data_From_Server* client = server_obj.get()) {
    const std::optional<std::string> link = client->get_inst_link(k);
    const PromoPicture picture = client->get_inst_image(k);
    // Picture and link are taken together or not at all; otherwise a downloaded picture could open
    // the built-in link of another game.
    if (link && picture && is_usable_link(*link)) {
      links[k] = *link;
      downloaded_images[k] = picture;
    }
    client->game_object().send_message("Push_Ad_Data", std::string("home"));
  }
  if (inst_bg) {
    inst_bg->set_active(true);
    if (slots > 0) show_picture(*inst_bg.get(), inst_images[k], downloaded_images[k]);
  }
}

void Custom_Interstitial::open_game() {
  // Before the first showing this index is the picture number set by on_start, which may exceed
  // the number of links.
  if (random_number_for_links >= 0 && random_number_for_links < static_cast<int>(links.size()))
    open_store_link(links[random_number_for_links]);
  close_btn();
}

void Custom_Interstitial::open_privacy() {
  if (!common::servers().privacy_page.empty()) engine::open_url(common::servers().privacy_page);
  close_btn();
}

// Hides only the picture object; the component stays enabled and keeps listening for the next
// event.
void Custom_Interstitial::close_btn() {
  if (inst_bg) inst_bg->set_active(false);
}

void Custom_Interstitial::describe(engine::TypeBuilder<Custom_Interstitial>& t) {
  t.name("Custom_Interstitial");
  t.field<&Custom_Interstitial::TimerImageObj>("TimerImageObj", "shown with the interstitial; may be empty");
  t.field<&Custom_Interstitial::inst_bg>("inst_bg", "the full-screen picture: an Image and a RawImage");
  t.field<&Custom_Interstitial::inst_images>("inst_images", "built-in sprite names, slot 0 shown until a download");
  t.field<&Custom_Interstitial::links>("links", "built-in store links, by slot");
  t.message<&Custom_Interstitial::Show_Custom_Interstitial>("Show_Custom_Interstitial");
  t.message<&Custom_Interstitial::open_game>("open_game");
  t.message<&Custom_Interstitial::open_privacy>("open_privacy");
  t.message<&Custom_Interstitial::close_btn>("close_btn");
}

} // namespace ads
