#!/usr/bin/env bash
# Makes the game's sounds and voice lines into content/sounds/ as small mono OGG files, from
# nothing but sox (with libsox-fmt-all for OGG) and espeak-ng, and the words of the voice lines
# into content/sounds/subtitles.tsv (clip name, a tab, the words). The results are committed, so the
# game needs neither tool; run this again only to change a sound.
#
#   tools/make_sounds.sh [output folder]     (default: content/sounds next to this script)
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
out="${1:-$here/../content/sounds}"
mkdir -p "$out"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

for tool in sox espeak-ng; do
  command -v "$tool" >/dev/null || { echo "make_sounds: $tool is missing (apt-get install sox libsox-fmt-all espeak-ng)" >&2; exit 1; }
done

RATE=22050
tone() { sox -V1 -n -r $RATE -c 1 "$@"; } # tone <file.wav> synth ...
mul() { awk -v a="$1" -v b="$2" 'BEGIN { print a * b }'; }

# Every sound below ends at -1 dB peak so that volumes set in scenes mean the same for all; the
# music, which plays under everything and never stops, ends lower (its third argument).
finish() { # finish <in.wav> <name> [peak dB]
  # Vorbis quality 1 keeps a few seconds of sound to a few kilobytes.
  sox -V1 "$1" -r $RATE -c 1 -C 1 "$out/$2.ogg" norm "${3:--1}"
  echo "  $2.ogg"
}
MUSIC_PEAK=-12

echo "sounds into $out"

# --- weapons --------------------------------------------------------------------------------------
# A shot is a burst of noise for the crack and a low sine for the body, mixed.
shot() { # shot <name> <crack seconds> <crack lowpass Hz> <thump Hz> <tail seconds>
  local name=$1 crack=$2 lp=$3 thump=$4 tail=$5
  tone "$work/$name-c.wav" synth "$crack" whitenoise lowpass "$lp" fade q 0.002 "$crack" "$(mul "$crack" 0.9)"
  tone "$work/$name-t.wav" synth "$tail" sine "$thump" fade q 0.002 "$tail" "$(mul "$tail" 0.95)"
  sox -V1 -m -v 1 "$work/$name-c.wav" -v 0.8 "$work/$name-t.wav" "$work/$name.wav" reverb 20 50 30
  finish "$work/$name.wav" "$name"
}
shot gun_bolt_rifle 0.35 4500 70 0.9
shot gun_semi_auto_rifle 0.22 5000 90 0.6
shot gun_machine_gun 0.12 3800 110 0.3

# Rocket launcher: a thump, then a hiss that falls away as the rocket leaves.
tone "$work/rl-hiss.wav" synth 1.6 pinknoise bandpass 1800 1200 fade q 0.05 1.6 1.2
tone "$work/rl-thump.wav" synth 0.4 sine 55 fade q 0.005 0.4 0.35
sox -V1 -m "$work/rl-thump.wav" "$work/rl-hiss.wav" "$work/rl.wav"
finish "$work/rl.wav" gun_rocket_launcher

# Reload: two metal clicks a little apart; empty click: one dry click.
click() { tone "$1" synth "$2" square "$3" fade q 0.001 "$2" "$(mul "$2" 0.8)" highpass 800; }
click "$work/k1.wav" 0.03 1800
click "$work/k2.wav" 0.05 1300
tone "$work/gap.wav" trim 0 0.35
sox -V1 "$work/k1.wav" "$work/gap.wav" "$work/k2.wav" "$work/gap.wav" "$work/k1.wav" "$work/reload.wav"
finish "$work/reload.wav" reload
click "$work/empty.wav" 0.025 2400
finish "$work/empty.wav" empty_click

