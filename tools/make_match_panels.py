#!/usr/bin/env python3
"""Writes the match scene's display panels into content/scenes/assult_scene.json: the HUD group
under the controls, the pause, success, failure, store, not-enough-coins, rating-check and
loading panels, the tutorial's steps and the hint manager, the rating pop-up, the share offer
and its reward, the coin doubling by a rewarded video, the frame-rate sampler, the consumables
controller, and the display's fields.
Everything else in the scene is left as it is; run it again after changing a panel here.

    tools/make_match_panels.py [--pacing-only] [scene file]

--pacing-only writes only the rating, sharing, doubling and analytics parts.

The layout is made for 1280x720. The pop-up panels' canvases follow the screen's height (every
landscape screen shows them whole); the HUD lives on the controls' canvas and is pinned to the
corners, so wider screens only spread it out.
"""
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import localised_texts  # noqa: E402  (every text a player reads translated)

WHITE = [1, 1, 1, 1]
GOLD = [1, 0.85, 0.2, 1]
RED = [1, 0.3, 0.25, 1]
SHADE = [0, 0, 0, 0.55]


def rect(position=(0, 0), size=(100, 100), anchor=(0.5, 0.5), pivot=None):
    r = {"type": "UiRect", "anchor_min": list(anchor), "anchor_max": list(anchor),
         "position": list(position), "size": list(size)}
    if pivot:
        r["pivot"] = list(pivot)
    return r


def fill():
    return {"type": "UiRect", "anchor_min": [0, 0], "anchor_max": [1, 1], "size": [0, 0]}


def text(value, size=28, colour=WHITE, bold=True, align_x=None):
    t = {"type": "Text", "text": value, "font_size": size, "bold": bold, "color": colour}
    if align_x:
        t["align_x"] = align_x
    return t


def image(sprite=None, colour=None, **extra):
    i = {"type": "Image"}
    if sprite:
        i["sprite"] = sprite
    if colour:
        i["color"] = colour
    i.update(extra)
    return i


def node(name, components=(), children=(), active=True, tag=None):
    o = {"name": name}
    if tag:
        o["tag"] = tag
    if not active:
        o["active"] = False
    o["components"] = list(components)
    if children:
        o["children"] = list(children)
    return o


def label(name, value, position, size, font=28, colour=WHITE, anchor=(0.5, 0.5), align_x=None):
    return node(name, [rect(position, size, anchor), text(value, font, colour, align_x=align_x)])


def button(name, caption, position, size, target, message, argument=None, anchor=(0.5, 0.5), font=28,
           sprite="ui_button", click_object=None, extra=(), hint=None, default=False):
    """A button with its caption; `hint` = (action, words): the caption names the action's key or
    controller button after the words, following the bindings."""
    b = {"type": "Button", "click_target": target, "click_message": message}
    if default:
        b["is_default"] = True  # Return (and space off the running match) presses it
    if argument is not None:
        b["click_argument"] = str(argument)
    if click_object:
        b["click_object"] = click_object
    label_components = [fill(), text(caption, font)]
    if hint:
        label_components.append({"type": "control_hint", "action": hint[0], "caption": hint[1]})
    return node(name, [rect(position, size, anchor), image(sprite), b] + list(extra),
                [node("label", label_components)])


def popup(name, sort_order, card_size, children, active=False, components=()):
    """A panel over the match: a shade over the whole screen and a card in the middle."""
    return node(name, [{"type": "Canvas", "scale_mode": "scale_with_screen_size",
                        "reference_resolution": [1280, 720], "match": 1, "sort_order": sort_order}]
                + list(components),
                [node("shade", [fill(), image(colour=SHADE)]),
                 node("card", [rect((0, 0), card_size), image("ui_panel")], children)],
                active=active)


GUI = "ingamegui"
HUD = GUI + "/controls/hud"


