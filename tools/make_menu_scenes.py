#!/usr/bin/env python3
"""Writes the scenes around the match: content/scenes/preloading.json (the first screen of every
launch: the consent question and the preloading bar) and content/scenes/main_menu.json (the main
menu, settings, missions and levels, the weapon selection's place, the store, the pop-ups and the
loading panel). The controls panel is made by hand in main_menu.json and kept from it as it is.
Run it again after changing a panel here.

    tools/make_menu_scenes.py [content folder]

The layout is made for 1280x720; every canvas follows the screen's height, so a wider screen shows
the same panels with more margin. No button sits in the bottom 100 units, where a banner ad may show,
nor in the top-right corner, where the in-house icon ad shows.
"""
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_match_panels as mp  # noqa: E402  (the shared widget helpers and the store panels)
from make_match_panels import WHITE, GOLD, RED, SHADE, rect, fill, text, image, node, label  # noqa: E402
import make_scene_sounds  # noqa: E402  (the interface sounds on each camera)
import localised_texts  # noqa: E402  (every text a player reads translated)

GREY = [0.55, 0.58, 0.6, 1]
BACKDROP = [0.09, 0.12, 0.1, 1]
LEVELS_IN_MISSION = 30
LEVELS_ON_A_PAGE = 10
MISSIONS = ["RIVER DELTA", "DESERT OUTPOSTS", "COASTAL VILLAGES"]


def canvas(sort_order):
    return {"type": "Canvas", "scale_mode": "scale_with_screen_size", "reference_resolution": [1280, 720],
            "match": 1, "sort_order": sort_order}


def button(name, caption, position, size, target, message, argument=None, font=30, anchor=(0.5, 0.5),
           click_object=None):
    return mp.button(name, caption, position, size, target, message, argument=argument, anchor=anchor, font=font,
                     click_object=click_object)


def panel(name, sort_order, children, active=False, components=(), tag=None):
    """A full-screen panel of the menu on its own canvas."""
    return node(name, [canvas(sort_order)] + list(components), children, active=active, tag=tag)


def card(size, children, position=(0, 0)):
    return node("card", [rect(position, size), image("ui_panel")], children)


def popup(name, sort_order, card_size, children, components=(), tag=None):
    return panel(name, sort_order, [node("shade", [fill(), image(colour=SHADE)]), card(card_size, children)],
                 components=components, tag=tag)


def camera(sees=False):
    """The scene's main camera. One that sees draws the dark field behind the panels itself, so
    that the weapon on its stand shows through the weapon selection."""
    components = [{"type": "Camera", "field_of_view": CAMERA_FOV, "near_clip": 0.1, "far_clip": 20,
                   "background": BACKDROP}] if sees else []
    return node("Main Camera", components, tag="MainCamera")


def match_lighting(match_file):
    """The match's sun and ambient light, so the weapon on the stand is lit as it is in play."""
    with open(match_file, encoding="utf-8") as f:
        match = json.load(f)
    by_name = {o.get("name"): o for o in match["objects"]}
    sun = json.loads(json.dumps(by_name["sun"]))
    settings = next(c for c in by_name["render_settings"]["components"] if c["type"] == "RenderSettings")
    look = {"type": "RenderSettings", "ambient_color": settings["ambient_color"], "fog": False}
    return [node("render_settings", [look]), sun]


def backdrop(title_size=96, field=True):
    """The still picture behind every panel: a dark field (or the camera's), the title and a line
    of hints."""
    return panel("backdrop", 0, ([node("field", [fill(), image(colour=BACKDROP)])] if field else []) + [
        node("band", [rect((0, 250), (1280 * 3, 150)), image(colour=[0, 0, 0, 0.35])]),
        label("title", "GUNSIGHT", (0, 262), (900, 130), title_size, GOLD),
    ], active=True)


# --- the preloading scene -------------------------------------------------------------------------

PRE = "preloading"