# A brass case on the ground: a few short bright rings, each weaker.
tone "$work/ring.wav" synth 0.08 sine 4200 sine 5600 remix - fade q 0.001 0.08 0.07
sox -V1 "$work/ring.wav" "$work/gap.wav" "$work/ring.wav" "$work/ring.wav" "$work/shell.wav" trim 0 0.7
sox -V1 "$work/shell.wav" "$work/shell2.wav" fade q 0 0.7 0.5
finish "$work/shell2.wav" shell_drop

# --- explosions and impacts -----------------------------------------------------------------------
tone "$work/boom.wav" synth 2.6 brownnoise lowpass 500 fade q 0.005 2.6 2.3 reverb 60
tone "$work/boom-sub.wav" synth 1.2 sine 40 fade q 0.005 1.2 1.1
sox -V1 -m "$work/boom.wav" "$work/boom-sub.wav" "$work/explosion.wav" overdrive 8
finish "$work/explosion.wav" explosion

tone "$work/im-metal.wav" synth 0.35 sine 1900 sine 2700 remix - fade q 0.001 0.35 0.33 tremolo 40 30
finish "$work/im-metal.wav" impact_metal
tone "$work/im-wood.wav" synth 0.15 brownnoise bandpass 600 400 fade q 0.001 0.15 0.13
finish "$work/im-wood.wav" impact_wood
tone "$work/im-sand.wav" synth 0.25 pinknoise lowpass 1200 fade q 0.002 0.25 0.23
finish "$work/im-sand.wav" impact_sand
tone "$work/im-water.wav" synth 0.5 whitenoise bandpass 900 1500 tremolo 25 60 fade q 0.01 0.5 0.45
finish "$work/im-water.wav" impact_water

# --- the golden bullet ------------------------------------------------------------------------------
# Its flight: a low whoosh that swells and falls away, slowed as the kill camera slows the game.
tone "$work/gb-whoosh.wav" synth 2.4 pinknoise bandpass 700 500 fade q 0.6 2.4 1.4 tremolo 3 40 reverb 40
finish "$work/gb-whoosh.wav" golden_bullet_moving
# Its hit: a heavy thud under a short crack.
tone "$work/gb-thud.wav" synth 0.6 sine 48 fade q 0.003 0.6 0.55
tone "$work/gb-crack.wav" synth 0.12 whitenoise lowpass 3000 fade q 0.001 0.12 0.1
sox -V1 -m "$work/gb-thud.wav" "$work/gb-crack.wav" "$work/gb-hit.wav" reverb 30
finish "$work/gb-hit.wav" golden_bullet_hit

# --- the air strike -------------------------------------------------------------------------------
# A jet passing low: a roar that swells as it comes and falls away as it goes.
tone "$work/jet-roar.wav" synth 4 brownnoise lowpass 900 fade q 1.2 4 2.4
tone "$work/jet-whine.wav" synth 4 sine 1400:900 fade q 1.2 4 2.4
sox -V1 -m -v 1 "$work/jet-roar.wav" -v 0.15 "$work/jet-whine.wav" "$work/jet.wav" reverb 30
finish "$work/jet.wav" jet_flyby

# --- engines (loops: they start and end at the same level, so the seam does not click) ----------
tone "$work/rotor.wav" synth 2 brownnoise lowpass 300 tremolo 18 90
finish "$work/rotor.wav" helicopter_rotor_loop
tone "$work/boat-a.wav" synth 2 sawtooth 52 lowpass 400
tone "$work/boat-b.wav" synth 2 brownnoise lowpass 700
sox -V1 -m "$work/boat-a.wav" "$work/boat-b.wav" "$work/boat.wav" tremolo 8 40
finish "$work/boat.wav" boat_engine_loop
tone "$work/hum-a.wav" synth 2 sawtooth 38 lowpass 300
tone "$work/hum-b.wav" synth 2 brownnoise lowpass 500
sox -V1 -m "$work/hum-a.wav" "$work/hum-b.wav" "$work/humvee.wav" tremolo 12 30
finish "$work/humvee.wav" humvee_engine_loop