def hud_group():
    """The counters and the consumable buttons, on the controls' canvas."""
    top_left, top, top_right = (0, 1), (0.5, 1), (1, 1)
    left = (0, 0.5)
    bottom_right = (1, 0)
    return node("hud", [], [
        node("health", [rect((24, -24), (340, 56), top_left, pivot=(0, 1))], [
            node("icon", [rect((28, 0), (48, 48), (0, 0.5)), image("ui_health_icon", raycast_target=False)]),
            node("bar_back", [rect((210, 0), (260, 28), (0, 0.5)), image("ui_health_bar_back", raycast_target=False)], [
                node("bar", [fill(), image("ui_health_bar_fill", fill_method="horizontal", raycast_target=False)]),
                node("value", [fill(), text("100", 22)]),
            ]),
        ]),
        node("kills", [rect((0, -44), (320, 60), top)], [
            label("caption", "KILLS", (-50, 0), (140, 50), 26, anchor=(0.5, 0.5)),
            label("value", "0", (60, 0), (100, 56), 40, GOLD, anchor=(0.5, 0.5)),
        ]),
        button("pause_button", "II  [Esc]", (-96, -52), (160, 72), GUI, "paused_btn_pressed", anchor=top_right, font=26,
               hint=("pause", "II")),
        node("fps", [rect((-96, -110), (160, 30), top_right), text("", 18, bold=False),
                     {"type": "HUDFPS", "text": HUD + "/fps"}]),
        button("medic_kit_button", "MEDIC  [H]", (124, 60), (210, 84), GUI, "medi_kit_pressed", anchor=left, font=24,
               hint=("medic", "MEDIC")),
        node("medic_kit_count", [rect((262, 60), (56, 56), left), image("ui_coin_icon", [0.35, 0.8, 0.4, 1], raycast_target=False)],
             [node("value", [fill(), text("0", 24)])]),
        button("air_strike_button", "AIR STRIKE  [B]", (124, -40), (210, 84), GUI, "air_strike_pressed", anchor=left, font=21,
               hint=("air_strike", "AIR STRIKE")),
        node("air_strike_count", [rect((262, -40), (56, 56), left), image("ui_coin_icon", [0.9, 0.55, 0.2, 1], raycast_target=False)],
             [node("value", [fill(), text("0", 24)])]),
        node("rocket_count_left", [rect((-330, 262), (190, 64), bottom_right)], [
            node("badge", [rect((-62, 0), (44, 44)), image("ui_rocket_badge", raycast_target=False)]),
            node("value", [rect((0, 0), (60, 50)), text("0", 32, GOLD)]),
            button("buy_rockets_button", "+", (66, 0), (52, 52), GUI, "buy_rockets", font=34),
        ], active=False),
        node("out_of_rockets", [rect((-330, 320), (300, 40), bottom_right), text("OUT OF ROCKETS", 26, RED)], active=False),
    ])


def pause_panel():
    return popup("pause_panel", 20, (520, 440), [
        label("title", "PAUSED", (0, 150), (440, 80), 56),
        button("resume_button", "RESUME  [Esc]", (0, 50), (320, 84), GUI, "resume_pressed", font=30,
               hint=("pause", "RESUME"), default=True),
        button("restart_button", "RESTART", (0, -50), (320, 84), GUI, "restart_btn_pressed", font=30),
        button("home_button", "HOME", (0, -150), (320, 84), GUI, "home_btn_pressed", font=30),
    ])


# The result panels' tweens (src/ui/tweens.h): curves of (progress, weight) keys. A pop overshoots
# a little and settles; a slide runs past its place and back; a stamp lands hard.
POP = [[0, 0], [0.7, 1.1], [1, 1]]
SLIDE = [[0, 0], [0.72, 1.04], [1, 1]]
STAMP = [[0, 0], [0.8, 1.03], [1, 1]]


def sound(clip=None, on_awake=False):
    s = {"type": "AudioSource", "play_on_awake": on_awake, "group": "effects"}
    if clip:
        s["clip"] = clip
    return s


