#!/usr/bin/env python3
"""The texts a player reads in the scenes and templates, and the component that translates them.

Every Text whose words a player reads gets a Langauge_Changer_UI_Text beside it, which shows the
text's translation from the language files (content/languages/, tools/make_language_files.py); each
scene starts with the language manager. The scene generators call `mark` on what they write; run
this after adding texts by hand:

    tools/localised_texts.py [content folder]      marks the scenes and templates in place

`keys(content)` lists what the language files must translate: those texts, the captions that the
HUD's key hints put before the key, the loading tips, the radio's subtitles and the texts that code
writes (the words in translated_text(...) in src/, and the actions' names in the controls panel).
"""
import glob
import json
import os
import re
import sys

UI_TEXT = "Langauge_Changer_UI_Text"
MANAGER = {"template": "language_manager"}
# Names and marks that read the same in every language.
AS_THEY_ARE = {"GUNSIGHT"}
# Components that write their object's text themselves, from a field that is the key.
WRITTEN_BY_CODE = {"control_hint": "caption"}
# Components that write the text under them in code (translated there).
WRITES_TEXTS_BELOW = {"rate_us_check"}
# Components that write the texts their fields lead to (translated in code).
WRITES_TEXTS_AT = {"controls_settings": ("invert_label", "vsync_label", "frame_cap_label"),
                   "loading_text": ("loading_string", "percentage_loaded"),
                   "quality_setting": ("level_label",)}
SCENES = ("preloading", "main_menu", "assult_scene")
# The stand-in ad network's views speak for the network, as a real network's own pages would, and
# the network's code (below the menus) writes them in English.
NOT_OURS = ("local_ad_views.json",)


def has_words(text):
    return re.search(r"[^\W\d_]{2,}", text) is not None and text not in AS_THEY_ARE


def objects_in(o, at=""):
    """Every object with its path from the scene's root ("menu/main_menu_panel/play_button")."""
    if isinstance(o, dict):
        here = (at + "/" if at else "") + o.get("name", "") if "components" in o else at
        if "components" in o:
            yield o, here
        for child in o.get("children", []):
            yield from objects_in(child, here)
        for obj in o.get("objects", []):
            yield from objects_in(obj, at)


def written_by_code(document):
    paths = {c[field] for o, _ in objects_in(document) for c in o["components"]
             for field in WRITES_TEXTS_AT.get(c.get("type"), ()) if c.get(field)}
    for o, path in objects_in(document):
        if any(c.get("type") in WRITES_TEXTS_BELOW for c in o["components"]):
            paths |= {p for _, p in objects_in(o, path.rsplit("/", 1)[0] if "/" in path else "")}
    return paths


def translated(o, path="", code_paths=()):
    """The object's text when it is one a player reads and no code writes it."""
    types = [c.get("type") for c in o["components"]]
    if any(t in WRITTEN_BY_CODE for t in types) or path in code_paths:
        return None
    text = next((c for c in o["components"] if c.get("type") == "Text"), None)
    return text if text and has_words(text.get("text", "")) else None


def mark(document, scene=False):
    """Adds the translating component to every text a player reads (once), and the manager first
    in a scene. True when something was added."""
    added = False
    code_paths = written_by_code(document)
    for o, path in objects_in(document):
        types = [c.get("type") for c in o["components"]]
        if translated(o, path, code_paths) and UI_TEXT not in types:
            o["components"].append({"type": UI_TEXT})
            added = True
        elif not translated(o, path, code_paths) and UI_TEXT in types:
            o["components"] = [c for c in o["components"] if c.get("type") != UI_TEXT]
            added = True
    if scene and MANAGER not in document["objects"]:
        document["objects"].insert(0, dict(MANAGER))
        added = True
    return added


def keys(content):
    """Every key the language files must hold, each with where it was found."""
    found = {}

    def add(key, where):
        if has_words(key):
            found.setdefault(key, set()).add(where)

    files = [os.path.join(content, "scenes", s + ".json") for s in SCENES] + \
        sorted(p for p in glob.glob(os.path.join(content, "templates", "*.json")) if os.path.basename(p) not in NOT_OURS)
    for path in files:
        where = os.path.basename(path)
        with open(path, encoding="utf-8") as f:
            document = json.load(f)
        code_paths = written_by_code(document)
        for o, path in objects_in(document):
            text = translated(o, path, code_paths)
            if text:
                add(text["text"], where)
            for c in o["components"]:
                if c.get("type") in WRITTEN_BY_CODE:
                    add(c.get(WRITTEN_BY_CODE[c["type"]], ""), where)
                if c.get("type") == "show_random_texts":
                    for t in c.get("texts", []):
                        add(t, where)
    with open(os.path.join(content, "sounds", "subtitles.tsv"), encoding="utf-8") as f:
        for line in f:
            if "\t" in line:
                add(line.rstrip("\n").split("\t", 1)[1], "subtitles.tsv")
    src = os.path.join(os.path.dirname(os.path.abspath(content)), "src")
    for path in glob.glob(os.path.join(src, "**", "*.cpp"), recursive=True) + \
            glob.glob(os.path.join(src, "**", "*.h"), recursive=True):
        with open(path, encoding="utf-8") as f:
            code = f.read()
        for call in re.findall(r"translated_text\(([^;]*)", code):
            for key in re.findall(r'"((?:[^"\\]|\\.)*)"', call):
                add(key, os.path.relpath(path, src))
    # What the controls panel calls each action: the last words of each row of the action table.
    with open(os.path.join(src, "common", "game_controls.h"), encoding="utf-8") as f:
        for key in re.findall(r'"([^"]+)"\},\n', f.read()):
            add(key, "common/game_controls.h")
    return found


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    content = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "content")
    for path in [os.path.join(content, "scenes", s + ".json") for s in SCENES] + \
            sorted(p for p in glob.glob(os.path.join(content, "templates", "*.json")) if os.path.basename(p) not in NOT_OURS):
        with open(path, encoding="utf-8") as f:
            document = json.load(f)
        # Files are written again only when marked: the hand-made templates keep their own layout.
        if mark(document, scene=os.path.basename(path)[:-5] in SCENES):
            with open(path, "w", encoding="utf-8") as f:
                f.write(json.dumps(document, indent=1, ensure_ascii=False) + "\n")
            print("marked " + path)


if __name__ == "__main__":
    main()
