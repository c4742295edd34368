/*
 * Builds the table of starting values for the settings store and writes those whose keys are still
 * absent. The table is made afresh on each call, because a few entries depend on the choices
 * passed in, and the write goes out as a single batch.
 */
#include "session/first_run_defaults.h"

#include "session/stored_keys.h"

namespace session {

std::vector<FirstRunDefault> first_run_defaults(const FirstRunChoices& choices) {
  namespace k = stored_keys;
  // The literal's type decides how a value is stored: 1 goes through set_int and 1.0f through
  // set_float, so dropping the f or the decimal point changes the stored type.
  std::vector<FirstRunDefault> table = {
    {std::string(k::LEVEL_START_COUNT), 1},
    {std::string(k::CONSENT), -1},
    {std::string(k::WHICH_COUNTRY), std::string_view("")},
    {std::string(k::FAKE_LOADING_TIME_FACTOR), 6.0f},
    {std::string(k::TOTAL_COINS), choices.default_coins},
    {std::string(k::LEVEL_END_TOTAL_FPS), 30.0f},
    // The look's own speed: the settings slider shows half of it, in the middle of its track.
    {std::string(k::SEN_VALUE), 1.0f},
    {std::string(k::YES_NO_RATE_US), choices.can_show_direct_rate_us ? 1 : -1},
    {std::string(k::SOUND_VALUE), 0.5f},
    {std::string(k::MUSIC_VALUE), 0.5f},
    {std::string(k::SOUND_VOLUME), 0.5f},
    {std::string(k::AIR_STRIKE_COUNT), 3},
    {std::string(k::MEDIC_PACK_COUNT), 2},
    {std::string(k::GRENADE_COUNT), 2},
    {std::string(k::ROCKET_COUNT), 2},
  };
  // Levels count from 1 and the last one is included.
  for (int level = 1; level <= k::COUNTED_FAIL_LEVELS; ++level) table.push_back({k::level_fail_count(level), 1});
  for (std::string_view counter :
       {k::ADMOB_AD_COUNT, k::FIRST_NOTIFICATION_OPEN, k::SECOND_NOTIFICATION_OPEN, k::THIRD_NOTIFICATION_OPEN,
        k::LUDICA_AD_COUNT, k::HOME_AD_COUNT, k::BANNER_AD_COUNT, k::REWARD_AD_COUNT})
    table.push_back({std::string(counter), 1});
  table.push_back({std::string(k::TUT), 0});
  table.push_back({std::string(k::RATE_US_PRESSED), 0});
  return table;
}

int write_first_run_defaults(engine::SettingsStore& store, const FirstRunChoices& choices) {
  int written = 0;
  // One transaction: a first start writes dozens of keys, which one by one would cost a disk sync
  // each.
  engine::SettingsBatch batch;
  for (const FirstRunDefault& entry : first_run_defaults(choices)) {
    // A stored value always wins over its default, so a repeated call fills in only missing keys,
    // such as ones newly added to the table, and returns 0 when there are none.
    if (store.has_key(entry.key)) continue;
    if (const int* i = std::get_if<int>(&entry.value)) batch.set_int(entry.key, *i);
    else if (const float* f = std::get_if<float>(&entry.value)) batch.set_float(entry.key, *f);
    else batch.set_string(entry.key, std::get<std::string_view>(entry.value));
    ++written;
  }
  store.write_batch(batch);
  return written;
}

} // namespace session