def pop(initial, then=(), speed=6, curve=POP, **extra):
    p = {"type": "popup_scaling", "initial_scale_factor": initial, "final_scale_factor": 1, "speed": speed,
         "curve": curve, "next_obj": list(then)}
    p.update(extra)
    return p


def fade_in(alpha, speed=4):
    return {"type": "curve_fadeout_image", "initial_offset": 0, "final_offset": alpha, "speed": speed}


def result_row(name, caption, y, then):
    """A counted result: its value counts up from 0 as the row pops in, and the row brings on `then`."""
    return node(name, [rect((0, y), (520, 64)), pop(0.4, [then] if then else [])], [
        label("caption", caption, (-110, 0), (300, 56), 32, align_x="start"),
        node("value", [rect((170, 0), (180, 64)), text("0", 46, GOLD, align_x="end"),
                       {"type": "count_up", "seconds": 0.8, "tick_sound": "ui_tick", "done_sound": "coin"},
                       sound()]),
    ], active=False)


def result_panel(name, card_size, shade_alpha, components, card_tweens, children):
    """A result panel: the shade fades in and the card slides in from above."""
    return node(name, [{"type": "Canvas", "scale_mode": "scale_with_screen_size",
                        "reference_resolution": [1280, 720], "match": 1, "sort_order": 20}] + list(components),
                [node("shade", [fill(), image(colour=SHADE), fade_in(shade_alpha)]),
                 node("card", [rect((0, 0), card_size), image("ui_panel"), sound("ui_whoosh", on_awake=True)]
                      + list(card_tweens), children)],
                active=False)


SUCCESS = GUI + "/level_success_panel"


def rate_or_more_games_button(panel, position, size=(200, 56)):
    """The button that offers the rating page, or the maker's other games after a "no" (rate_us_check).
    Before the release date the store page does not exist yet, so the button waits for the gate."""
    return node("rate_button", [rect(position, size), image("ui_button"),
                                {"type": "Button", "click_target": panel, "click_message": ""},
                                {"type": "rate_us_check"}, {"type": "can_enable"}],
                [node("label", [fill(), text("RATE US", 22)])])


def success_extras():
    """The row over the success panel's buttons: rating, the share offer (+100 coins once a share
    was made) and the doubling by a rewarded video (shown while one is loaded)."""
    double_path = SUCCESS + "/card/double_coins_button"
    return [
        rate_or_more_games_button(SUCCESS, (-230, -103)),
        node("share_us_panel", [rect((0, -103), (200, 56))], [
            button("share_button", "SHARE  +100", (0, 0), (200, 56), GUI, "share_game", font=22),
        ]),
        node("double_coins_button", [rect((230, -103), (200, 56)), image("ui_button"),
                                     {"type": "Button", "click_target": double_path, "click_message": "double_coins_pressed"},
                                     {"type": "reward_video_interface", "is_double_coins": True}],
             [node("label", [fill(), text("VIDEO: COINS x2", 22)])]),
    ]


def success_panel():
    """The card slides in; at 40 % of the way the title lands with a stamp, then kills, head shots and
    coins pop in one after the other, each counting up. The buttons come with the card, so a player
    who has seen enough goes on at once."""
    card = GUI + "/level_success_panel/card/"
    slide = {"type": "curveMove", "quickSlideDistance": [0, 760, 0], "speed": 2.2, "curve": SLIDE,
             "effect_completed_msg": True, "next_obj": [card + "title"]}
    return result_panel("level_success_panel", (720, 560), 0.6, [
        {"type": "Success_animator", "level_obj": card + "title"}, sound("ui_result_won")], [slide], [
        node("title", [rect((0, 200), (680, 84)), text("MISSION ACCOMPLISHED", 50, GOLD),
                       pop(2.4, [card + "kills"], speed=3, curve=STAMP, is_sound_depended=True,
                           hit_sound="ui_stamp"), sound()], active=False),
        result_row("kills", "KILLS", 105, card + "head_shots"),
        result_row("head_shots", "HEAD SHOTS", 35, card + "coins"),
        result_row("coins", "COINS", -35, None),
        button("home_button", "HOME", (-230, -185), (200, 88), GUI, "home_btn_pressed", font=30),
        button("restart_button", "RESTART", (0, -185), (200, 88), GUI, "restart_btn_pressed", font=30),
        button("next_button", "NEXT", (230, -185), (200, 88), GUI, "next_button_pressed", font=32),
    ])


