// The interface in the player's language: the language manager and its files (small ones made here
// for what can go wrong, the real ones for what a player reads), the language panel of the real
// main menu, Arabic shaped and laid out right to left, and every text of the real scenes measured
// in every language with the text service the renderer draws with.

#include <gtest/gtest.h>

#include <optional>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>

#include <nlohmann/json.hpp>

#include "../engine/formats/code_points.h"
#include "app/menu_player.h"
#include "common/game_controls.h"
#include "engine/content_dir.h"
#include "engine/formats/xml.h"
#include "engine/input/controls.h"
#include "engine/log.h"
#include "engine/text/text.h"
#include "menu_fixture.h"
#include "menus/Language_Changer_Manager.h"
#include "menus/arabic_text_shaper.h"
#include "menus/show_random_texts.h"
#include "session/stored_keys.h"
#include "ui/control_hint.h"

namespace menus::testing {
namespace {

namespace keys = session::stored_keys;
namespace fs = std::filesystem;
using test_text::code_points;

// --- the real language files ---------------------------------------------------------------------

struct LanguageFile {
  int number = 0;
  std::string resource;
  std::map<std::string, std::string> texts;
};

/// The files of the real scenes' manager, read with the XML reader alone.
std::vector<LanguageFile> real_language_files() {
  std::ifstream in(engine::content_dir() + "/templates/language_manager.json");
  const nlohmann::json manager = nlohmann::json::parse(in);
  std::vector<LanguageFile> out;
  int number = 0;
  for (const auto& name : manager["components"][0]["languageFiles"]) {
    const std::string resource = name.get<std::string>();
    if (!resource.empty()) {
      LanguageFile file{number, resource, {}};
      engine::XmlDocument doc;
      EXPECT_TRUE(doc.load_resource(resource)) << resource;
      EXPECT_EQ(doc.root().int_attribute("ID"), number) << resource;
      for (const engine::XmlElement& e : doc.root().children())
        file.texts.emplace(std::string(e.attribute("key").value_or("")), e.text());
      out.push_back(std::move(file));
    }
    ++number;
  }
  return out;
}

const std::set<std::string> AS_THEY_ARE = {"GUNSIGHT"};

// Texts that code writes in its own words, led to by these fields.
const std::map<std::string, std::vector<std::string>> WRITES_TEXTS_AT = {
    {"controls_settings", {"invert_label", "vsync_label", "frame_cap_label"}},
    {"loading_text", {"loading_string", "percentage_loaded"}},
    {"quality_setting", {"level_label"}},
};
// And those that write the text under them.
const std::set<std::string> WRITES_TEXTS_BELOW = {"rate_us_check"};

/// Words a player reads: two letters in a row (any letter outside ASCII counts as one).
bool has_words(const std::string& text) {
  if (AS_THEY_ARE.contains(text)) return false;
  int run = 0;
  for (const char c : text) {
    const auto b = static_cast<unsigned char>(c);
    run = (std::isalpha(b) || b >= 0x80) ? run + 1 : 0;
    if (run >= 2) return true;
  }
  return false;
}

/// Every text the game shows a player, each with where it comes from: the scenes' and templates'
/// texts (each must carry the translating component, unless code writes it from a key of its
/// own), the key hints' captions, the loading tips, the radio's subtitles, the controls panel's
/// names of the actions, and the words code passes to translated_text.
std::map<std::string, std::string> texts_a_player_reads() {
  std::map<std::string, std::string> found;
  auto add = [&](const std::string& key, const std::string& where) {
    if (has_words(key)) found.emplace(key, where);
  };
  std::vector<fs::path> files;
  for (const char* scene : {"preloading", "main_menu", "assult_scene"})
    files.push_back(fs::path(engine::content_dir()) / "scenes" / (std::string(scene) + ".json"));
  // The stand-in ad network's views speak for the network, in its words.
  for (const auto& entry : fs::directory_iterator(fs::path(engine::content_dir()) / "templates"))
    if (entry.path().filename() != "local_ad_views.json") files.push_back(entry.path());
  for (const fs::path& path : files) {
    std::ifstream in(path);
    const nlohmann::json document = nlohmann::json::parse(in);
    std::set<std::string> written_by_code;
    auto find_written = [&](auto& self, const nlohmann::json& o) -> void {
      if (!o.is_object()) return;
      for (const auto& c : o.value("components", nlohmann::json::array()))
        if (auto it = WRITES_TEXTS_AT.find(c.value("type", std::string())); it != WRITES_TEXTS_AT.end())
          for (const std::string& field : it->second) written_by_code.insert(c.value(field, std::string()));
      for (const char* list : {"children", "objects"})
        if (o.contains(list))
          for (const auto& child : o[list]) self(self, child);
    };
    find_written(find_written, document);
    auto walk = [&](auto& self, const nlohmann::json& o, const std::string& at, bool below_code) -> void {
      if (!o.is_object()) return;
      const std::string here = (at.empty() ? "" : at + "/") + o.value("name", std::string());
      for (const auto& c : o.value("components", nlohmann::json::array()))
        below_code = below_code || WRITES_TEXTS_BELOW.contains(c.value("type", std::string()));
      if (o.contains("components")) {
        std::set<std::string> types;
        const nlohmann::json* text = nullptr;
        for (const auto& c : o["components"]) {
          const std::string type = c.value("type", std::string());
          types.insert(type);
          if (type == "Text") text = &c;
          if (type == "control_hint") add(c.value("caption", std::string()), here);
          if (type == "show_random_texts")
            for (const auto& t : c["texts"]) add(t.get<std::string>(), here);
        }
        if (text && !types.contains("control_hint") && !written_by_code.contains(here) && !below_code &&
            has_words(text->value("text", std::string()))) {
          add((*text)["text"].get<std::string>(), here);
          EXPECT_TRUE(types.contains("Langauge_Changer_UI_Text"))
              << path.filename().string() << " " << here << " shows \"" << (*text)["text"].get<std::string>()
              << "\" but nothing translates it (run tools/make_language_files.py)";
        }
      }
      if (o.contains("children"))
        for (const auto& child : o["children"]) self(self, child, here, below_code);
      if (o.contains("objects"))
        for (const auto& child : o["objects"]) self(self, child, at, below_code);
    };
    walk(walk, document, "", false);
  }
  std::ifstream subtitles(engine::content_dir() + "/sounds/subtitles.tsv");
  for (std::string line; std::getline(subtitles, line);)
    if (const auto tab = line.find('\t'); tab != std::string::npos) add(line.substr(tab + 1), "subtitles.tsv");
  for (const common::controls::GameAction& a : common::controls::ACTIONS) add(std::string(a.label), "the controls panel");
  const std::regex call(R"(translated_text\(([^;]*))"), literal(R"("((?:[^"\\]|\\.)*)\")");
  for (const auto& entry : fs::recursive_directory_iterator(fs::path(GUNSIGHT_SOURCE_DIR) / "src")) {
    if (entry.path().extension() != ".cpp") continue;
    std::ifstream in(entry.path());
    const std::string code((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (std::sregex_iterator c(code.begin(), code.end(), call), end; c != end; ++c) {
      const std::string args = (*c)[1].str();
      for (std::sregex_iterator l(args.begin(), args.end(), literal); l != end; ++l)
        add((*l)[1].str(), entry.path().filename().string());
    }
  }
  return found;
}

TEST(LanguageFiles, EveryTextAPlayerReadsHasAnEntryInEveryLanguage) {
  const std::vector<LanguageFile> files = real_language_files();
  ASSERT_GE(files.size(), 8u);
  const std::map<std::string, std::string> wanted = texts_a_player_reads();
  ASSERT_GT(wanted.size(), 100u) << "the scenes were not read";
  const LanguageFile& english = files.front();
  ASSERT_EQ(english.resource, "languages/english.xml");
  for (const auto& [key, where] : wanted)
    EXPECT_TRUE(english.texts.contains(key)) << "\"" << key << "\" (" << where
                                             << ") is in no language file: add it to tools/make_language_files.py";
  for (const LanguageFile& file : files) {
    SCOPED_TRACE(file.resource);
    for (const auto& [key, text] : english.texts) {
      auto it = file.texts.find(key);
      ASSERT_TRUE(it != file.texts.end()) << "no \"" << key << "\"";
      EXPECT_FALSE(it->second.empty()) << "\"" << key << "\" is empty";
    }
    EXPECT_EQ(file.texts.size(), english.texts.size()) << "keys the English file does not have";
  }
}

TEST(LanguageFiles, ArabicIsLanguageFiveAndTheOthersAreTranslatedNotCopied) {
  const std::vector<LanguageFile> files = real_language_files();
  std::map<int, const LanguageFile*> by_number;
  for (const LanguageFile& f : files) by_number[f.number] = &f;
  ASSERT_TRUE(by_number.contains(ARABIC));
  EXPECT_EQ(by_number[ARABIC]->resource, "languages/arabic.xml");
  const LanguageFile& english = *by_number.at(1);
  for (const LanguageFile& file : files) {
    if (file.number == 1) continue;
    SCOPED_TRACE(file.resource);
    int same = 0;
    for (const auto& [key, text] : file.texts) same += text == english.texts.at(key);
    // Names (the languages', the publisher's games) and a few words ("ZOOM", "OK") read the same.
    EXPECT_LT(same, static_cast<int>(file.texts.size()) / 5);
  }
}

TEST(LanguageFiles, TheFontHasAGlyphForEveryCharacterAsItIsDrawn) {
  ASSERT_TRUE(engine::text_metrics::ready());
  for (const LanguageFile& file : real_language_files()) {
    SCOPED_TRACE(file.resource);
    for (const auto& [key, text] : file.texts) {
      // What reaches the screen: the shaper's presentation forms (every text passes it, for
      // Arabic inside any language).
      for (const char32_t c : code_points(ArabicTextShaper::Fix(text)))
        EXPECT_TRUE(c == U'\n' || engine::text_metrics::has_glyph(c))
            << "U+" << std::hex << static_cast<unsigned>(c) << " in \"" << text << "\" would show as a box";
    }
  }
}

// --- the manager, on small files -----------------------------------------------------------------

/// A content folder of its own with language files written by the test, for as long as it lives.
class LanguageFolder {
public:
  LanguageFolder() {
    std::string pattern = (fs::temp_directory_path() / "gunsight-languages-XXXXXX").string();
    if (mkdtemp(pattern.data())) path_ = pattern;
    fs::create_directories(path_ / "languages");
    const char* old = std::getenv("GUNSIGHT_CONTENT");
    saved_ = old ? old : "";
    setenv("GUNSIGHT_CONTENT", path_.c_str(), 1);
  }
  ~LanguageFolder() {
    if (saved_.empty()) unsetenv("GUNSIGHT_CONTENT");
    else setenv("GUNSIGHT_CONTENT", saved_.c_str(), 1);
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  void write(const std::string& name, const std::string& text) const {
    std::ofstream(path_ / "languages" / name) << text;
  }

private:
  fs::path path_;
  std::string saved_;
};

const char* SPANISH = R"(<?xml version="1.0" encoding="UTF-8"?>
<Language ID="2" LANG="Español">
  <text key="PLAY">JUGAR</text>
  <text key="BACK">ATRÁS</text>
  <text key="EMPTY"></text>
</Language>
)";

class Manager : public MenuTest {
protected:
  /// A manager with `files` in a scene of its own, made as a scene's is: fields first, then created.
  Language_Changer_Manager& made(std::vector<std::string> files) {
    engine::GameObject& o = world.create_object("languages");
    o.set_active(false);
    auto* m = o.add_component<Language_Changer_Manager>();
    m->languageFiles = std::move(files);
    o.set_active(true);
    return *m;
  }
  engine::World world{1};
};

TEST_F(Manager, AFileIsUsedOnlyAtThePlaceItsIdNamesAndEveryFaultShowsTheKeyWithOneLogLine) {
  LanguageFolder folder;
  folder.write("es.xml", SPANISH);
  folder.write("es_at_3.xml", SPANISH);
  folder.write("broken.xml", "<Language ID=\"2\"><text key=\"PLAY\">JUGAR</text>");
  folder.write("no_id.xml", "<Language LANG=\"x\"><text key=\"PLAY\">JUGAR</text></Language>");
  struct Case {
    const char* what;
    int stored;
    std::vector<std::string> files;
    std::string play, back;
    const char* logged; // in the one line the fault costs, or null for none
  };
  const Case cases[] = {
      {"ID 2 at place 2", 2, {"", "", "languages/es.xml"}, "JUGAR", "ATRÁS", nullptr},
      {"ID 2 at place 3", 3, {"", "", "", "languages/es_at_3.xml"}, "PLAY", "BACK", "stands at 3"},
      {"not XML", 2, {"", "", "languages/broken.xml"}, "PLAY", "BACK", "broken.xml"},
      {"no ID", 2, {"", "", "languages/no_id.xml"}, "PLAY", "BACK", "whole-number \"ID\""},
      {"a missing file", 2, {"", "", "languages/none.xml"}, "PLAY", "BACK", "none.xml"},
      {"a language without a file", 7, {"", "", "languages/es.xml"}, "PLAY", "BACK", "language 7 has no language file"},
      {"nothing chosen yet", 0, {"", "languages/es.xml"}, "PLAY", "BACK", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    store().set_int(keys::LANGUAGE_SELECTED, c.stored);
    engine::World scene{1};
    engine::LogCapture log;
    engine::GameObject& o = scene.create_object("languages");
    o.set_active(false);
    auto* m = o.add_component<Language_Changer_Manager>();
    m->languageFiles = c.files;
    o.set_active(true);
    EXPECT_EQ(m->GetText("PLAY"), c.play);
    EXPECT_EQ(m->GetText("BACK"), c.back);
    EXPECT_EQ(m->GetText("PLAY"), c.play);
    EXPECT_EQ(static_cast<int>(log.lines().size()), c.logged ? 1 : 0);
    if (c.logged) {
      EXPECT_TRUE(log.contains(c.logged)) << (log.lines().empty() ? "" : log.lines()[0].text);
    }
  }
}

TEST_F(Manager, AKeyTheFileLacksOrLeavesEmptyShowsTheKeyAndIsLoggedOnce) {
  LanguageFolder folder;
  folder.write("es.xml", SPANISH);
  store().set_int(keys::LANGUAGE_SELECTED, 2);
  Language_Changer_Manager& m = made({"", "", "languages/es.xml"});
  engine::LogCapture log;
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(m.GetText("STORE"), "STORE");
    EXPECT_EQ(m.GetText("EMPTY"), "EMPTY");
  }
  EXPECT_EQ(log.count("\"STORE\""), 1);
  EXPECT_EQ(log.count("\"EMPTY\""), 1);
}

TEST_F(Manager, AChangedLanguageIsReadOnlyWhenTheManagerIsToldAndTextsFollowWhenNextShown) {
  LanguageFolder folder;
  folder.write("es.xml", SPANISH);
  store().set_int(keys::LANGUAGE_SELECTED, 1);
  Language_Changer_Manager& m = made({"", "", "languages/es.xml"});
  engine::GameObject& label = world.create_object("label");
  label.add_component<engine::Text>()->text = "PLAY";
  label.add_component<Langauge_Changer_UI_Text>();
  auto* text = label.get_component<engine::Text>();
  EXPECT_EQ(text->text, "PLAY");

  store().set_int(keys::LANGUAGE_SELECTED, 2);
  EXPECT_EQ(m.GetText("PLAY"), "PLAY"); // the table is still the one before
  m.language_has_been_changed();
  EXPECT_EQ(m.GetText("PLAY"), "JUGAR");
  EXPECT_EQ(text->text, "PLAY"); // shown before the change
  label.set_active(false);
  label.set_active(true);
  EXPECT_EQ(text->text, "JUGAR");
  EXPECT_EQ(label.get_component<Langauge_Changer_UI_Text>()->temp, "PLAY");
  label.set_active(false);
  store().set_int(keys::LANGUAGE_SELECTED, 1);
  m.language_has_been_changed();
  label.set_active(true);
  EXPECT_EQ(text->text, "PLAY"); // back from the key, not from the translation shown
}

TEST_F(Manager, TheFirstManagerStaysAndLaterOnesRemoveThemselves) {
  LanguageFolder folder;
  folder.write("es.xml", SPANISH);
  store().set_int(keys::LANGUAGE_SELECTED, 2);
  Language_Changer_Manager& first = made({"", "", "languages/es.xml"});
  Language_Changer_Manager& second = made({});
  EXPECT_EQ(Language_Changer_Manager::Instance(), &first);
  world.step(1.0f / 60);
  EXPECT_EQ(world.find_objects_of_type<Language_Changer_Manager>().size(), 1u);
  EXPECT_EQ(Language_Changer_Manager::Instance()->GetText("PLAY"), "JUGAR");
  (void)second;
}

TEST_F(Manager, ThePerWidgetTextsShowTheirLanguagesEntryWhenAsked) {
  engine::GameObject& o = world.create_object("sign");
  auto* text = o.add_component<engine::Text>();
  auto* image = o.add_component<engine::Image>();
  o.set_active(false);
  auto* changer = o.add_component<language_changer>();
  changer->texts = {"GO", "GO", "VAMOS", "", "", "\u0627\u0630\u0647\u0628"};
  changer->textures = {"ui_sign_en", "ui_sign_en", "ui_sign_es"};
  changer->my_text = text;
  changer->my_image = image;
  o.set_active(true);
  EXPECT_FALSE(changer->enabled()); // it turns itself off when made
  changer->change_runtime();
  EXPECT_EQ(text->text, "GO");
  EXPECT_EQ(image->sprite, "ui_sign_en");
  language_changer::language_number = ARABIC;
  engine::LogCapture log;
  changer->change_runtime();
  language_changer::language_number = 0;
  EXPECT_EQ(text->text, ArabicTextShaper::Fix("\u0627\u0630\u0647\u0628"));
  EXPECT_NE(text->text, "\u0627\u0630\u0647\u0628");
  EXPECT_EQ(image->sprite, "ui_sign_en"); // no picture for language 5: kept, and said
  EXPECT_EQ(log.count("no picture for language 5"), 1);
}

// --- Arabic on screen ----------------------------------------------------------------------------

TEST_F(Manager, ALongArabicTextBreaksInReadingOrderBeforeItIsShaped) {
  ASSERT_TRUE(engine::text_metrics::ready());
  engine::UiSystem ui;
  engine::GameObject& canvas = world.create_object("canvas");
  canvas.add_component<engine::Canvas>();
  engine::GameObject& label = world.create_object("label", &canvas);
  auto* rect = label.add_component<engine::UiRect>();
  rect->size = {220, 200};
  auto* text = label.add_component<engine::Text>();
  text->font_size = 24;
  // "The last soldier of a level falls to the golden bullet", with a number in it.
  const std::string words = "\u0622\u062e\u0631 \u062c\u0646\u062f\u064a \u0641\u064a \u0627\u0644\u0645\u0631\u062d\u0644\u0629 12 "
                            "\u064a\u0633\u0642\u0637 \u0628\u0627\u0644\u0631\u0635\u0627\u0635\u0629 "
                            "\u0627\u0644\u0630\u0647\u0628\u064a\u0629";
  show_text(*text, words);
  const std::vector<std::string> logical = engine::text_metrics::wrap(
      words, 24, false, 209, [](std::string_view l) { return ArabicTextShaper::Fix(std::string(l)); });
  ASSERT_GE(logical.size(), 2u) << "the text should not fit one line of 220 units";
  // Line by line: the first line on screen holds the first words read, each line shaped alone.
  std::string expected;
  for (const std::string& line : logical) expected += (expected.empty() ? "" : "\n") + ArabicTextShaper::Fix(line);
  EXPECT_EQ(text->text, expected);
  EXPECT_EQ(logical.front().substr(0, 6), words.substr(0, 6));
  for (const std::string& line : logical)
    EXPECT_LE(engine::text_metrics::width(ArabicTextShaper::Fix(line), 24, false), 220);
  // The number stays a number read left to right inside the right-to-left line.
  EXPECT_NE(text->text.find("12"), std::string::npos);
}

// --- the real scenes -----------------------------------------------------------------------------

class Languages : public MenuTest {
protected:
  void SetUp() override {
    MenuTest::SetUp();
    store().set_int(keys::YES_NO_RATE_US, -1);
    store().set_int(keys::USER_CONSENT, 1);
  }
  /// Every text drawn this frame that has words in it.
  static std::vector<engine::UiItem> drawn_words(const MenuRun& run) {
    std::vector<engine::UiItem> out;
    for (const engine::UiItem& item : run.ui.draw_list().items)
      if (item.kind == engine::UiItem::Kind::Text && has_words(item.text)) out.push_back(item);
    return out;
  }
  /// What `file` makes of each key, as it reaches the screen, and the names that read the same in
  /// every language: the publisher's games, as its link lists and our own ads give them.
  static std::set<std::string> shown_texts(const LanguageFile& file) {
    std::set<std::string> out = {"GUNSIGHT"};
    for (const auto& [key, text] : file.texts) out.insert(ArabicTextShaper::Fix(text));
    for (const char* with_names : {"in_house_banner", "in_house_icon_ad"}) {
      std::ifstream in(engine::content_dir() + "/templates/" + with_names + ".json");
      const nlohmann::json t = nlohmann::json::parse(in);
      for (const auto& c : t["components"])
        for (const auto& name : c.value("game_names", nlohmann::json::array())) out.insert(name.get<std::string>());
    }
    return out;
  }
  /// A key's name as the controls panel shows it ("[Space]").
  static bool key_name(const std::string& text) { return text.size() > 2 && text.front() == '[' && text.back() == ']'; }
  static const LanguageFile& file(int number) {
    static const std::vector<LanguageFile> files = real_language_files();
    for (const LanguageFile& f : files)
      if (f.number == number) return f;
    throw std::out_of_range("no language file " + std::to_string(number));
  }
};

TEST_F(Languages, ThePanelsButtonsChangeTheLanguageOfTheMenuAsItShowsAgain) {
  store().set_int(keys::LANGUAGE_SELECTED, 1);
  MenuRun run;
  ASSERT_TRUE(run.world.load_scene("main_menu"));
  run.frames(2);
  EXPECT_EQ(run.text_of("menu/main_menu_panel/play_button/label"), "PLAY");
  ASSERT_TRUE(run.tap("menu/main_menu_panel/settings_button"));
  ASSERT_TRUE(run.tap("menu/setting_menu_panel/card/language_button"));
  // Every language under its own name, Arabic shaped although the menu is in English.
  std::vector<std::string> captions;
  for (const app::ScreenButton& b : app::buttons_on_screen(run.world, run.ui)) captions.push_back(b.caption);
  for (const char* name : {"ENGLISH", "ESPAÑOL", "FRANÇAIS", "DEUTSCH", "PORTUGUÊS", "РУССКИЙ", "TÜRKÇE"})
    EXPECT_NE(std::find(captions.begin(), captions.end(), name), captions.end()) << name;
  EXPECT_EQ(run.text_of("menu/languages_panel/card/arabic_button/label"), ArabicTextShaper::Fix("العربية"));

  ASSERT_TRUE(run.tap("menu/languages_panel/card/spanish_button"));
  EXPECT_EQ(store().get_int(keys::LANGUAGE_SELECTED), 2);
  EXPECT_EQ(run.text_of("menu/main_menu_panel/play_button/label"), "JUGAR");
  EXPECT_EQ(run.text_of("menu/main_menu_panel/settings_button/label"), "AJUSTES");
  ASSERT_TRUE(run.tap("menu/main_menu_panel/settings_button"));
  EXPECT_EQ(run.text_of("menu/setting_menu_panel/card/title"), "AJUSTES");
  ASSERT_TRUE(run.tap("menu/setting_menu_panel/card/language_button"));
  ASSERT_TRUE(run.tap("menu/languages_panel/card/arabic_button"));
  EXPECT_EQ(store().get_int(keys::LANGUAGE_SELECTED), ARABIC);
  EXPECT_EQ(run.text_of("menu/main_menu_panel/play_button/label"), ArabicTextShaper::Fix("العب"));
}

TEST_F(Languages, InSpanishEveryTextOfTheMenusAndTheMatchIsSpanish) {
  store().set_int(keys::LANGUAGE_SELECTED, 2);
  const std::set<std::string> spanish = shown_texts(file(2));
  auto all_spanish = [&](MenuRun& run, const std::string& where) {
    SCOPED_TRACE(where);
    const std::vector<engine::UiItem> items = drawn_words(run);
    EXPECT_FALSE(items.empty());
    for (const engine::UiItem& item : items)
      EXPECT_TRUE(spanish.contains(item.text) || spanish.contains(item.text.substr(0, item.text.find("  ["))) ||
                  key_name(item.text))
          << "\"" << item.text << "\" is not Spanish";
  };
  MenuRun run;
  ASSERT_TRUE(run.world.load_scene("main_menu"));
  run.frames(2);
  all_spanish(run, "main menu");
  ASSERT_TRUE(run.tap("menu/main_menu_panel/settings_button"));
  all_spanish(run, "settings");
  ASSERT_TRUE(run.tap("menu/setting_menu_panel/card/controls_button"));
  all_spanish(run, "controls");
  run.press("escape");
  run.press("escape");
  ASSERT_TRUE(run.tap("menu/main_menu_panel/play_button"));
  all_spanish(run, "missions");
  ASSERT_TRUE(run.tap("menu/level_selection_panel/missions_view/mission_1/unlocked"));
  all_spanish(run, "levels");

  MenuRun match;
  ASSERT_TRUE(match.world.load_scene("assult_scene"));
  match.frames(3);
  all_spanish(match, "the match before its start");
}

TEST_F(Languages, InArabicTheMenuIsShapedAndKeepsToTheRightWhereEnglishKeepsToTheLeft) {
  store().set_int(keys::LANGUAGE_SELECTED, ARABIC);
  MenuRun run;
  ASSERT_TRUE(run.world.load_scene("main_menu"));
  run.frames(2);
  ASSERT_TRUE(run.tap("menu/main_menu_panel/settings_button"));
  // The sliders' captions are laid out to start at the left in English.
  engine::GameObject* caption = run.object("menu/setting_menu_panel/card/music/caption");
  ASSERT_TRUE(caption);
  const engine::Text* text = caption->get_component<engine::Text>();
  ASSERT_EQ(text->align_x, engine::TextAlign::Start);
  EXPECT_TRUE(text->right_to_left);
  EXPECT_EQ(text->text, ArabicTextShaper::Fix("الموسيقى"));
  bool drawn_to_the_right = false;
  for (const engine::UiItem& item : run.ui.draw_list().items)
    if (item.kind == engine::UiItem::Kind::Text && item.text == text->text)
      drawn_to_the_right = item.align_x == engine::TextAlign::End;
  EXPECT_TRUE(drawn_to_the_right);
  // A Latin word keeps its letters' order and goes where a right-to-left line puts it: at the
  // line's left end when it ends the sentence.
  Language_Changer_Manager* languages = Language_Changer_Manager::Instance();
  ASSERT_TRUE(languages);
  const std::string share = languages->GetText("SHARE GUNSIGHT");
  EXPECT_EQ(share.substr(0, 9), "Gunsight ") << share;
  // A range reads from the right as the words do: 31 first, each number in its own order.
  EXPECT_EQ(languages->GetText("LEVELS 31 - 60").substr(0, 7), "60 - 31") << languages->GetText("LEVELS 31 - 60");
  // Shaped: what is drawn is in presentation forms, never in the letters as typed.
  for (const engine::UiItem& item : drawn_words(run))
    for (const char32_t c : code_points(item.text))
      EXPECT_FALSE(c >= 0x0621 && c <= 0x064A) << "\"" << item.text << "\" is not shaped";
}

TEST_F(Languages, TheStoresCountsStandUnderTheirCaptionsInEitherReadingDirection) {
  const struct {
    int language;
    engine::TextAlign drawn;
  } cases[] = {{1, engine::TextAlign::Start}, {ARABIC, engine::TextAlign::End}};
  for (const auto& c : cases) {
    SCOPED_TRACE("language " + std::to_string(c.language));
    store().set_int(keys::LANGUAGE_SELECTED, c.language);
    // Counts that no other label of the panel shows, so each is found by its text.
    store().set_int(keys::MEDIC_PACK_COUNT, 17);
    store().set_int(keys::AIR_STRIKE_COUNT, 18);
    store().set_int(keys::ROCKET_COUNT, 19);
    MenuRun run;
    ASSERT_TRUE(run.world.load_scene("main_menu"));
    run.frames(2);
    ASSERT_TRUE(run.tap("menu/main_menu_panel/store_button"));
    run.frames(1);
    auto drawn_align = [&](const std::string& path) -> std::optional<engine::TextAlign> {
      const engine::GameObject* object = run.object(path);
      if (!object) return std::nullopt;
      const std::string& shown = object->get_component<engine::Text>()->text;
      for (const engine::UiItem& item : run.ui.draw_list().items)
        if (item.kind == engine::UiItem::Kind::Text && item.text == shown) return item.align_x;
      return std::nullopt;
    };
    for (const char* row : {"medic", "air_strike", "rocket"}) {
      const std::string at = std::string("menu/store_panel/card/") + row;
      EXPECT_EQ(drawn_align(at + "/caption"), c.drawn) << row;
      EXPECT_EQ(drawn_align(at + "/owned"), c.drawn) << row << "'s count";
    }
    // The balance stays beside its coin, which does not move.
    const engine::GameObject* balance = run.object("menu/store_panel/card/balance/value");
    ASSERT_TRUE(balance);
    EXPECT_FALSE(balance->get_component<engine::Text>()->right_to_left);
  }
}

TEST_F(Languages, TheManagerOfTheFirstSceneIsKeptWithItsTableAcrossSceneLoads) {
  store().set_int(keys::LANGUAGE_SELECTED, 3);
  store().set_int(keys::FAKE_LOADING_TIME_FACTOR, 1);
  MenuRun run;
  ASSERT_TRUE(run.world.load_scene("preloading"));
  run.frames(2);
  Language_Changer_Manager* first = Language_Changer_Manager::Instance();
  ASSERT_TRUE(first);
  EXPECT_EQ(first->lang_dictionary, (std::map<int, std::string>{{3, "Français"}}));
  ASSERT_GT(run.frames_until_scene("main_menu", 200), 0);
  run.frames(2);
  EXPECT_EQ(Language_Changer_Manager::Instance(), first);
  EXPECT_EQ(run.world.find_objects_of_type<Language_Changer_Manager>().size(), 1u);
  EXPECT_EQ(run.text_of("menu/main_menu_panel/play_button/label"), "JOUER");
  ASSERT_TRUE(run.world.load_scene("main_menu"));
  run.frames(2);
  EXPECT_EQ(Language_Changer_Manager::Instance(), first);
  EXPECT_EQ(run.world.find_objects_of_type<Language_Changer_Manager>().size(), 1u);
  EXPECT_EQ(first->GetText("PLAY"), "JOUER");
}

// Every translated text of the real scenes, in every language, measured as the renderer will
// draw it on a 1280x720 screen and on a tall phone's 2400x1080: each line within its widget's
// width (less a little room at the sides), and all its lines within its height.
TEST_F(Languages, NoTranslationIsWiderOrTallerThanItsWidget) {
  ASSERT_TRUE(engine::text_metrics::ready());
  const std::vector<LanguageFile> files = real_language_files();
  int measured = 0;
  for (const char* scene : {"preloading", "main_menu", "assult_scene"}) {
    MenuRun run;
    ASSERT_TRUE(run.world.load_scene(scene));
    run.frames(1);
    for (const engine::Vec2 screen : {engine::Vec2{1280, 720}, engine::Vec2{2400, 1080}}) {
      run.ui.set_screen_size(screen);
      // `after`: what code puts behind the translation (a key's name).
      auto check = [&](const engine::Text& widget, const std::string& key, const std::string& after = "") {
        const engine::GameObject& o = widget.game_object();
        const engine::Rect rect = run.ui.screen_rect(o);
        const float unit = run.ui.pixels_per_unit(o).y;
        const int pixels = static_cast<int>(std::lround(widget.font_size * unit));
        for (const LanguageFile& file : files) {
          auto it = file.texts.find(key);
          if (it == file.texts.end()) continue; // reported by the test of the files
          const std::string text = it->second + after;
          const auto drawn = [](std::string_view l) { return ArabicTextShaper::Fix(std::string(l)); };
          // A little room at the sides, so that no word touches its button's edge.
          const float room = rect.size().x * 0.95f;
          const std::vector<std::string> lines =
              engine::text_metrics::wrap(text, pixels, widget.bold, static_cast<int>(room), drawn);
          const std::string where = std::string(scene) + " " + o.name() + " in " + file.resource + " at " +
                                    std::to_string(static_cast<int>(screen.x)) + ": \"" + text + "\"";
          for (const std::string& line : lines)
            EXPECT_LE(engine::text_metrics::width(drawn(line), pixels, widget.bold), room) << where;
          EXPECT_LE(static_cast<float>(lines.size()) * engine::text_metrics::line_height(pixels, widget.bold),
                    rect.size().y * 1.1f)
              << where << " takes " << lines.size() << " lines";
          ++measured;
        }
      };
      for (const Langauge_Changer_UI_Text* t : run.world.find_objects_of_type<Langauge_Changer_UI_Text>(true)) {
        const engine::Text* widget = t->game_object().get_component<engine::Text>();
        if (!widget) continue;
        check(*widget, t->save_orignal_word ? t->temp : widget->text);
        if (const auto* tips = t->game_object().get_component<show_random_texts>())
          for (const std::string& tip : tips->texts) check(*widget, tip);
      }
      for (const ui::control_hint* hint : run.world.find_objects_of_type<ui::control_hint>(true))
        if (const engine::Text* widget = hint->game_object().get_component<engine::Text>())
          check(*widget, hint->caption,
                "  " + common::controls::hint_of(engine::controls(), engine::InputDevice::KeyboardAndMouse, hint->action));
    }
  }
  EXPECT_GT(measured, 1000);
}

} // namespace
} // namespace menus::testing