def preloading_scene():
    dialog = popup("consent_dialog", 20, (760, 400), [
        label("title", "ADVERTISING AND YOUR DATA", (0, 130), (700, 60), 36),
        node("question", [rect((0, 40), (680, 110)),
                          text("Gunsight shows ads between matches. May the ad networks use data about this "
                               "device to choose the ads you see? You can play either way.", 24, bold=False)]),
        button("yes_button", "YES", (-150, -110), (240, 84), PRE, "yes_consent", argument=1, font=32),
        button("no_button", "NO", (150, -110), (240, 84), PRE, "yes_consent", argument=0, font=32),
    ])
    loading = panel("loading_panel", 10, [
        node("bar_back", [rect((0, -170), (640, 30)), image("ui_health_bar_back", raycast_target=False)], [
            node("bar", [fill(), image("ui_health_bar_fill", GOLD, fill_method="horizontal", fill_amount=0,
                                       raycast_target=False)]),
        ]),
        label("caption", "PREPARING THE MISSIONS", (0, -220), (640, 50), 26),
    ], components=[{"type": "fake_loading", "buttonToLoad": PRE + "/loading_panel/bar_back/bar",
                    "preloadingscene_script": PRE}])
    root = node(PRE, [{"type": "preloadingscene", "loading_panel": PRE + "/loading_panel",
                       "dialog": PRE + "/consent_dialog", "date_checker": "date_checker"}],
                [backdrop(), dialog, loading])
    return {"objects": [PROMO_CLIENT, date_checker(), camera(), root]}


# The game's release date (UTC). Until it has passed, the date-gated ads and buttons stay off.
RELEASE_DATE = {"expected_date": 1, "expected_month": 1, "expected_year": 2027}


def date_checker():
    return node("date_checker", [dict({"type": "read_date"}, **RELEASE_DATE)])


# --- the main menu --------------------------------------------------------------------------------

# The cross-promotion client comes with the first screen and the main menu (one lives on).
PROMO_CLIENT = {"template": "cross_promotion_client"}

MENU = "menu"
LEVELS = MENU + "/level_selection_panel/levels_view"


def coins_badge(position, anchor=(0.5, 0.5)):
    return node("coins", [rect(position, (240, 60), anchor)], [
        node("coin", [rect((-80, 0), (48, 48)), image("ui_coin_icon", raycast_target=False)]),
        node("value", [rect((30, 0), (170, 56)), text("0", 34, GOLD, align_x="start"),
                       {"type": "show_values", "value_type": "coins"}]),
    ])


def main_menu_panel():
    return panel("main_menu_panel", 10, [
        coins_badge((-330, -50), anchor=(1, 1)),
        button("play_button", "PLAY", (0, 70), (360, 100), MENU, "play_btn_presssed", font=44),
        button("weapons_button", "WEAPONS", (-95, -50), (170, 80), MENU, "weapon_button_pressed", font=26),
        button("store_button", "STORE", (95, -50), (170, 80), MENU, "store_open", font=26),
        button("settings_button", "SETTINGS", (-95, -150), (170, 80), MENU, "setting_btn_pressed", font=26),
        button("exit_button", "EXIT", (95, -150), (170, 80), MENU, "exit_rate", font=26),
        label("hint", "Esc: back    mouse: choose", (0, -300), (700, 40), 20, GREY),
    ], active=True)


def slider(name, caption, y, components):
    path = MENU + "/setting_menu_panel/card/" + name
    track = path + "/track"
    return node(name, [rect((0, y), (640, 70))], [
        label("caption", caption, (-200, 0), (240, 60), 28, align_x="start"),
        node("track", [rect((110, 0), (360, 22)), image("ui_health_bar_back"),
                       {"type": "Slider", "fill_rect": track + "/fill", "handle_rect": track + "/handle",
                        "changed_target": track, "changed_message": "on_slider_change"}] + components(track), [
            node("fill", [fill(), image("ui_health_bar_fill", GOLD, raycast_target=False)]),
            node("handle", [rect((0, 0), (34, 44)), image("ui_zoom_knob", raycast_target=False)]),
        ]),
    ])


def quality_row(y):
    """The quality level of the 3D view: its name on a button that steps to the next."""
    path = MENU + "/setting_menu_panel/card/quality"
    return node("quality", [rect((0, y), (640, 70)), {"type": "quality_setting", "level_label": path + "/level/label"}], [
        label("caption", "QUALITY", (-200, 0), (240, 60), 28, align_x="start"),
        button("level", "HIGH", (110, 0), (360, 60), path, "next_quality", font=26),
    ])


def settings_panel():
    return panel("setting_menu_panel", 10, [
        card((760, 540), [
            label("title", "SETTINGS", (0, 220), (500, 70), 46),
            slider("music", "MUSIC", 135, lambda track: [{"type": "music_value"}]),
            slider("sound", "SOUND", 60, lambda track: [{"type": "sound_value"}]),
            slider("sensitivity", "LOOK SPEED", -15, lambda track: [{"type": "sensitivity_value", "sen_slider": track}]),
            quality_row(-90),
            button("language_button", "LANGUAGE", (-250, -175), (220, 76), MENU, "language_change", font=26),
            button("controls_button", "CONTROLS", (0, -175), (220, 76), MENU, "controls_open", font=26),
            button("privacy_button", "PRIVACY", (250, -175), (220, 76), MENU, "privacy", font=26),
        ], position=(0, -20)),
        button("back_button", "BACK  [Esc]", (150, -50), (240, 76), MENU, "back_of_setting_pressed", font=26,
               anchor=(0, 1)),
    ])