def fail_panel():
    """The card drops in from above and the title lands with a stamp once it is nearly there."""
    card = GUI + "/level_fail_panel/card/"
    slide = {"type": "curveMove", "quickSlideDistance": [0, 760, 0], "speed": 2.2, "curve": SLIDE,
             "next_obj": [card + "title"]}
    return result_panel("level_fail_panel", (740, 440), 0.65, [sound("ui_result_lost", on_awake=True)], [slide], [
        node("title", [rect((0, 135), (660, 84)), text("MISSION FAILED", 56, RED),
                       pop(2.4, speed=3, curve=STAMP, is_sound_depended=True, hit_sound="ui_stamp"), sound()],
             active=False),
        node("hint", [rect((0, 45), (700, 80)), text("Stock up on medic kits and air strikes in the store.", 26, bold=False)]),
        button("home_button", "HOME", (-220, -120), (190, 88), GUI, "home_btn_pressed", font=30),
        button("restart_button", "RESTART", (0, -120), (190, 88), GUI, "restart_btn_pressed", font=30),
        button("store_button", "STORE", (220, -120), (190, 88), GUI, "buy_button_pressed", font=30),
    ])


TUT = GUI + "/tutorial_panel"


def tutorial_step(name, number, title, line, action=None, arrow=None):
    """A guided step: a banner at the top says what to do (with the control's key), an arrow points at
    the control, and SKIP TUTORIAL ends the guide. Nothing but the skip button takes a touch, so the
    view turns and the controls work under the banner."""
    # Room for two lines: the languages' longer sentences with the key behind them.
    line_components = [rect((0, -36), (680, 64)), text(line, 24, bold=False)]
    if action:
        line_components.append({"type": "control_hint", "action": action, "caption": line})
    children = [
        # Below the kills and clear of the health bar, above the sight.
        node("banner", [rect((0, -190), (720, 140), (0.5, 1)), image("ui_panel", raycast_target=False),
                        pop(0.6, speed=5)], [
            label("number", "%d / 3" % number, (-300, 36), (100, 40), 24, GOLD),
            label("title", title, (0, 30), (480, 60), 44, GOLD),
            node("line", line_components),
        ]),
        button("skip_button", "SKIP TUTORIAL", (0, 60), (280, 70), TUT, "skip_tut", anchor=(0.5, 0), font=24),
    ]
    if arrow:
        sprite, position, size, anchor = arrow
        children.append(node("arrow", [rect(position, size, anchor), image(sprite, raycast_target=False),
                                       pop(0.3, speed=4)]))
    return node(name, [sound("ui_tutorial_step", on_awake=True)], children, active=False)


def tutorial_panel():
    """The first match's three steps, on a canvas laid out as the controls' so the arrows meet the
    buttons they point at."""
    bottom_right = (1, 0)
    return node("tutorial_panel", [
        {"type": "Canvas", "scale_mode": "scale_with_screen_size", "reference_resolution": [1280, 720],
         "match": 0.5, "sort_order": 15},
        {"type": "tutorial", "move_tut_panel": TUT + "/move_step", "zoom_btn_panel": TUT + "/zoom_step",
         "shoot_tut_panel": TUT + "/shoot_step", "look_degrees": 20},
    ], [
        tutorial_step("move_step", 1, "LOOK AROUND", "Drag across the screen to turn the view",
                      arrow=("ui_look_arrows", (0, -110), (192, 64), (0.5, 0.5))),
        tutorial_step("zoom_step", 2, "ZOOM IN", "Tap ZOOM to look through the sight", "zoom",
                      arrow=("ui_tutorial_arrow", (-290, 290), (128, 64), bottom_right)),
        tutorial_step("shoot_step", 3, "SHOOT", "Put the sight on a soldier and hold FIRE", "fire",
                      arrow=("ui_tutorial_arrow", (-310, 130), (128, 64), bottom_right)),
    ], active=False, tag="tutorial")