# --- interface ------------------------------------------------------------------------------------
tone "$work/ui-click.wav" synth 0.04 sine 1400 fade q 0.001 0.04 0.035
finish "$work/ui-click.wav" ui_click
tone "$work/coin-1.wav" synth 0.08 square 988 fade q 0.002 0.08 0.01
tone "$work/coin-2.wav" synth 0.35 square 1319 fade q 0.002 0.35 0.3
sox -V1 "$work/coin-1.wav" "$work/coin-2.wav" "$work/coin.wav" lowpass 5000
finish "$work/coin.wav" coin

# --- music ----------------------------------------------------------------------------------------
# Calm: four soft chords of two seconds each. Alarm: a pulsing low riff with a siren above.
chord() { # chord <file> <seconds> <Hz>...
  local file=$1 len=$2; shift 2
  local parts=()
  for f in "$@"; do
    tone "$work/n-$f.wav" synth "$len" sine "$f" fade t 0.4 "$len" 0.6
    parts+=("$work/n-$f.wav")
  done
  sox -V1 -m "${parts[@]}" "$file"
}
chord "$work/c1.wav" 2 220 277.2 329.6
chord "$work/c2.wav" 2 196 246.9 293.7
chord "$work/c3.wav" 2 174.6 220 261.6
chord "$work/c4.wav" 2 196 246.9 329.6
sox -V1 "$work/c1.wav" "$work/c2.wav" "$work/c3.wav" "$work/c4.wav" "$work/calm.wav" reverb 50
finish "$work/calm.wav" music_calm_loop $MUSIC_PEAK

tone "$work/riff.wav" synth 0.25 square 82.4 fade q 0.005 0.25 0.2 repeat 15
tone "$work/siren.wav" synth 4 sine 600:900 tremolo 0.5 100 vol 0.3
sox -V1 -m "$work/riff.wav" "$work/siren.wav" "$work/alarm.wav" lowpass 3000
finish "$work/alarm.wav" music_alarm_loop $MUSIC_PEAK

# --- voice lines ----------------------------------------------------------------------------------
# espeak-ng speaks; a radio band-pass, a little drive and a bed of hiss make it a field radio. Two
# speakers: the commander (low, slow, American) and the radio operator (higher, quicker, British).
# The speaker, pitch and speed differ a little from line to line, as they would across a battle.
radio() { # radio <in.wav> <name>
  local len
  len=$(soxi -D "$1")
  sox -V1 "$1" -r $RATE -c 1 "$work/r1.wav" highpass 350 lowpass 3000 compand 0.01,0.2 -60,-60,-30,-12,0,-6 overdrive 5 pad 0.08 0.12
  tone "$work/r-hiss.wav" synth "$(awk -v l="$len" 'BEGIN { print l + 0.2 }')" pinknoise highpass 800 lowpass 4500 vol 0.035
  sox -V1 -m "$work/r1.wav" "$work/r-hiss.wav" "$work/r2.wav" fade q 0.01 0 0.03
  finish "$work/r2.wav" "voice_$2"
}
words="$work/subtitles.tsv"
: > "$words"
commander() { # commander <name> <pitch> <speed> <text>
  printf 'voice_%s\t%s\n' "$1" "$4" >> "$words"
  espeak-ng -v en-us+m3 -p "$2" -s "$3" -w "$work/v.wav" "$4"
  radio "$work/v.wav" "$1"
}
operator() { # operator <name> <pitch> <speed> <text>
  printf 'voice_%s\t%s\n' "$1" "$4" >> "$words"
  espeak-ng -v en-gb+m5 -p "$2" -s "$3" -w "$work/v.wav" "$4"
  radio "$work/v.wav" "$1"
}
commander kill_them_all 30 140 "Kill them all!"
commander kill_em_all 38 155 "Kill 'em all!"
commander mission_accomplished 32 140 "Mission accomplished."
commander area_secured 28 135 "Good work, soldier. The area is secured."
commander mission_failed 30 130 "Mission failed."
commander we_lost_them 26 125 "We lost them. Pull back."
operator you_are_spotted 55 165 "You are spotted!"
operator enemy_spotted 50 170 "Enemy spotted!"
operator enemy_down 50 160 "Enemy down."
operator head_shot 58 170 "Head shot!"
commander golden_bullet 34 130 "One shot, one kill."
operator last_one 52 160 "That is the last one. Take him down."
operator request_air_support 48 165 "Requesting air support!"
commander open_fire 36 150 "Open fire!"
operator under_heavy_fire 60 180 "We are under heavy fire!"
commander shoot_for_head 34 145 "Shoot for the head!"
commander try_again 30 135 "Try again, soldier."
commander try_some_other_time 28 130 "Try some other time."
commander you_are_not_good 30 140 "You are not good enough."
commander you_are_not_for_this_job 26 135 "You are not cut out for this job."
commander looser 30 140 "You lose."
operator here_they_come 55 170 "Here they come!"
operator next_wave 50 165 "Next wave incoming!"
operator reloading 52 175 "Reloading!"
operator take_cover 58 180 "Take cover!"
operator contact 54 175 "Contact! Enemy movement ahead!"
word=(zero one two three four five)
for n in 1 2 3 4 5; do
  operator "men_left_$n" 50 160 "${word[$n]} men left."