def mission_card(m):
    x = (m - 1) * 400
    base = MENU + "/level_selection_panel/missions_view/mission_" + str(m + 1)
    return node("mission_" + str(m + 1), [rect((x, -75), (360, 330))], [
        node("unlocked", [fill(), image("ui_panel"), {"type": "Button", "click_target": MENU,
                                                      "click_message": "mission_btn_pressed",
                                                      "click_argument": str(m)}], [
            label("number", "MISSION " + str(m + 1), (0, 110), (320, 60), 40, GOLD),
            node("name", [rect((0, 55), (320, 50)), text(MISSIONS[m], 26)]),
            label("levels", "LEVELS %d - %d" % (m * 30 + 1, m * 30 + 30), (0, -10), (320, 40), 22),
            node("go", [rect((0, -100), (220, 76)), image("ui_button", raycast_target=False)],
                 [node("label", [fill(), text("OPEN", 30)])]),
        ]),
        node("locked", [fill(), image("ui_panel", [0.45, 0.45, 0.45, 1])], [
            label("number", "MISSION " + str(m + 1), (0, 110), (320, 60), 40, GREY),
            node("name", [rect((0, 50), (320, 50)), text(MISSIONS[m], 26, GREY)]),
            label("lock", "LOCKED", (0, -40), (320, 50), 30, RED),
            node("hint", [rect((0, -100), (320, 60)),
                          text("Win every level of mission %d" % m, 20, GREY, bold=False)]),
        ], active=False),
    ]), base


def level_button(i):
    """Level i (1..30) of the chosen mission, on its page: the open button and the lock."""
    on_page = (i - 1) % LEVELS_ON_A_PAGE
    x = (on_page % 5 - 2) * 190
    y = 35 if on_page < 5 else -110
    name = "level_" + str(i)
    return node(name, [rect((x, y), (160, 140))], [
        node("open", [fill(), image("ui_button"), {"type": "Button", "click_target": MENU,
                                                   "click_message": "level_btn_pressed", "click_argument": str(i)}],
             [label("number", str(i), (0, 10), (140, 90), 56), label("caption", "LEVEL", (0, -48), (140, 36), 20)]),
        node("locked", [fill(), image("ui_button", [0.35, 0.35, 0.35, 1])],
             [label("number", str(i), (0, 10), (140, 90), 56, GREY), label("caption", "LOCKED", (0, -48), (140, 36), 20, GREY)],
             active=False),
    ])


