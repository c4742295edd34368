#!/usr/bin/env python3
"""Writes the sound objects into the scenes.

The match scene (content/scenes/assult_scene.json): the radio (tagged "interactive_sound") with
every clip it speaks or plays, the line that shows its words, the music (tagged "ingame_music")
with its calm and alarm tracks and the object that keeps the music setting in force, the carrier's
engine under the player, on the main camera the interface sounds, the listener and a source that
follows the sound setting, and on each weapon the music it alarms and the rocket launcher's
sounds of loading its next rocket. The preloading and main menu scenes: the camera's interface
sounds and the objects that keep the stored volumes in force while their sliders move.

Everything else in the scenes is left as it is; run it again after changing a clip here. The
clips are made by tools/make_sounds.sh.

    tools/make_scene_sounds.py [scene folder]
"""
import json
import os
import sys

RADIO = {
    "name": "radio",
    "tag": "interactive_sound",
    "components": [
        # Its volume is the sound setting (AudioPause); the one-shots' scales make the mix.
        {"type": "AudioSource", "play_on_awake": False, "min_distance": 40, "max_distance": 900},
        {"type": "AudioPause", "isMusic": False},
        {
            "type": "interactive_sound_player",
            "subtitle": "subtitles/line",
            "fire_sound": "enemy_rifle",
            "rocket_sound": "gun_rocket_launcher",
            "head_shot": "voice_head_shot",
            "looser": "voice_looser",
            "open_fire": "voice_open_fire",
            "random_military_sound": "voice_contact",
            "request_air_support": "voice_request_air_support",
            "shoot_for_head": "voice_shoot_for_head",
            "try_again": "voice_try_again",
            "try_some_time": "voice_try_some_other_time",
            "under_heavy_fire": "voice_under_heavy_fire",
            "you_are_notgood": "voice_you_are_not_good",
            "you_not_forjob": "voice_you_are_not_for_this_job",
            "spotted_sound": "voice_enemy_spotted",
            "barrel_blast": "explosion",
            "building_blast": "building_collapse",
            "wood_hit": "impact_wood",
            # Slot n speaks "n men left"; slot 0 has no line.
            "mans_left": ["", "voice_men_left_1", "voice_men_left_2", "voice_men_left_3", "voice_men_left_4",
                          "voice_men_left_5"],
            "golden_bullet": ["voice_golden_bullet", "voice_last_one"],
            "kill_them_all": ["voice_kill_them_all", "voice_kill_em_all"],
            "mission_accom": ["voice_mission_accomplished", "voice_area_secured"],
            "you_are_spotted": ["voice_you_are_spotted", "voice_enemy_down"],
            "generic_mission_fail": ["voice_mission_failed", "voice_we_lost_them"],
            "wave_sounds": ["voice_here_they_come", "voice_next_wave"],
        },
    ],
}

# The music's own volume only ducks under the radio's lines and blasts; the music setting reaches it
# through its group, which the object beside it keeps equal to the stored value.
MUSIC = {
    "name": "music",
    "tag": "ingame_music",
    "components": [
        {"type": "AudioSource", "clip": "music_calm_loop", "loop": True, "play_on_awake": False, "group": "music"},
        {"type": "ingame_music", "clip1": "music_calm_loop", "clip2": "music_alarm_loop"},
    ],
}
MUSIC_SETTING = {"name": "music_setting", "components": [{"type": "AudioPause", "isMusic": True}]}

# The words of the radio's lines, low in the middle of the screen, above the ad banner's place.
SUBTITLES = {
    "name": "subtitles",
    "components": [{"type": "Canvas", "reference_resolution": [1280, 720], "match": 0.5, "sort_order": 2}],
    "children": [{
        "name": "line",
        "components": [
            {"type": "UiRect", "anchor_min": [0.5, 0.2], "anchor_max": [0.5, 0.2], "position": [0, 0],
             "size": [1100, 48]},
            {"type": "Text", "text": "", "font_size": 28, "bold": True, "color": [1, 0.95, 0.8, 1]},
            {"type": "subtitle_line"},
        ],
    }],
}

# Tagged as the match's ambient sound, so the pause menu mutes it.
CARRIER = {
    "name": "carrier_engine",
    "tag": "random_sounds",
    "components": [
        {"type": "AudioSource", "volume": 0.3, "loop": True, "play_on_awake": False},
        {"type": "carrier_sound", "helicopter": "helicopter_rotor_loop", "boat": "boat_engine_loop"},
    ],
}

CAMERA_SOUNDS = [
    {"type": "AudioListener"},
    {"type": "AudioSource", "play_on_awake": False},
    {"type": "AudioPause", "isMusic": False},
    {
        "type": "play_fx",
        "click": "ui_click",
        "back_btn": "ui_back",
        "buy_btn": "ui_buy",
        "upgrade_btn": "ui_upgrade",
        "weapon_equip_btn": "ui_equip",
        "medic_sound": "medic_kit",
        "request_air_strike": "voice_request_air_support",
        "open_fire": "voice_open_fire",
        "mission_accomplish": "voice_mission_accomplished",
        "under_heavy_fire": "voice_under_heavy_fire",
        "player_killed": ["voice_player_killed"],
        "player_hurt": ["player_hurt_1", "player_hurt_2", "player_hurt_3"],
        "play_sound": "ui_play",
    },
]
CAMERA_TYPES = {c["type"] for c in CAMERA_SOUNDS}

# Between two rockets the launcher takes its next one: a latch, then a click as it locks.
LAUNCHER_LOADING = {"SoundBoltStart": "reload", "SoundBoltEnd": "empty_click"}


def put_top(scene, obj):
    objects = scene["objects"]
    for i, o in enumerate(objects):
        if o.get("name") == obj["name"]:
            objects[i] = obj
            return
    objects.append(obj)


def find(obj, path):
    for name in path:
        obj = next(c for c in obj.get("children", []) if c.get("name") == name)
    return obj


def read(path):
    with open(path, encoding="utf-8") as f:
        return json.load(f)


def write(path, scene):
    with open(path, "w", encoding="utf-8") as f:
        f.write(json.dumps(scene, indent=1, ensure_ascii=False) + "\n")


def with_camera_sounds(camera):
    camera["components"] = [c for c in camera.get("components", []) if c["type"] not in CAMERA_TYPES] + CAMERA_SOUNDS


def match_scene(scene):
    put_top(scene, RADIO)
    put_top(scene, MUSIC)
    put_top(scene, MUSIC_SETTING)
    put_top(scene, SUBTITLES)
    player = next(o for o in scene["objects"] if o.get("name") == "Player")
    player["children"] = [c for c in player.get("children", []) if c.get("name") != CARRIER["name"]] + [CARRIER]
    camera = find(player, ["view", "look", "Main Camera"])
    with_camera_sounds(camera)
    for weapon in find(camera, ["weapons"])["children"]:
        for gun in (c for c in weapon.get("components", []) if c["type"] == "Gun"):
            # The first shot alerts the enemy, and the music turns to the alarm.
            gun["ingame_music"] = MUSIC["name"]
            if weapon["name"] == "rocket_launcher":
                gun.update(LAUNCHER_LOADING)


def menu_scene(scene):
    with_camera_sounds(next(o for o in scene["objects"] if o.get("tag") == "MainCamera"))
    put_top(scene, MUSIC_SETTING)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "content", "scenes")
    for name, fill in (("assult_scene", match_scene), ("preloading", menu_scene), ("main_menu", menu_scene)):
        path = os.path.join(folder, name + ".json")
        scene = read(path)
        fill(scene)
        write(path, scene)


if __name__ == "__main__":
    main()