done

# --- the player's cries --------------------------------------------------------------------------
# Spoken close, not through the radio: only a low cut and a short room.
cry() { # cry <name> <pitch> <text>
  espeak-ng -v en-us+m7 -p "$2" -s 190 -w "$work/c.wav" "$3"
  sox -V1 "$work/c.wav" "$work/c2.wav" highpass 150 reverb 15 trim 0 0.6 fade q 0.005 0 0.1
  finish "$work/c2.wav" "$1"
}
cry voice_player_killed 30 "Aaargh!"
cry player_hurt_1 45 "Ugh!"
cry player_hurt_2 40 "Agh!"
cry player_hurt_3 50 "Oof!"

# --- more interface sounds and the enemy's weapons -----------------------------------------------
# Back: a falling blip. Buy and upgrade: rising pairs. Equip: a metal latch. Play: a bright chord.
tone "$work/ui-back.wav" synth 0.09 sine 900:500 fade q 0.002 0.09 0.06
finish "$work/ui-back.wav" ui_back
tone "$work/b1.wav" synth 0.07 sine 880 fade q 0.002 0.07 0.02
tone "$work/b2.wav" synth 0.18 sine 1320 fade q 0.002 0.18 0.15
sox -V1 "$work/b1.wav" "$work/b2.wav" "$work/ui-buy.wav"
finish "$work/ui-buy.wav" ui_buy
tone "$work/u1.wav" synth 0.06 triangle 660 fade q 0.002 0.06 0.02
tone "$work/u2.wav" synth 0.06 triangle 880 fade q 0.002 0.06 0.02
tone "$work/u3.wav" synth 0.2 triangle 1320 fade q 0.002 0.2 0.17
sox -V1 "$work/u1.wav" "$work/u2.wav" "$work/u3.wav" "$work/ui-up.wav"
finish "$work/ui-up.wav" ui_upgrade
click "$work/e1.wav" 0.04 900
click "$work/e2.wav" 0.06 1500
tone "$work/egap.wav" trim 0 0.08
sox -V1 "$work/e1.wav" "$work/egap.wav" "$work/e2.wav" "$work/ui-equip.wav"
finish "$work/ui-equip.wav" ui_equip
chord "$work/ui-play-c.wav" 0.5 523.3 659.3 784
sox -V1 "$work/ui-play-c.wav" "$work/ui-play.wav" fade q 0.005 0.5 0.4
finish "$work/ui-play.wav" ui_play
# A medic kit: a soft rising sweep.
tone "$work/medic.wav" synth 0.6 sine 400:900 fade t 0.05 0.6 0.3 tremolo 12 30
finish "$work/medic.wav" medic_kit

