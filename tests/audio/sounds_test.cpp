// The match's sounds on the real "assult_scene", heard through the recording audio device: the
// radio's lines and their queue, the interface sounds, the music and the stored volumes.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "app/match_report.h"
#include "../app/started_match.h"
#include "common/names.h"
#include "engine/audio/audio.h"
#include "engine/log.h"
#include "engine/storage/settings_store.h"
#include "engine/widgets/widgets.h"
#include "player/game_data.h"
#include "player/names.h"
#include "session/GameManager.h"
#include "session/match_counters.h"

namespace audio {
namespace {

constexpr float FRAME = app::StartedMatch::FRAME;
// The two settings differ from each other and from 1, so a sound that follows the wrong setting or
// none is told apart: a radio line at 0.3 * 0.5 is 0.15, while with the music's setting it would
// be 0.12.
constexpr float SOUND = 0.5f;
constexpr float MUSIC = 0.4f;

// Plays a started match on level 1 and judges it by the log of played sounds, which is shared by
// the whole process. A test sends messages to the radio, the camera or another object, steps the
// world, and reads the new log entries through fresh and plays. In an entry, volume is the
// loudness it was played at, while volume_now follows later changes, so loops and music are
// checked by the latter.
class MatchSounds : public ::testing::Test {
protected:
  void SetUp() override {
    app::register_all_types();
    engine::install_settings(std::make_unique<engine::SettingsStore>());
    engine::settings().set_float("sound_value", SOUND);
    engine::settings().set_float("music_value", MUSIC);
    session::reset_process_state();
    session::GameManager::level_no = 1;
    // Cleared before the match starts and not after, so the opening line, the rotor and the start
    // button's click stay in the log for the tests that look for them.
    engine::clear_played_sounds();
    match = std::make_unique<app::StartedMatch>(5);
    ASSERT_TRUE(match->start());
    step(0.5f);
  }
  void TearDown() override {
    match.reset();
    // The group volumes outlive the match, so they are set back to full for later tests.
    engine::set_group_volume(engine::AudioGroup::Effects, 1);
    engine::set_group_volume(engine::AudioGroup::Music, 1);
  }

  void step(float seconds) {
    // The margin absorbs the rounding error that builds up in t: half a second is 30 frames, and
    // without it a sum just short of 0.5 would add a 31st. A part of a frame is rounded up, so
    // 0.31 s runs 19 frames, and step(FRAME) runs one.
    for (float t = 0; t < seconds - 1e-4f; t += FRAME) match->world.step(FRAME);
  }
  engine::GameObject& radio() { return *match->world.find_with_tag(common::tags::INTERACTIVE_SOUND); }
  engine::GameObject& camera() { return *match->world.find_with_tag(common::tags::MAIN_CAMERA); }
  engine::AudioSource& radio_source() { return *radio().get_component<engine::AudioSource>(); }
  double now() { return match->world.time().real_time; }

  /// From here on `fresh` and `plays` look only at what comes later; the music stays found.
  void forget() { since_ = engine::played_sounds().size(); }
  std::vector<engine::PlayedSound> fresh() {
    const auto& log = engine::played_sounds();
    // The bound covers a log that was cleared after the last forget and is now shorter than
    // since_; the result is then empty. Entries are copied, so a caller can keep them while more
    // sounds are played.
    return {log.begin() + static_cast<std::ptrdiff_t>(std::min(since_, log.size())), log.end()};
  }
  /// The plays of `clip` since the last `forget`.
  std::vector<engine::PlayedSound> plays(const std::string& clip) {
    std::vector<engine::PlayedSound> out;
    for (const engine::PlayedSound& p : fresh())
      if (p.clip == clip) out.push_back(p);
    return out;
  }
  // Looks through the whole log, whatever forget has marked, and takes the latest entry, so after
  // a change of track it gives the new one. Null when no music has been played.
  const engine::PlayedSound* music() {
    const engine::PlayedSound* last = nullptr;
    for (const engine::PlayedSound& p : engine::played_sounds())
      if (p.source == "music") last = &p;
    return last;
  }
  void wait_until_the_radio_is_quiet() {
    // Gives up after 20 seconds of play, 1200 frames, so a line that never ends fails the test
    // instead of hanging it.
    for (int i = 0; i < 60 * 20 && radio_source().is_playing(); ++i) match->world.step(FRAME);
    ASSERT_FALSE(radio_source().is_playing());
  }