STORE = GUI + "/store_panel"
PACKS = [
    # row name, caption, owned label type, buy message, then the packs as (items, price), the
    # smallest first. Every level from the fourth asks for a rocket per vehicle, so rockets are
    # priced for a first clear (100 to 300 coins) to pay for them and leave most of it for the
    # weapons. A bigger pack costs what its items would in the smallest: it saves taps, not coins,
    # so the balance report's player, who buys the smallest, pays what any player pays.
    ("medic", "MEDIC KITS", "medic", "buy_medic_pack", [(3, 150), (6, 300), (12, 600)]),
    ("air_strike", "AIR STRIKES", "airstrike", "buy_air_strike_pack", [(2, 300), (4, 600), (8, 1200)]),
    ("rocket", "ROCKETS", "rocket", "buy_rocket_pack", [(5, 100), (10, 200), (20, 400)]),
]


def pack_button(row, name, message, items, price, shown):
    """One pack of a row: a buy button that names its size and its price."""
    path = row + "/" + name
    return node(name, [rect((135, 0), (240, 80)), image("ui_button"),
                       {"type": "Button", "click_target": STORE, "click_message": message, "click_object": path},
                       {"type": "purchase_meta", "text_label": path + "/price", "number_of_items": items, "price": price}], [
        node("pack", [rect((-78, 0), (76, 56)), text("x" + str(items), 28, GOLD)]),
        node("coin", [rect((-18, 0), (40, 40)), image("ui_coin_icon", raycast_target=False)]),
        node("price", [rect((58, 0), (100, 60)), text(str(price), 30)]),
    ], active=shown)


def store_row(index, name, caption, value_type, message, packs):
    """A row of the store: what it sells, how many the player owns, and its packs paged with - and
    +, one shown at a time (the smallest first)."""
    y = 100 - index * 110
    row = STORE + "/card/" + name
    names = ["buy_button"] + ["buy_button_%d" % n for n in range(2, len(packs) + 1)]
    return node(name, [rect((0, y), (700, 96)), {"type": "StoreItemPlusMinus", "items": [row + "/" + n for n in names]}], [
        label("caption", caption, (-200, 14), (280, 44), 30, align_x="start"),
        node("owned", [rect((-200, -24), (280, 36)), text("0", 22, bold=False, align_x="start"),
                       {"type": "show_values", "value_type": value_type, "follows_reading_direction": True}], []),
        button("smaller_button", "-", (-20, 0), (56, 56), row, "minus", font=34),
    ] + [pack_button(row, n, message, items, price, n == names[0])
       for n, (items, price) in zip(names, packs)] + [
        button("bigger_button", "+", (290, 0), (56, 56), row, "plus", font=34),
    ])


def store_panel():
    rows = [store_row(i, *pack) for i, pack in enumerate(PACKS)]
    return popup("store_panel", 30, (800, 560), [
        label("title", "STORE", (-200, 226), (300, 70), 48, align_x="start"),
        node("balance", [rect((220, 226), (260, 60))], [
            node("coin", [rect((-90, 0), (48, 48)), image("ui_coin_icon", raycast_target=False)]),
            node("value", [rect((30, 0), (180, 56)), text("0", 36, GOLD, align_x="start"),
                           {"type": "show_values", "value_type": "coins"}]),
        ]),
    ] + rows + [
        button("back_button", "BACK  [Esc]", (0, -226), (260, 76), STORE, "back_pressed", font=28,
               hint=("pause", "BACK")),
    ], components=[{"type": "store_selection", "nec_panel": GUI + "/not_enough_panel"}])