def level_selection_panel():
    cards, bases = zip(*[mission_card(m) for m in range(3)])
    missions = node("missions_view", [{"type": "mission_sel_locking",
                                       "mission_unlocked": [b + "/unlocked" for b in bases],
                                       "mission_locked": [b + "/locked" for b in bases]}],
                    [label("title", "CHOOSE A MISSION", (0, 135), (700, 60), 40)] + list(cards))
    pages = []
    for p in range(1, LEVELS_IN_MISSION // LEVELS_ON_A_PAGE + 1):
        levels = range((p - 1) * LEVELS_ON_A_PAGE + 1, p * LEVELS_ON_A_PAGE + 1)
        pages.append(node("page_" + str(p), [], [level_button(i) for i in levels] + [
            label("page_number", "%d / %d" % (p, LEVELS_IN_MISSION // LEVELS_ON_A_PAGE), (0, -192), (200, 28), 22, GREY)]))
    level_path = lambda i, part: LEVELS + "/page_%d/level_%d/%s" % ((i - 1) // LEVELS_ON_A_PAGE + 1, i, part)
    lock_lists = {"type": "level_selection_locking",
                  "unlocked_levels": [""] + [level_path(i, "open") for i in range(1, LEVELS_IN_MISSION + 1)],
                  "locked_levels": [""] + [level_path(i, "locked") for i in range(1, LEVELS_IN_MISSION + 1)]}
    pager = {"type": "level_next_controller", "how_many_level_in_one_panel": LEVELS_ON_A_PAGE,
             "panels": [""] + [LEVELS + "/" + page["name"] for page in pages]}
    levels = node("levels_view", [lock_lists, pager], [
        label("title", "CHOOSE A LEVEL", (0, 135), (700, 60), 40),
    ] + pages + [
        button("previous_button", "<", (-560, -37), (90, 130), LEVELS, "pre_btn_click", font=60),
        button("next_button", ">", (560, -37), (90, 130), LEVELS, "next_btn_click", font=60),
        button("missions_button", "MISSIONS  [Esc]", (0, -228), (300, 56), MENU, "back_to_missions_pressed", font=26),
    ], active=False)
    return panel("level_selection_panel", 10, [
        missions, levels,
        button("back_button", "BACK", (130, -50), (200, 76), MENU, "back_of_level_selection_pressed", font=26,
               anchor=(0, 1)),
        coins_badge((-330, -50), anchor=(1, 1)),
    ])


# The weapons of the player's rig as the weapon selection sells them, and what it charges: the
# price of a weapon (the first is owned from the start) and, for each stat, the price of each
# step indexed by the level it gives (entries 0 and 1 unused: every stat starts at level 1 and
# stops at level 3). The balance report's spending policy reads these prices from the scene.
STATS = [("damage", "DAMAGE"), ("clipsize", "CLIP SIZE"), ("stability", "STABILITY")]
TOP_LEVEL = 3
WEAPONS = [
    {"name": "BOLT RIFLE", "model": "bolt_rifle.glb", "price": 0,
     "upgrades": {"damage": [0, 0, 60, 150], "clipsize": [0, 0, 60, 150], "stability": [0, 0, 60, 150]}},
    {"name": "SEMI-AUTO RIFLE", "model": "semi_auto_rifle.glb", "price": 100,
     "upgrades": {"damage": [0, 0, 120, 250], "clipsize": [0, 0, 120, 250], "stability": [0, 0, 120, 250]}},
    {"name": "MACHINE GUN", "model": "machine_gun.glb", "barrel": "machine_gun_barrel.glb", "price": 600,
     "upgrades": {"damage": [0, 0, 200, 400], "clipsize": [0, 0, 200, 400], "stability": [0, 0, 200, 400]}},
]

WEAPON_PANEL = MENU + "/Weapon_Selection"
# The menu's camera looks along +Z from the origin with this field of view; the weapon turns on
# its stand where the panel leaves the left of the screen clear (canvas units (-215, -30)), right of
# where the in-house icon ad may show.
CAMERA_FOV = 30
STAND_DISTANCE = 3.4


def stand_position():
    import math
    metres_per_unit = 2 * STAND_DISTANCE * math.tan(math.radians(CAMERA_FOV / 2)) / 720
    return [round(-215 * metres_per_unit, 3), round(-30 * metres_per_unit, 3), STAND_DISTANCE]


def weapon_stand(weapon):
    """The weapon as the player will hold it, turning on a stand: 3D objects under the display."""
    body = {"name": "body", "components": [{"type": "Model", "model": weapon["model"], "cast_shadows": True}]}
    if "barrel" in weapon:
        body["children"] = [{"name": "barrel", "position": [0, 0.03, 0.3],
                             "components": [{"type": "Model", "model": weapon["barrel"], "cast_shadows": True}]}]
    return {"name": "stand", "position": stand_position(), "components": [], "children": [
        {"name": "base", "position": [0, -0.24, 0], "components": [
            {"type": "MeshRenderer", "mesh": "cylinder", "size": [0.8, 0.06, 0.8], "color": [0.3, 0.32, 0.3]}]},
        {"name": "post", "position": [0, -0.17, 0], "components": [
            {"type": "MeshRenderer", "mesh": "cylinder", "size": [0.05, 0.1, 0.05], "color": [0.2, 0.2, 0.2]}]},
        {"name": "turntable", "rotation": [0, 90, 0], "components": [{"type": "weapon_turntable", "degrees_per_second": 30}],
         "children": [body]},
    ]}


def stat_row(path, n, weapon, stat, caption, y):
    """One upgrade bar: the stat's level, the next step's price and, among the owned weapon's
    parts, its + button."""
    row = path + "/stats/" + stat
    prices = weapon["upgrades"][stat]
    return node(stat, [rect((0, y), (520, 70)),
                       {"type": "inventory", "inventory_name": stat, "weapon_number": n, "initial_value": 1,
                        "final_value": TOP_LEVEL, "upgrade_price_text": row + "/price", "bar_image": row + "/bar_back/bar",
                        "upgrade_btn": path + "/unlocked/upgrade_" + stat, "not_enough_coinobj": MENU + "/nec_panel",
                        "upgrade_prices": prices}], [
        label("caption", caption, (-185, 0), (150, 50), 22, align_x="start"),
        # The bar is full at level 5 and the stats stop at 3: its back shows the three fifths a
        # stat can fill.
        node("bar_back", [rect((-10, 0), (180, 22)), image("ui_health_bar_back", raycast_target=False)], [
            node("bar", [rect((60, 0), (300, 22)), image("ui_health_bar_fill", GOLD, fill_method="horizontal",
                                                         fill_amount=0.2, raycast_target=False)]),
        ]),
        node("coin", [rect((110, 0), (34, 34)), image("ui_coin_icon", raycast_target=False)]),
        label("price", str(prices[2]), (190, 0), (110, 50), 22, GOLD, align_x="start"),
    ])


def weapon_display(n, weapon):
    path = WEAPON_PANEL + "/weapons/weapon_%d" % n
    upgrade_buttons = [button("upgrade_" + stat, "+", (575, CARD_Y + STATS_Y[i]), (56, 56), path + "/stats/" + stat,
                              "upgrade_pressed", font=34) for i, (stat, _) in enumerate(STATS)]
    return node("weapon_%d" % n, [
        fill(),
        {"type": "guns", "this_weapon_no": n, "locked_obj": path + "/locked", "unlocked_obj": path + "/unlocked"},
        {"type": "equip_weapon_buttons", "equip_btn_obj": path + "/unlocked/equip_button",
         "equiped_btn_obj": path + "/unlocked/equipped", "play_button": WEAPON_PANEL + "/play_button"},
    ], [
        label("name", weapon["name"], (0, 150), (700, 60), 40, GOLD),
        label("number", "WEAPON %d OF %d" % (n, len(WEAPONS)), (-215, 95), (400, 30), 20, GREY),
        weapon_stand(weapon),
        node("stats", [rect((330, CARD_Y), (560, 270)), image("ui_panel")],
             [stat_row(path, n, weapon, stat, caption, STATS_Y[i]) for i, (stat, caption) in enumerate(STATS)]),
        node("unlocked", [fill()], upgrade_buttons + [
            button("equip_button", "EQUIP", (330, ACTION_Y), (220, 56), path, "btn_equip", font=28),
            label("equipped", "EQUIPPED", (330, ACTION_Y), (260, 56), 28, GOLD),
        ]),
        node("locked", [fill()], [
            node("coin", [rect((220, ACTION_Y), (40, 40)), image("ui_coin_icon", raycast_target=False)]),
            label("price", str(weapon["price"]), (290, ACTION_Y), (100, 56), 30, GOLD, align_x="start"),
            button("buy_button", "BUY", (440, ACTION_Y), (170, 56), WEAPON_PANEL, "buy_weapon", font=28,
                   click_object=path + "/locked/price"),
        ], active=False),
    ])


# The stats card on the right: its centre, the rows in it, and the row of BUY or EQUIP at its foot.
CARD_Y = -15
STATS_Y = [95, 30, -35]
ACTION_Y = CARD_Y - 100


def weapon_selection_panel():
    displays = [weapon_display(n, w) for n, w in enumerate(WEAPONS, start=1)]
    controller = {"type": "weapon_selection",
                  "guns": [""] + [WEAPON_PANEL + "/weapons/" + d["name"] for d in displays],
                  "loading_panel": MENU + "/loading_panel", "not_enough_coinobj": MENU + "/nec_panel",
                  "level_sel_panel": MENU + "/level_selection_panel", "store_panel": MENU + "/store_panel"}
    return panel("Weapon_Selection", 10, [
        node("weapons", [fill()], displays),
        button("previous_button", "<", (-490, -30), (80, 120), WEAPON_PANEL, "prev_weapon_btn_click", font=56),
        button("next_button", ">", (10, -30), (80, 120), WEAPON_PANEL, "next_weapon_btn_click_2", font=56),
        button("play_button", "PLAY", (0, -220), (300, 90), WEAPON_PANEL, "next_pressed", font=40),
        button("store_button", "STORE", (-340, -220), (200, 76), WEAPON_PANEL, "open_store", font=26),
        button("rate_button", "RATE US", (340, -220), (200, 76), WEAPON_PANEL, "rate_us_pressed", font=26),
        button("back_button", "BACK  [Esc]", (150, -50), (240, 76), WEAPON_PANEL, "back_pressed", font=26,
               anchor=(0, 1)),
        coins_badge((-330, -50), anchor=(1, 1)),
    ], components=[controller])


# The menu's store is wider than the match's: its supplies on the left and, on the right, a tab
# per weapon with that weapon's upgrade bars (bought here as at the weapon selection). It opens at
# the equipped weapon's tab. The match's store keeps to the supplies: the gun in the player's hands
# took its levels when the match began, so an upgrade bought there would not reach it.
STORE_PANEL = MENU + "/store_panel"
STORE_WEAPONS = STORE_PANEL + "/card/weapons"
STORE_CARD_SIZE = (1220, 560)
SUPPLIES_X = -240
WEAPONS_X = 360
STORE_STATS_Y = [0, -65, -130]


def store_stat_row(page, n, weapon, stat, caption, y):
    """One upgrade bar of the store's weapon tab: the same bar as the weapon selection's, a row
    narrower, which goes back to the store when the coins fall short."""
    row = page + "/stats/" + stat
    prices = weapon["upgrades"][stat]
    return node(stat, [rect((0, y), (420, 60)),
                       {"type": "inventory", "inventory_name": stat, "weapon_number": n, "initial_value": 1,
                        "final_value": TOP_LEVEL, "upgrade_price_text": row + "/price", "bar_image": row + "/bar_back/bar",
                        "upgrade_btn": page + "/unlocked/upgrade_" + stat, "not_enough_coinobj": MENU + "/nec_panel",
                        "panel": STORE_PANEL, "upgrade_prices": prices}], [
        label("caption", caption, (-140, 0), (140, 50), 20, align_x="start"),
        node("bar_back", [rect((0, 0), (132, 20)), image("ui_health_bar_back", raycast_target=False)], [
            node("bar", [rect((44, 0), (220, 20)), image("ui_health_bar_fill", GOLD, fill_method="horizontal",
                                                         fill_amount=0.2, raycast_target=False)]),
        ]),
        node("coin", [rect((86, 0), (28, 28)), image("ui_coin_icon", raycast_target=False)]),
        label("price", str(prices[2]), (135, 0), (56, 50), 20, GOLD, align_x="start"),
    ])


def store_weapon_page(n, weapon):
    page = STORE_WEAPONS + "/weapon_%d" % n
    plus = [button("upgrade_" + stat, "+", (188, STORE_STATS_Y[i]), (40, 40), page + "/stats/" + stat,
                   "upgrade_pressed", font=30) for i, (stat, _) in enumerate(STATS)]
    return node("weapon_%d" % n, [
        fill(), {"type": "guns", "this_weapon_no": n, "locked_obj": page + "/locked", "unlocked_obj": page + "/unlocked"},
    ], [
        label("name", weapon["name"], (0, 65), (420, 50), 30, GOLD),
        node("stats", [fill()], [store_stat_row(page, n, weapon, stat, caption, STORE_STATS_Y[i])
                                 for i, (stat, caption) in enumerate(STATS)]),
        node("unlocked", [fill()], plus),
        node("locked", [fill()], [label("lock", "LOCKED", (0, -180), (300, 44), 28, RED)], active=False),
    ], active=False)


def store_weapon_tabs():
    """The tab buttons (the weapons' numbers, the chosen one underlined) over the chosen weapon's page."""
    pages = [store_weapon_page(n, w) for n, w in enumerate(WEAPONS, start=1)]
    tabs = []
    for n in range(1, len(WEAPONS) + 1):
        tab = button("tab_%d" % n, str(n), ((n - 2) * 110, 130), (90, 60), STORE_WEAPONS, "item_clicked", argument=n,
                     font=30)
        tab["children"].append(node("chosen", [rect((0, -36), (90, 8)), image(colour=GOLD, raycast_target=False)],
                                    active=False))
        tabs.append(tab)
    # Indexed by the weapon's number, as the equipped weapon is stored: entry 0 is no weapon.
    switcher = {"type": "store_item_open",
                "items": [""] + [STORE_WEAPONS + "/" + p["name"] for p in pages],
                "items_upgrade": [""] + [STORE_WEAPONS + "/" + p["name"] + "/stats" for p in pages],
                "items_button": [""] + [STORE_WEAPONS + "/" + t["name"] + "/chosen" for t in tabs]}
    return node("weapons", [rect((WEAPONS_X, -10), (460, 440)), image("ui_panel", [0.8, 0.8, 0.8, 1]), switcher],
                [label("title", "WEAPONS", (0, 190), (400, 40), 24, GREY)] + tabs + pages)


def store_panels():
    """The store and not-enough-coins panels of the match, on the menu's paths and tags, the store
    with the weapons' tabs beside its supplies."""
    nec_path = MENU + "/nec_panel"
    saved = mp.STORE
    mp.STORE = STORE_PANEL
    store = mp.store_panel()
    mp.STORE = saved
    store["name"], store["tag"] = "store_panel", "store"
    for c in store["components"]:
        if c["type"] == "store_selection":
            c["nec_panel"] = nec_path
    card = store["children"][1]
    card["components"][0]["size"] = list(STORE_CARD_SIZE)
    for child in card["children"]:
        r = child["components"][0]
        if child["name"] in ("title", "balance"):
            r["position"][0] += -230 if child["name"] == "title" else 240
        elif child["name"] != "back_button":
            r["position"][0] += SUPPLIES_X
    card["children"].append(store_weapon_tabs())
    nec = mp.not_enough_panel()
    nec["name"], nec["tag"] = "nec_panel", "nec"
    ok = nec["children"][1]["children"][2]
    for c in ok["components"]:
        if c["type"] == "Button":
            c["click_target"] = nec_path
    return [store, nec]


def language_panel():
    """Each language under its own name; the button's argument is the language's number, its place
    in the language manager's list of files."""
    names = [("english", "ENGLISH"), ("spanish", "ESPAÑOL"), ("french", "FRANÇAIS"), ("german", "DEUTSCH"),
             ("arabic", "العربية"), ("portuguese", "PORTUGUÊS"), ("russian", "РУССКИЙ"), ("turkish", "TÜRKÇE")]
    buttons = [button(file + "_button", name, ((n % 2) * 320 - 160, 78 - (n // 2) * 94), (290, 80), MENU,
                      "language_selection_panel", argument=n + 1, font=30) for n, (file, name) in enumerate(names)]
    return popup("languages_panel", 20, (700, 540), [
        label("title", "LANGUAGE", (0, 205), (600, 70), 44),
    ] + buttons)


def rating_panels():
    question = popup("want_to_rate", 30, (600, 320), [
        label("title", "DO YOU LIKE THE GAME?", (0, 80), (560, 70), 36),
        button("yes_button", "YES", (-130, -60), (200, 80), MENU, "yes_or_no", argument=1, font=32),
        button("no_button", "NO", (130, -60), (200, 80), MENU, "yes_or_no", argument=0, font=32),
    ])
    rate = popup("rate_us_panel", 30, (640, 340), [
        label("title", "THANK YOU!", (0, 100), (560, 70), 40, GOLD),
        node("ask", [rect((0, 30), (560, 60)), text("A rating helps the game find new players.", 24, bold=False)]),
        button("rate_button", "RATE", (-200, -80), (170, 80), MENU, "rate_us_btn_pressed", font=30),
        button("later_button", "LATER", (0, -80), (170, 80), MENU, "close_rate_us_panel", font=30),
        button("quit_button", "QUIT", (200, -80), (170, 80), MENU, "quit", font=30),
    ])
    share = popup("ShareUsPanel", 30, (600, 320), [
        label("title", "SHARE GUNSIGHT", (0, 80), (560, 70), 36),
        button("share_button", "SHARE", (-130, -60), (200, 80), MENU, "share_game", font=30),
        button("close_button", "CLOSE", (130, -60), (200, 80), MENU, "CloseSharePanelMainMenu", font=30),
    ])
    return [question, rate, share]


def kept_panel(path, name):
    """A panel of the menu made by hand in the scene file (the controls panel), kept as it is there."""
    if not os.path.exists(path):
        return []
    with open(path, encoding="utf-8") as f:
        scene = json.load(f)
    menu = next((o for o in scene["objects"] if o.get("name") == MENU), {})
    return [c for c in menu.get("children", []) if c.get("name") == name]


def main_menu_scene(old_file, match_file):
    loading = mp.loading_panel(MENU + "/loading_panel", sort_order=60)
    panels = [backdrop(field=False), main_menu_panel(), settings_panel(), level_selection_panel(), weapon_selection_panel()] + \
        store_panels() + [language_panel()] + kept_panel(old_file, "controls_panel") + rating_panels() + [loading]
    fields = {"type": "main_menu_1"}
    for field, name in [("main_menu_panel", "main_menu_panel"), ("setting_menu_panel", "setting_menu_panel"),
                        ("loading_panel", "loading_panel"), ("level_selection_panel", "level_selection_panel"),
                        ("Weapon_Selection", "Weapon_Selection"), ("languages_panel", "languages_panel"),
                        ("rate_us_panel", "rate_us_panel"), ("want_to_rate", "want_to_rate"),
                        ("ShareUsPanel", "ShareUsPanel"), ("store_panel", "store_panel"), ("nec_panel", "nec_panel"),
                        ("controls_panel", "controls_panel")]:
        fields[field] = MENU + "/" + name
    fields["missions_view"] = MENU + "/level_selection_panel/missions_view"
    fields["levels_view"] = LEVELS
    root = node(MENU, [fields, mp.STORE_LINKS, mp.share(MENU + "/share_note")], panels + [mp.share_note()])
    return {"objects": [PROMO_CLIENT, camera(sees=True)] + match_lighting(match_file) + [root]}


def in_house_ads():
    """The cross-promotion views over every panel of the main menu: the banner and the interstitial."""
    return [{"template": "in_house_banner"}, {"template": "in_house_interstitial"}]


def find(o, name):
    if o.get("name") == name:
        return o
    for c in o.get("children", []):
        r = find(c, name)
        if r:
            return r


def place_promotion_views(d):
    """The publisher's games on the menu's panels: which panels raise or hide the in-house banner,
    the icon ad and a NEW GAMES button of the main menu, one game of a set on the exit question and built-in games on the loading panel."""
    menu = next(o for o in d["objects"] if o.get("name") == MENU)
    def rect(ax,ay,x,y,w,h): return {"type":"UiRect","anchor_min":[ax,ay],"anchor_max":[ax,ay],"position":[x,y],"size":[w,h]}
    def label(text,size):
      return {"name":"label","components":[{"type":"UiRect","anchor_min":[0,0],"anchor_max":[1,1],"size":[0,0]},{"type":"Text","text":text,"font_size":size,"bold":True,"color":[1,1,1,1]}]}
    # panels where the in-house banner shows, and where it would cover what the player reads
    for name, hide in [('main_menu_panel',False),('level_selection_panel',False),('Weapon_Selection',False),('setting_menu_panel',False),('store_panel',True),('loading_panel',True)]:
      p=find(menu,name)
      p['components'].append({"type":"BannerHandlerScript","hideOnThisPanel":hide,"banner_script":"in_house_banner"})
    mm=find(menu, 'main_menu_panel')
    # the icon ad sits on the main menu's own panel: over the mission and level cards it hid their text
    mm['children'].append({"template": "in_house_icon_ad"})
    mm['children'].append({"name":"new_games_button","components":[rect(1,0.5,-130,-20,200,80),{"type":"Image","sprite":"ui_button"},{"type":"Top_new_games"},{"type":"Button","click_target":"menu/main_menu_panel/new_games_button","click_message":"open_top_new_game"}],"children":[label("NEW GAMES",24)]})
    wr=find(menu, 'want_to_rate')
    games=[("com.gunsight.riverpatrol","TRY RIVER PATROL"),("com.gunsight.sniperridge","TRY SNIPER RIDGE"),("com.gunsight.tankcolumn","TRY TANK COLUMN")]
    panels=[]
    for i,(pkg,text) in enumerate(games):
      panels.append({"name":"game_%d"%(i+1),"components":[rect(0.5,0.5,0,0,420,70),{"type":"Image","sprite":"ui_button"},{"type":"open_adv_games"},{"type":"Button","click_target":"menu/want_to_rate/more_games/game_%d"%(i+1),"click_message":"open_link","click_argument":pkg}],"children":[label(text,28)]})
    wr['children'].append({"name":"more_games","components":[rect(0.5,0.5,0,-220,420,70),{"type":"more_games","games_panels":["menu/want_to_rate/more_games/game_%d"%(i+1) for i in range(3)]}],"children":panels})
    lp=find(menu, 'loading_panel')
    lp['children'].append({"name":"icon_ad","components":[rect(1,0.5,-110,-20,150,180),{"type":"Image","color":[0.08,0.1,0.08,0.85]},
      {"type":"custom_ad_static","icon":"menu/loading_panel/icon_ad/icon","game_name":"menu/loading_panel/icon_ad/name",
       "game_images":["ui_promo_icon_0","ui_promo_icon_1","ui_promo_icon_2"],"game_names":["River Patrol","Sky Rescue","Sniper Ridge"],
       "games_links":["com.gunsight.riverpatrol","com.gunsight.skyrescue","com.gunsight.sniperridge"]},
      {"type":"Button","click_target":"menu/loading_panel/icon_ad","click_message":"open_link"}],
      "children":[{"name":"icon","components":[rect(0.5,1,0,-70,128,128),{"type":"Image","sprite":"ui_promo_icon_0","raycast_target":False}]},
       {"name":"name","components":[{"type":"UiRect","anchor_min":[0,0],"anchor_max":[1,0],"position":[0,22],"size":[0,36]},{"type":"Text","text":"","font_size":20,"bold":True,"color":[1,1,1,1]}]}]})


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    content = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "content")
    menu_file = os.path.join(content, "scenes", "main_menu.json")
    match_file = os.path.join(content, "scenes", "assult_scene.json")
    for name, scene in (("preloading", preloading_scene()), ("main_menu", main_menu_scene(menu_file, match_file))):
        make_scene_sounds.menu_scene(scene)
        if name == "main_menu":
            scene["objects"] += in_house_ads()
            place_promotion_views(scene)
        localised_texts.mark(scene, scene=True)
        path = os.path.join(content, "scenes", name + ".json")
        make_scene_sounds.write(path, scene)
        print("written " + path)


if __name__ == "__main__":
    main()