  std::unique_ptr<app::StartedMatch> match;
  size_t since_ = 0;
};

TEST_F(MatchSounds, TheStartSpeaksTheOpeningLineOverTheCalmMusicAndTheCarrierAtTheStoredVolumes) {
  EXPECT_FLOAT_EQ(player::GameManager1::sound_volume, SOUND);
  EXPECT_FLOAT_EQ(player::GameManager1::music_volume, MUSIC);
  // The opening line is one of two recordings, so their plays are added up: one in total,
  // whichever was chosen.
  const size_t lines = plays("voice_kill_them_all").size() + plays("voice_kill_em_all").size();
  ASSERT_EQ(lines, 1u);
  for (const engine::PlayedSound& p : engine::played_sounds()) {
    if (p.clip == "voice_kill_them_all" || p.clip == "voice_kill_em_all") {
      EXPECT_EQ(p.source, "radio");
      EXPECT_NEAR(p.volume, 0.3f * SOUND, 1e-4); // the generic volume of the sound setting
    }
  }
  ASSERT_NE(music(), nullptr);
  EXPECT_EQ(music()->clip, "music_calm_loop");
  EXPECT_TRUE(music()->loop);
  EXPECT_NEAR(music()->volume_now, MUSIC, 1e-4);
  ASSERT_EQ(plays("helicopter_rotor_loop").size(), 1u);
  EXPECT_NEAR(plays("helicopter_rotor_loop")[0].volume_now, 0.3f * SOUND, 1e-4);
  ASSERT_EQ(plays("ui_click").size(), 1u) << "the start button clicks";
  // The click has the full sound setting, 0.5, while the radio and the rotor are held to 0.3 of
  // it, 0.15.
  EXPECT_NEAR(plays("ui_click")[0].volume, SOUND, 1e-4);
}

TEST_F(MatchSounds, OfThreeLinesInOneSecondTheSecondWaitsForTheFirstsWholeLengthAndTheThirdComesAtOnce) {
  // The opening line may still be playing and would make the first request wait, so it has to end
  // first.
  wait_until_the_radio_is_quiet();
  forget();
  const double start = now();
  radio().send_message("play_open_fire");
  step(0.3f);
  radio().send_message("play_try_again");
  step(0.3f);
  radio().send_message("play_shoot_for_head");
  ASSERT_EQ(plays("voice_open_fire").size(), 1u);
  ASSERT_EQ(plays("voice_shoot_for_head").size(), 1u);
  EXPECT_NEAR(plays("voice_shoot_for_head")[0].time - start, 0.6, 0.05) << "the third does not wait";
  EXPECT_TRUE(plays("voice_try_again").empty());
  const float first = engine::load_clip(match->world.content_dir(), "voice_open_fire").length();
  // The clock stands at about 0.6 s here, so this runs to 0.6 s plus the first line's length, past
  // the waiting line's turn. With a first line of 1.5 s, for example, the second is due at 0.3 +
  // 1.5 = 1.8 s, though the first is over at 1.5 s.
  step(first);
  ASSERT_EQ(plays("voice_try_again").size(), 1u);
  // The wait is the first line's whole length from when the second came, not what was left of it.
  EXPECT_NEAR(plays("voice_try_again")[0].time - start, 0.3 + first, 2 * FRAME);
  EXPECT_NEAR(plays("voice_try_again")[0].volume, 0.3f * SOUND, 1e-4);
}

TEST_F(MatchSounds, TheGoldenShotLineOnlyComesWhenTheRadioIsSilent) {
  radio().send_message("play_open_fire");
  // Marked after the request, so the line that keeps the radio busy is not counted.
  forget();
  radio().send_message(common::messages::PLAY_GOLDEN_SHOT);
  EXPECT_TRUE(fresh().empty());
  wait_until_the_radio_is_quiet();
  radio().send_message(common::messages::PLAY_GOLDEN_SHOT);
  // Counted from the forget above, before the wait: a refused request that had been queued instead
  // would have been spoken in the meantime and made this two.
  ASSERT_EQ(fresh().size(), 1u);
  EXPECT_TRUE(fresh()[0].clip == "voice_golden_bullet" || fresh()[0].clip == "voice_last_one");
}

TEST_F(MatchSounds, AboutOneEnemyRoundInThreeIsHeardAndFromWhereTheShooterStands) {
  engine::GameObject& eye = camera();
  engine::GameObject& shooter = match->world.create_object("shooter");
  shooter.transform().set_position(eye.transform().position() + eye.transform().right() * 80);
  forget();
  // No frame is stepped between the requests, so whether a round is heard does not hang on time
  // passing.
  for (int i = 0; i < 300; ++i) radio().send_message(common::messages::PLAY_FIRE_SOUND, &shooter);
  const std::vector<engine::PlayedSound> heard = plays("enemy_rifle");
  std::cout << "rounds heard of 300: " << heard.size() << "\n";
  // A chance of one in three gives 100 of 300 on average with a spread of about 8, so the bounds
  // lie more than three spreads away on either side.
  EXPECT_GT(heard.size(), 70u);
  EXPECT_LT(heard.size(), 130u);
  EXPECT_GT(heard[0].pan, 0.95f) << "on the right";
  // 0.5 * 40 / 80 = 0.25: the volume falls in proportion to the distance beyond 40.
  EXPECT_NEAR(heard[0].volume, SOUND * 40 / 80, 1e-3) << "half of full at twice the radio's full-volume distance";
}

TEST_F(MatchSounds, AtSoundVolumeZeroTheRadioAndTheInterfaceAreSilentWhileTheMusicPlaysOn) {
  engine::settings().set_float("sound_value", 0);
  // One frame for the stored value to reach the running match.
  step(FRAME);
  EXPECT_EQ(player::GameManager1::sound_volume, 0);
  forget();
  for (const char* m : {"play_fire_sound", "play_rocket_sound", "play_head_shot", "play_golden_shot", "play_kill_them_all",
                        "play_kill_em_all", "play_wave_sound", "play_you_spotted", "play_request_air_support",
                        "play_mission_accomplished", "play_generic_mission_fail", "barrel_shot_sound", "building_blast_sound",
                        "wood_hit_sound", "play_looser", "play_random_military_sound", "play_open_fire",
                        "play_youare_notforjob", "play_youare_notgood", "play_shoot_for_head", "play_try_again",
                        "try_some_othertime", "play_under_heavyfire", "play_spotted_sound"}) {
    radio().send_message(m);
    if (std::string(m) == "play_fire_sound")
      for (int i = 0; i < 30; ++i) radio().send_message(m);
  }
  radio().send_message("play_mans_left", 2);
  for (const char* m : {"Click", "Buy", "Next", "Play", "play_click_sound", "play_back_sound", "play_buy_sound",
                        "play_upgrade_sound", "play_equip_sound", "play_medic_sound", "play_btn_pressed",
                        "play_request_air_strike", "play_open_fire_sound", "play_mission_accomplish_sound",
                        "play_under_heavy_fire", "play_player_killed_sound", "play_player_hurt_sound"})
    camera().send_message(m);
  step(0.5f);
  for (const engine::PlayedSound& p : fresh()) EXPECT_EQ(p.volume, 0) << p.clip << " from " << p.source;
  // Stricter than the loop before: the radio and the camera must not have started a sound at all,
  // while other sources may play at volume 0.
  for (const engine::PlayedSound& p : fresh())
    EXPECT_TRUE(p.source != "radio" && p.source != "Main Camera") << p.clip << " from " << p.source;
  ASSERT_NE(music(), nullptr);
  EXPECT_NEAR(music()->volume_now, MUSIC, 1e-4) << "the music keeps its own setting";
}

TEST_F(MatchSounds, ALineThatWaitsStaysSilentWhenTheSoundIsTurnedOffBeforeItsTurn) {
  wait_until_the_radio_is_quiet();
  radio().send_message("play_open_fire");
  radio().send_message("play_try_again");
  forget();
  engine::settings().set_float("sound_value", 0);
  // Both requests came in the same frame, so the second is due one whole length of the first
  // later; the extra 0.2 s carries the clock past that moment. No entry may appear, not even a
  // silent one.
  step(engine::load_clip(match->world.content_dir(), "voice_open_fire").length() + 0.2f);
  EXPECT_TRUE(plays("voice_try_again").empty());
  // The queue is free again: with the sound back on, the next line is heard at once.
  engine::settings().set_float("sound_value", SOUND);
  // The restored volume has to be picked up before the next line is asked for, or that line would
  // still meet a volume of 0.
  step(FRAME);
  wait_until_the_radio_is_quiet();
  radio().send_message("play_try_again");
  EXPECT_EQ(plays("voice_try_again").size(), 1u);
}

TEST_F(MatchSounds, TheSuccessLineSilencesTheMusicAndGivesItBackAtTheStoredMusicVolume) {
  radio().send_message(common::messages::PLAY_MISSION_ACCOMPLISHED);
  const engine::PlayedSound* line = nullptr;
  // Either of two recordings may be spoken, so the one that was played is looked up and its own
  // length sets the waits below.
  for (const engine::PlayedSound& p : engine::played_sounds())
    if (p.clip == "voice_mission_accomplished" || p.clip == "voice_area_secured") line = &p;
  ASSERT_NE(line, nullptr);
  ASSERT_NE(music(), nullptr);
  EXPECT_NEAR(line->volume, SOUND, 1e-4);
  const float length = engine::load_clip(match->world.content_dir(), line->clip).length();
  step(length / 2);
  // Half way through the line the music is down to 0, and just after its end it is back at 0.4,
  // the stored value.
  EXPECT_EQ(music()->volume_now, 0);
  step(length / 2 + 0.1f);
  EXPECT_NEAR(music()->volume_now, MUSIC, 1e-4) << "not full volume";
  // A player who turned the music off keeps it off.
  engine::settings().set_float("music_value", 0);
  radio().send_message(common::messages::PLAY_MISSION_ACCOMPLISHED);
  // The second request may pick the other recording, whose length can differ, so three seconds are
  // added to be past its end as well.
  step(length + 3);
  EXPECT_EQ(music()->volume_now, 0);
}

TEST_F(MatchSounds, ABlastIsHeardFromWhereItIsAndTheMusicStepsBackUnderIt) {
  engine::GameObject& eye = camera();
  engine::GameObject& barrel = match->world.create_object("barrel");
  // 30 to the left of the camera, nearer than the 40 at which sounds from the radio begin to fade.
  barrel.transform().set_position(eye.transform().position() - eye.transform().right() * 30);
  forget();
  radio().send_message(common::messages::BARREL_SHOT_SOUND, &barrel);
  ASSERT_EQ(plays("explosion").size(), 1u);
  EXPECT_LT(plays("explosion")[0].pan, -0.95f);
  EXPECT_NEAR(plays("explosion")[0].volume, SOUND, 1e-4) << "inside the full-volume distance";
  step(FRAME);
  // The blast cuts the music to 0.4 of its setting, which makes 0.4 * 0.4 = 0.16. That the factor
  // equals MUSIC is chance.
  EXPECT_NEAR(music()->volume_now, 0.4f * MUSIC, 1e-4);
  step(2);
  EXPECT_NEAR(music()->volume_now, MUSIC, 1e-4);
}

TEST_F(MatchSounds, TheSliderValuesReachEverySoundWithinAFrame) {
  engine::settings().set_float("sound_value", 0.2f);
  engine::settings().set_float("music_value", 0.9f);
  step(FRAME);
  EXPECT_FLOAT_EQ(player::GameManager1::sound_volume, 0.2f);
  EXPECT_FLOAT_EQ(player::GameManager1::music_volume, 0.9f);
  EXPECT_NEAR(music()->volume_now, 0.9f, 1e-4);
  // The rotor has been looping since the match started and is found because forget has not been
  // called yet. Its volume now must be 0.3 * 0.2 = 0.06, so a sound already playing follows the
  // slider too.
  EXPECT_NEAR(plays("helicopter_rotor_loop")[0].volume_now, 0.3f * 0.2f, 1e-4) << "a source without its own follower";
  // Without this the click of the start button would be counted along with the new one.
  forget();
  camera().send_message(common::messages::CLICK);
  ASSERT_EQ(plays("ui_click").size(), 1u);
  EXPECT_NEAR(plays("ui_click")[0].volume, 0.2f, 1e-4);
}

TEST_F(MatchSounds, TheMusicTurnsToTheAlarmAndBackEachTimeFromTheStart) {
  engine::GameObject& track = *match->world.find_with_tag(common::tags::INGAME_MUSIC);
  struct Case {
    int i;
    const char* clip;
  };
  // The alarm is asked for twice in a row to show that the same track starts over too, and 0 leads
  // to the alarm just as 2 does.
  for (const Case& c : {Case{2, "music_alarm_loop"}, Case{2, "music_alarm_loop"}, Case{1, "music_calm_loop"},
                        Case{0, "music_alarm_loop"}}) {
    const double at = now();
    track.send_message(common::messages::CHANGE_MUSIC, c.i);
    ASSERT_NE(music(), nullptr);
    EXPECT_EQ(music()->clip, c.clip) << c.i;
    // Equality holds because no frame passes between reading the clock and the message. The half
    // second at the end of each round moves the clock on, so an entry left from the round before
    // can't match.
    EXPECT_EQ(music()->time, at) << "started again";
    EXPECT_NEAR(music()->volume_now, MUSIC, 1e-4);
    step(0.5f);
  }
}

TEST_F(MatchSounds, AnInvalidMenLeftSlotIsLoggedAndPlaysNothing) {
  engine::LogCapture log;
  forget();
  for (int no : {-1, 0, 6}) radio().send_message("play_mans_left", no);
  EXPECT_TRUE(fresh().empty());
  EXPECT_EQ(log.count("check mans left array! there is a problem"), 3);
  // A valid number afterwards shows that the refused ones did not leave the radio stuck.
  radio().send_message("play_mans_left", 3);
  ASSERT_EQ(plays("voice_men_left_3").size(), 1u);
}

TEST_F(MatchSounds, ThePlayersFirstShotTurnsTheMusicToTheAlarmAndItsShotsFollowTheSoundSetting) {
  engine::GameObject* gun = match->world.find_with_tag(common::tags::GUN);
  ASSERT_NE(gun, nullptr);
  // A soldier in the sight: a shot into the empty sky alerts nobody.
  std::vector<engine::GameObject*> soldiers = match->world.find_all_with_tag(common::tags::ENEMY_SOLDIER);
  ASSERT_GE(soldiers.size(), 2u);
  const engine::Transform& eye = camera().transform();
  // 45 ahead of the camera and 1.2 lower, so the line of sight meets him 1.2 above his own
  // position and not at his feet.
  soldiers[0]->transform().set_position(eye.position() + eye.forward() * 45 - engine::Vec3{0, 1.2f, 0});
  // A few frames let the scene take up the soldier's new place before the first shot.
  step(5 * FRAME);
  forget();
  // Asks for a shot in each frame until the alarm starts, for at most one second, since a single
  // request need not lead to a hit.
  for (int i = 0; i < 60 && music()->clip != "music_alarm_loop"; ++i) {
    gun->send_message(player::messages::SHOOT);
    match->world.step(FRAME);
  }
  EXPECT_EQ(music()->clip, "music_alarm_loop");
  EXPECT_NEAR(music()->volume_now, MUSIC, 1e-4);
  bool shot = false;
  for (const engine::PlayedSound& p : fresh())
    if (p.source == gun->name() && p.clip.starts_with("gun_")) {
      shot = true;
      EXPECT_NEAR(p.volume, SOUND, 1e-4) << p.clip;
    }
  // Without this the volume check above would pass even if no gun sound had been recorded.
  EXPECT_TRUE(shot);
}

TEST_F(MatchSounds, AHitOnThePlayerIsOneCryAtATime) {
  engine::GameObject* player = match->world.find_with_tag(common::tags::PLAYER);
  ASSERT_NE(player, nullptr);
  forget();
  // Three hits in three successive frames, close enough that the first cry is still going when the
  // others land.
  for (int i = 0; i < 3; ++i) {
    player->send_message(common::messages::MAKE_DAMAGE, 1.0f);
    match->world.step(FRAME);
  }
  int cries = 0;
  for (const engine::PlayedSound& p : fresh())
    if (p.clip.starts_with("player_hurt_")) {
      cries += 1;
      EXPECT_EQ(p.source, "Main Camera");
      // 0.7 * 0.5 = 0.35. The clips are matched by the start of their name, so it does not matter
      // which cry was picked.
      EXPECT_NEAR(p.volume, 0.7f * SOUND, 1e-4);
    }
  EXPECT_EQ(cries, 1);
}

TEST_F(MatchSounds, ALinesWordsShowAtTheBottomWhileItIsSpokenUnlessTheSettingTurnsThemOff) {
  // The opening line has to be over, or its words would still stand where an empty line is
  // expected.
  wait_until_the_radio_is_quiet();
  engine::Text* line = match->world.find("subtitles/line")->get_component<engine::Text>();
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->text, "");
  radio().send_message("play_shoot_for_head");
  EXPECT_EQ(line->text, "Shoot for the head!");
  step(engine::load_clip(match->world.content_dir(), "voice_shoot_for_head").length() + 2 * FRAME);
  EXPECT_EQ(line->text, "") << "gone once the line has been spoken";
  // A rifle round has no words, so it must not keep the words of the head shot line from showing.
  radio().send_message("play_fire_sound");
  radio().send_message(common::messages::PLAY_HEAD_SHOT);
  EXPECT_EQ(line->text, "Head shot!");
  engine::settings().set_int("subtitles", 0);
  // Gives the head shot line time to end and its words time to go. If it were still being spoken,
  // the next line could be waiting its turn, and an empty text would say nothing about the
  // setting.
  step(2);
  radio().send_message("play_try_again");
  EXPECT_EQ(line->text, "");
}

} // namespace
} // namespace audio