def not_enough_panel():
    return popup("not_enough_panel", 40, (560, 320), [
        label("title", "NOT ENOUGH COINS", (0, 90), (520, 70), 40, RED),
        node("hint", [rect((0, 20), (520, 80)), text("Win matches to earn more.", 26, bold=False)]),
        button("ok_button", "OK", (0, -80), (200, 80), GUI + "/not_enough_panel", "ok_pressed", font=32,
               default=True),
    ], components=[{"type": "nec_selection"}])


def rate_check_panel():
    return popup("rate_us_check_panel", 25, (560, 320), [
        label("title", "DO YOU LIKE THE GAME?", (0, 80), (520, 70), 36),
        button("yes_button", "YES", (-120, -60), (190, 80), GUI, "yes_or_no", argument=1, font=32),
        button("no_button", "NO", (120, -60), (190, 80), GUI, "yes_or_no", argument=0, font=32),
    ])


def rate_panel():
    """The rating pop-up: after a "yes", and after wins on even levels until the player went to the page."""
    path = GUI + "/rate_us_panel"
    return popup("rate_us_panel", 26, (640, 340), [
        label("title", "THANK YOU!", (0, 100), (560, 70), 40, GOLD),
        node("ask", [rect((0, 30), (560, 60)), text("A rating helps the game find new players.", 24, bold=False)]),
        button("rate_button", "RATE", (-130, -80), (200, 80), path, "rate_us_ingame_pressed", font=30),
        button("later_button", "LATER", (130, -80), (200, 80), path, "close_ingame_pressed", font=30),
    ], components=[{"type": "rate_us_panel"}])


def share_added_panel():
    return popup("share_added_coins", 27, (520, 300), [
        label("title", "THANKS FOR SHARING", (0, 80), (480, 70), 36, GOLD),
        node("coins", [rect((0, 10), (480, 60)), text("+100 COINS", 40, GOLD)]),
        button("ok_button", "OK", (0, -90), (200, 76), GUI, "ok_pressed_share_added_coins", font=30, default=True),
    ])


def doubled_panel():
    return popup("doubled_panel", 27, (520, 300), [
        label("title", "COINS DOUBLED", (0, 80), (480, 70), 40, GOLD),
        node("coins", [rect((0, 10), (480, 60)), text("0", 44, GOLD)]),
        button("ok_button", "OK", (0, -90), (200, 76), GUI, "ok_pressed_doubled", font=30, default=True),
    ])


def share_note():
    """Where the desktop says what sharing did (the share text is on the clipboard)."""
    return node("share_note", [{"type": "Canvas", "scale_mode": "scale_with_screen_size",
                                "reference_resolution": [1280, 720], "match": 1, "sort_order": 45}],
                [node("strip", [rect((0, 60), (1180, 56), (0.5, 0), pivot=(0.5, 0)), image(colour=SHADE)],
                      [node("words", [fill(), text("", 22, bold=False)])])], active=False)


# Our store pages; the developer page, the privacy page and the iOS prefix are in content/servers.json.
STORE_LINKS = {
    "type": "links",
    "plate_form": "android",
    "android_app_link": "https://play.google.com/store/apps/details?id=com.gunsight.game",
    "android_more_games": "https://play.google.com/store/apps/developer?id=Gunsight+Games",
    "amazon_app_link": "https://www.amazon.com/gp/mas/dl/android?p=com.gunsight.game",
    "amazon_more_games": "https://www.amazon.com/gp/mas/dl/android?p=com.gunsight.game&showAll=1",
}


def share(note_path):
    return {"type": "Share", "note": note_path}


# The loading panels show one of these under the bar.
TIPS = [
    "A head shot fells a soldier at once and counts on the result panel.",
    "Zoom in on far targets: the sight steadies as the stability upgrade grows.",
    "Rockets are the answer to humvees, tanks and boats.",
    "A medic kit (H) tops your health up in the middle of a fight.",
    "An air strike (B) clears a crowd the rifle cannot reach in time.",
    "Shoot the red barrels: their blast takes the soldiers around them.",
    "The last soldier of a level falls to the golden bullet.",
    "Coins from every win buy weapons, upgrades and supplies in the store.",
]