# --- result panels and the tutorial ----------------------------------------------------------------
# A tick for each step of a counted result; a stamp (a thump and a slap) as a title lands; a whoosh
# as a card slides in; a rising fanfare for a win and a falling one for a loss; a soft two-note
# chime as a tutorial step opens.
tone "$work/ui-tick.wav" synth 0.025 square 2200 fade q 0.001 0.025 0.02 highpass 900
finish "$work/ui-tick.wav" ui_tick
tone "$work/st-t.wav" synth 0.35 sine 70:45 fade q 0.002 0.35 0.3
tone "$work/st-n.wav" synth 0.12 pinknoise lowpass 2500 fade q 0.001 0.12 0.1
sox -V1 -m -v 1 "$work/st-t.wav" -v 0.7 "$work/st-n.wav" "$work/ui-stamp.wav"
finish "$work/ui-stamp.wav" ui_stamp
tone "$work/ui-whoosh.wav" synth 0.45 pinknoise bandpass 900 700 fade t 0.2 0.45 0.25
finish "$work/ui-whoosh.wav" ui_whoosh
tone "$work/w1.wav" synth 0.14 triangle 523.3 fade q 0.003 0.14 0.04
tone "$work/w2.wav" synth 0.14 triangle 659.3 fade q 0.003 0.14 0.04
for f in 784 987.8 1174.7; do tone "$work/w3-$f.wav" synth 0.7 triangle "$f" fade q 0.005 0.7 0.55; done
sox -V1 -m "$work/w3-784.wav" "$work/w3-987.8.wav" "$work/w3-1174.7.wav" "$work/w3.wav"
sox -V1 "$work/w1.wav" "$work/w2.wav" "$work/w3.wav" "$work/ui-win.wav"
finish "$work/ui-win.wav" ui_result_won
tone "$work/l1.wav" synth 0.3 triangle 392 fade q 0.003 0.3 0.1
tone "$work/l2.wav" synth 0.7 triangle 311.1:293.7 fade q 0.003 0.7 0.55
sox -V1 "$work/l1.wav" "$work/l2.wav" "$work/ui-lose.wav"
finish "$work/ui-lose.wav" ui_result_lost
tone "$work/h1.wav" synth 0.12 sine 1046.5 fade q 0.003 0.12 0.06
tone "$work/h2.wav" synth 0.35 sine 1568 fade q 0.003 0.35 0.3
sox -V1 "$work/h1.wav" "$work/h2.wav" "$work/ui-hint.wav"
finish "$work/ui-hint.wav" ui_tutorial_step

# The enemy's rifle is heard from afar: duller than the player's and with more room.
tone "$work/er-c.wav" synth 0.18 whitenoise lowpass 2200 fade q 0.002 0.18 0.16
tone "$work/er-t.wav" synth 0.5 sine 80 fade q 0.002 0.5 0.45
sox -V1 -m -v 1 "$work/er-c.wav" -v 0.6 "$work/er-t.wav" "$work/enemy_rifle.wav" reverb 50 50 80
finish "$work/enemy_rifle.wav" enemy_rifle
# A building coming down: the blast, then rubble rumbling away.
tone "$work/rubble.wav" synth 3 brownnoise lowpass 300 tremolo 7 60 fade q 0.2 3 2.5
sox -V1 "$work/explosion.wav" "$work/rubble.wav" "$work/collapse.wav" splice -q 2.0,0.3
finish "$work/collapse.wav" building_collapse

cp "$words" "$out/subtitles.tsv"
echo "  subtitles.tsv"

echo "done: $(du -ch "$out"/*.ogg | tail -1 | cut -f1) in $(ls "$out"/*.ogg | wc -l) files"