def loading_panel(path=GUI + "/loading_panel", sort_order=50, objs=()):
    """The loading panel (loading_text) at scene path `path`: the title with its dots, the bar and
    the percentage."""
    return node(path.split("/")[-1], [{"type": "Canvas", "scale_mode": "scale_with_screen_size",
                                       "reference_resolution": [1280, 720], "match": 1, "sort_order": sort_order},
                                      {"type": "loading_text", "loading_string": path + "/title/dots",
                                       "percentage_loaded": path + "/percent", "loading_bar": path + "/bar_back/bar",
                                       "objs": list(objs)}],
                [node("shade", [fill(), image(colour=[0.05, 0.06, 0.07, 0.96])]),
                 node("title", [rect((0, 60), (600, 90))], [
                     node("word", [rect((-60, 0), (360, 90)), text("LOADING", 44)]),
                     node("dots", [rect((140, 0), (90, 90)), text(" .", 52, align_x="start")]),
                 ]),
                 node("bar_back", [rect((0, -30), (640, 34)), image("ui_health_bar_back", raycast_target=False)], [
                     node("bar", [fill(), image("ui_health_bar_fill", GOLD, fill_method="horizontal", fill_amount=0,
                                                raycast_target=False)]),
                 ]),
                 label("percent", "0%", (0, -90), (300, 60), 34, GOLD),
                 node("tip", [rect((0, -200), (900, 60)), text("", 24, bold=False),
                              {"type": "show_random_texts", "texts": TIPS}])], active=False)


def gui_fields():
    return {
        "type": "InGameGUI",
        "loading_obj": GUI + "/loading_panel",
        "ingame_penel": GUI + "/controls",
        "pause_panel": GUI + "/pause_panel",
        "level_success_panel": GUI + "/level_success_panel",
        "level_fail_panel": GUI + "/level_fail_panel",
        "store_panel": STORE,
        "not_enough_panel": GUI + "/not_enough_panel",
        "rate_us_check_panel": GUI + "/rate_us_check_panel",
        "rate_us_panel": GUI + "/rate_us_panel",
        "share_us_panel": SUCCESS + "/card/share_us_panel",
        "share_added_coins": GUI + "/share_added_coins",
        "doubled_panel": GUI + "/doubled_panel",
        "double_coins_text": GUI + "/doubled_panel/card/coins",
        "enemies_killed_count": HUD + "/kills/value",
        "health_value_count": HUD + "/health/bar_back/value",
        "health_img": HUD + "/health/bar_back/bar",
        "air_strike_count": HUD + "/air_strike_count/value",
        "medi_kit_count": HUD + "/medic_kit_count/value",
        "rocket_count": HUD + "/rocket_count_left/value",
        "game_end_total_coins": GUI + "/level_success_panel/card/coins/value",
        "game_end_enimies_killed_count": GUI + "/level_success_panel/card/kills/value",
        "game_end_headshot_count": GUI + "/level_success_panel/card/head_shots/value",
        "but": GUI + "/controls/switch_button",
        "rocket_sprite": "ui_button_rocket",
        "machine_gun_sprite": "ui_button",
        "rocket_count_left": HUD + "/rocket_count_left",
        "out_of_rockets": HUD + "/out_of_rockets",
        "cross": GUI + "/controls/crosshair",
    }


def put_child(parent, child, after=None):
    """Replaces the child of the same name, or adds it (after `after` when given)."""
    children = parent.setdefault("children", [])
    for i, c in enumerate(children):
        if c["name"] == child["name"]:
            children[i] = child
            return
    names = [c["name"] for c in children]
    children.insert(names.index(after) + 1 if after in names else len(children), child)


def pacing_parts(scene):
    """The rating, sharing, doubling and analytics parts of the match scene, put in place; the rest of
    the scene is left alone. Run alone with --pacing-only."""
    objects = scene["objects"]
    gui = next(o for o in objects if o.get("name") == GUI)
    comps = gui["components"]
    fields = comps[[c["type"] for c in comps].index("InGameGUI")]
    fresh = gui_fields()
    for key in ("rate_us_panel", "share_us_panel", "share_added_coins", "doubled_panel", "double_coins_text"):
        fields[key] = fresh[key]
    for component in (STORE_LINKS, share(GUI + "/share_note"), {"type": "level_Start_analytics"}):
        kept = [c for c in comps if c["type"] != component["type"]]
        comps[:] = kept + [component]
    for panel in (rate_panel(), share_added_panel(), doubled_panel(), share_note()):
        put_child(gui, panel)
    for name, analytics in (("level_success_panel", "level_complete_analytics"), ("level_fail_panel", "Level_Fail_Analytics")):
        panel = next(c for c in gui["children"] if c["name"] == name)
        if analytics not in [c["type"] for c in panel["components"]]:
            panel["components"].append({"type": analytics})
    card = next(c for c in next(c for c in gui["children"] if c["name"] == "level_success_panel")["children"]
                if c["name"] == "card")
    for extra in success_extras():
        put_child(card, extra, after="coins")
    # The rating-check panel asks the question; the rating button is on the success panel now.
    check = next(c for c in gui["children"] if c["name"] == "rate_us_check_panel")
    check["components"] = [c for c in check["components"] if c["type"] != "rate_us_check"]


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    args = [a for a in sys.argv[1:] if a != "--pacing-only"]
    path = args[0] if args else os.path.join(here, "..", "content", "scenes", "assult_scene.json")
    with open(path) as f:
        scene = json.load(f)
    if "--pacing-only" in sys.argv:
        pacing_parts(scene)
        with open(path, "w") as f:
            f.write(json.dumps(scene, indent=1, ensure_ascii=False) + "\n")
        print("rating, sharing and doubling written into " + path)
        return
    objects = scene["objects"]
    gui = next(o for o in objects if o.get("name") == GUI)
    comps = gui["components"]
    comps[[c["type"] for c in comps].index("InGameGUI")] = gui_fields()
    if "store" not in [c["type"] for c in comps]:
        comps.append({"type": "store", "is_game_play": True})

    controls = next(c for c in gui["children"] if c["name"] == "controls")
    put_child(controls, hud_group())
    switch = next(c for c in controls["children"] if c["name"] == "switch_button")
    for c in switch["components"]:
        if c["type"] == "Button":
            c["click_target"], c["click_message"] = GUI, "switch_gun"
    switch["children"][0]["components"] = [text("ROCKET  [Q]", 22), {"type": "control_hint", "action": "switch",
                                                                     "caption": "ROCKET"}]
    for panel in (pause_panel(), success_panel(), fail_panel(), store_panel(), not_enough_panel(),
                  rate_check_panel(), loading_panel()):
        put_child(gui, panel)
    put_child(gui, tutorial_panel())
    pacing_parts(scene)

    controller = node("store_item_controller", [{"type": "store_item_controller", "jet": "air_strike_jet"}],
                      tag="store_item_controller")
    names = [o.get("name") for o in objects]
    if "store_item_controller" in names:
        objects[names.index("store_item_controller")] = controller
    else:
        objects.insert(names.index(GUI) + 1, controller)

    # The hints of the first levels: a marker sent to the nearest soldier when none is in view.
    hints = node("tut_manager", [{"type": "tut_manager", "enemy_hint_obj": "hint_marker", "hint_after": 5}],
                 tag="tut_manager")
    names = [o.get("name") for o in objects]
    if "tut_manager" in names:
        objects[names.index("tut_manager")] = hints
    else:
        objects.insert(names.index("store_item_controller") + 1, hints)

    localised_texts.mark(scene, scene=True)
    with open(path, "w", encoding="utf-8") as f:
        f.write(json.dumps(scene, indent=1, ensure_ascii=False) + "\n")
    print("panels written into " + path)


if __name__ == "__main__":
    main()
