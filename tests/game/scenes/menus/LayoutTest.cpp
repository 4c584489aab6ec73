// Every drawn element of the menu screens lies on the screen, with its panels
// open as well as closed; and what the player reads there reads at a glance on
// a phone held landscape and on a desktop, in both languages: texts keep clear
// of each other and of the pictures' own lettering, stand out from the surface
// under them, are not too small, and come from the chosen language.
#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "client/ui/DialogController.h"
#include "client/ui/UiTexts.h"
#include "engine/Assets.h"
#include "engine/Button.h"
#include "engine/DrawList.h"
#include "engine/RectTransform.h"
#include "engine/Screen.h"
#include "game/hub/NewsCell.h"
#include "game/team/ChessCardController.h"
#include "game/team/CurrentEditorController.h"
#include "game/team/TeamController.h"
#include "tests/game/scenes/menus/MenuTestKit.h"

namespace gg::menutest {
namespace {

class LayoutTest : public MenuTest {
protected:
    // Judges the finished draw list, not the scene objects, so only what is really drawn counts.
    // The limits are a 1920 x 1080 screen with one pixel of tolerance on each side. An empty list
    // is a failure as well; otherwise a scene that draws nothing would pass.
    void ExpectOnScreen(const std::string& what) {
        const auto& items = engine->drawList().items();
        EXPECT_FALSE(items.empty()) << what;
        for (const eng::DrawItem& it : items) {
            if (it.kind == eng::DrawItem::Kind::WorldSprite) continue;
            const bool inside = it.screenPosition.x >= -1 && it.screenPosition.y >= -1 &&
                                it.screenPosition.x + it.screenSize.x <= 1921 &&
                                it.screenPosition.y + it.screenSize.y <= 1081;
            EXPECT_TRUE(inside) << what << ": " << it.objectName << " at " << it.screenPosition.x
                                << "," << it.screenPosition.y << " size " << it.screenSize.x << "x"
                                << it.screenSize.y;
        }
    }
};

TEST_F(LayoutTest, MenuScreensAndTheirPanelsStayOnScreen) {
    struct Case {
        const char* scene;
        std::vector<const char*> panels;
    };
    const std::vector<Case> cases = {
        {"LogoScene", {}},
        {"MainScene", {"settingPanel", "namePanel", "versionPanel", "lawPanel", "startBtn"}},
        {"SelectScene",
         {"settingsPanel", "shopPanel", "leaderboardPanel", "rewardPanel", "newsPanel",
          "teamPanel"}},
        {"MissionScene", {"levelUI", "missionDialog"}},
        {"AvgScene", {}},
    };
    // A long news list in the hub.
    nlohmann::json news = nlohmann::json::array();
    // All twelve are marked read, so the hub fills its list without opening pop-ups over the
    // panels under test.
    for (int i = 0; i < 12; ++i) {
        news.push_back({{"NewsId", std::to_string(i)},
                        {"Body", {{"titleTW", "標題"}, {"titleEN", "Title"}, {"isReaded", true}}}});
    }
    backend.Answer("makeGrantPlayerData", {{"name", "Guard"}, {"titleNews", {{"News", news}}}});
    for (const Case& c : cases) {
        Load(c.scene);
        ExpectOnScreen(c.scene);
        for (const char* panel : c.panels) {
            eng::GameObject* o = Object(panel);
            // Stops the test here, since the next line would use the null pointer.
            ASSERT_NE(o, nullptr) << panel;
            o->SetActive(true);
            // The draw list shows the panel only after a frame has run.
            Frames(1);
            ExpectOnScreen(std::string(c.scene) + "/" + panel);
            // Closed again so that the next panel is checked on its own.
            o->SetActive(false);
        }
    }
}

TEST_F(LayoutTest, ControlsOfTheHubAndMissionsStayClearOfTheBottomBanner) {
    constexpr float kBanner = 90;  // the banner's height at the bottom of the screen
    for (const char* scene : {"SelectScene", "MissionScene"}) {
        Load(scene);
        for (eng::GameObject* o : engine->objects()) {
            if (!o->activeInHierarchy() || !o->GetComponent<eng::Button>()) continue;
            // The rectangle's y is its bottom edge, measured from the bottom of the screen, so y
            // >= 90 puts the whole button above the banner.
            EXPECT_GE(o->rectTransform()->screenRect().y, kBanner) << scene << ": " << o->name();
        }
    }
}

// ---- What a player reads -------------------------------------------------

struct Rect {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // screen pixels, origin bottom left
    // Slack is the depth of overlap that is forgiven. With slack 1, spans 0 to 10 and 9 to 20 do
    // not overlap, because 9 + 1 < 10 is false; 0 to 10 and 8 to 20 do. Both axes must overlap.
    bool Overlaps(const Rect& o, float slack) const {
        return x0 + slack < o.x1 && o.x0 + slack < x1 && y0 + slack < o.y1 && o.y0 + slack < y1;
    }
    bool Contains(float x, float y) const { return x >= x0 && x <= x1 && y >= y0 && y <= y1; }
    // Here slack lets the rectangle stick out of o by that much on each side.
    bool Inside(const Rect& o, float slack) const {
        return x0 >= o.x0 - slack && y0 >= o.y0 - slack && x1 <= o.x1 + slack && y1 <= o.y1 + slack;
    }
};

// Turns UTF-8 into code points, so that widths and line breaks go by character and not by byte. It
// expects valid UTF-8 and does not check it; a sequence cut off at the end gives the bits read so
// far, without reading past the string.
std::u32string Decode(const std::string& s) {
    std::u32string out;
    for (std::size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        const int n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        // The mask keeps the payload bits of the first byte. For three bytes 0xFF >> 4 is 0x0F, so
        // E5 AF B6 starts as 5, becomes 0x16F and then 0x5BF6.
        char32_t v = n == 1 ? c : c & (0xFF >> (n + 1));
        for (int k = 1; k < n && i + static_cast<std::size_t>(k) < s.size(); ++k) {
            v = (v << 6) | (static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]) & 0x3F);
        }
        out.push_back(v);
        i += static_cast<std::size_t>(n);
    }
    return out;
}

// Characters set one em wide, as the page's text wrapping treats them.
bool Wide(char32_t c) {
    // Wider than the test in HasChinese: full-width forms and the symbols from 0x2600 on take an
    // em here as well.
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x3000 && c <= 0x303F) ||
           (c >= 0x2600 && c <= 0x27BF);
}

bool HasChinese(const std::string& s) {
    for (char32_t c : Decode(s)) {
        // Full-width forms and symbols such as stars are left out on purpose of the check: "★ 3"
        // is as good in English as in Chinese. Chinese punctuation from 0x3000 on does count.
        if ((c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF)) return true;
    }
    return false;
}

// Width of a text in the page's sans-serif face: an em for Chinese, a generous
// average for Latin letters and digits.
float Advance(const std::u32string& s, float size) {
    float w = 0;
    // At size 100, "寶石 1" is 100 + 100 + 56 + 56 = 312 wide; the space counts as a narrow
    // character.
    for (char32_t c : s) w += Wide(c) ? size : 0.56f * size;
    return w;
}

// The lines a box of the given width shows: greedy, at spaces between words and
// anywhere between Chinese characters (as the page wraps).
std::vector<std::u32string> Wrap(const std::string& text, float width, float size) {
    std::vector<std::u32string> out;
    const std::u32string all = Decode(text);
    std::size_t start = 0;
    // The test is <= so that an empty text, or the end after a final newline, still gives an empty
    // line: "a\n" becomes "a" and "". After the last paragraph start is size + 1, which ends the
    // loop.
    while (start <= all.size()) {
        std::size_t end = all.find(U'\n', start);
        if (end == std::u32string::npos) end = all.size();
        const std::u32string para = all.substr(start, end - start);
        start = end + 1;
        if (Advance(para, size) <= width) {
            out.push_back(para);
            continue;
        }
        // A token is one wide character, a run of spaces, or a run of other narrow characters. "Go
        // 寶石 now" splits into "Go", " ", "寶", "石", " " and "now", and a line may break between any
        // two of them.
        std::vector<std::u32string> tokens;
        for (std::size_t i = 0; i < para.size();) {
            std::size_t j = i + 1;
            if (!Wide(para[i])) {
                const bool space = para[i] == U' ';
                while (j < para.size() && !Wide(para[j]) && (para[j] == U' ') == space) ++j;
            }
            tokens.push_back(para.substr(i, j - i));
            i = j;
        }
        std::u32string line;
        for (const std::u32string& tok : tokens) {
            // A token goes onto an empty line even when it is too wide, so a long word is never
            // split; it gives a line wider than the box, which then shows up in Ink. Example at
            // size 20 and width 30: "aa" is 22.4 and "aa " is 33.6, so "aa bb" breaks into "aa"
            // and "bb".
            if (!line.empty() && Advance(line + tok, size) > width) {
                while (!line.empty() && line.back() == U' ') line.pop_back();
                out.push_back(line);
                // Spaces that cause the break are dropped, so they neither indent the next line
                // nor widen it.
                line = tok[0] == U' ' ? std::u32string() : tok;
            } else {
                line += tok;
            }
        }
        if (!line.empty()) out.push_back(line);
    }
    return out;
}

// Where a text's letters are drawn.
Rect Ink(const eng::DrawItem& it) {
    const float size = it.fontSize;
    const auto lines = Wrap(it.text, it.screenSize.x, size);
    float widest = 0;
    for (const auto& l : lines) widest = std::max(widest, Advance(l, size));
    // A line takes 1.25 times the font size, so three lines at size 20 are 75 pixels high.
    const float height = static_cast<float>(lines.size()) * size * 1.25f;
    // Alignment counts 0 to 8 through a grid of three by three, row by row from the top left: 5 is
    // column 2 and row 1, so right-aligned at middle height.
    const int col = it.alignment % 3;
    const int row = it.alignment / 3;
    Rect r;
    const float left = it.screenPosition.x;
    const float bottom = it.screenPosition.y;
    const float w = it.screenSize.x;
    const float h = it.screenSize.y;
    r.x0 = col == 0 ? left : col == 1 ? left + (w - widest) / 2 : left + w - widest;
    r.x1 = r.x0 + widest;
    // Worked out from the top edge because y grows upwards. One line of 25 pixels in the middle of
    // a box with bottom 100 and height 60 has its top at 100 + (60 + 25) / 2 = 142.5 and its
    // bottom at 117.5. Text higher than its box spills below it, on both sides or above it,
    // depending on the row.
    r.y1 = row == 0 ? bottom + h : row == 1 ? bottom + (h + height) / 2 : bottom + height;
    r.y0 = r.y1 - height;
    return r;
}

Rect Box(const eng::DrawItem& it) {
    return {it.screenPosition.x, it.screenPosition.y, it.screenPosition.x + it.screenSize.x,
            it.screenPosition.y + it.screenSize.y};
}

struct Rgb {
    float r, g, b;
};

// Undoes the sRGB encoding of one channel between 0 and 1, because luminance must be summed from
// linear light.
float Channel(float c) {
    return c <= 0.03928f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}
float Luminance(Rgb c) {
    return 0.2126f * Channel(c.r) + 0.7152f * Channel(c.g) + 0.0722f * Channel(c.b);
}
// The WCAG contrast ratio, from 1 for equal colours to 1.05 / 0.05 = 21 for white on black. The
// larger luminance goes on top, so the order of the arguments does not matter.
float Contrast(Rgb a, Rgb b) {
    const float la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}
// Alpha blending on an opaque surface: alpha 0 leaves under as it is, 1 replaces it, and white at
// 0.25 over black gives 0.25 in each channel. It works on the encoded values, before Luminance
// makes them linear.
Rgb Over(Rgb under, eng::Color c) {
    return {under.r + (c.r - under.r) * c.a, under.g + (c.g - under.g) * c.a,
            under.b + (c.b - under.b) * c.a};
}

struct Texts {
    std::set<std::string> keys;
    std::set<std::string> onlyEnglish;  // English words that differ from the Chinese
    std::set<std::string> bilingual;    // the same words in both languages
};

Texts ReadTexts() {
    std::ifstream in(std::string(GG_SOURCE_DIR) + "/content/ui/texts.json");
    std::stringstream buffer;
    buffer << in.rdbuf();
    // If the file cannot be read the buffer is empty and parse throws, so the test fails here and
    // does not run on with empty sets that would let wrong texts through.
    const nlohmann::json doc = nlohmann::json::parse(buffer.str());
    Texts t;
    for (const auto& [key, v] : doc.at("texts").items()) {
        t.keys.insert(key);
        const std::string tw = v.at("TW").get<std::string>();
        const std::string en = v.at("EN").get<std::string>();
        // Words equal in both languages go into their own set, because neither language check may
        // take them for a text of the wrong language.
        if (tw == en) {
            t.bilingual.insert(en);
        } else {
            t.onlyEnglish.insert(en);
        }
    }
    return t;
}

// A team that owns one character of every kind of the catalogue (the first nine in
// the slots), every skill and every formation, as the team panel receives it.
nlohmann::json WholeCatalogueTeam() {
    auto read = [](const char* file) {
        std::ifstream in(std::string(GG_SOURCE_DIR) + "/content/game/" + file);
        std::stringstream text;
        text << in.rdbuf();
        return nlohmann::json::parse(text.str());
    };
    const nlohmann::json characters = read("characters.json").at("characters");
    const nlohmann::json skills = read("skills.json").at("skills");
    const nlohmann::json formations = read("formations.json").at("formations");
    nlohmann::json team = {
        {"currents", nlohmann::json::array()}, {"characters", nlohmann::json::array()},
        {"skills", nlohmann::json::array()},   {"battleFormats", nlohmann::json::array()},
        {"chessDataArray", characters},        {"skillDataArray", skills},
        {"battleFormatDataArray", formations}};
    // CharacterId is the player's own id for a card ("c0", "c1" and so on), while CharacterName
    // holds the id of its kind in the catalogue. The slots in currents refer to the former.
    for (std::size_t i = 0; i < characters.size(); ++i) {
        const std::string id = "c" + std::to_string(i);
        team["characters"].push_back({{"CharacterId", id},
                                      {"CharacterName", characters[i].at("id")},
                                      {"IvCount", 12},
                                      {"Level", 3}});
        if (i < 9) team["currents"].push_back(id);
    }
    // Skills and formations have the same shape, so one loop fills both lists, with ids such as
    // "s0" and "f0". The tuples hold pointers to the records to avoid copying them.
    for (const auto& [list, records, prefix] :
         {std::tuple{"skills", &skills, "s"}, std::tuple{"battleFormats", &formations, "f"}}) {
        for (std::size_t i = 0; i < records->size(); ++i) {
            team[list].push_back({{"CharacterId", prefix + std::to_string(i)},
                                  {"CharacterName", (*records)[i].at("id")}});
        }
    }
    // These are the 21st skill and the 18th formation, so the catalogue files must stay at least
    // that long for the selections to refer to something the team owns.
    team["currentSkill"] = "s20";
    team["currentBattleFormat"] = "f17";
    return team;
}

struct ScreenSize {
    const char* name;
    int width;
    int height;
    float pixelsPerPoint;  // device pixels per CSS pixel
};

// Phones held landscape (844 x 390 and 932 x 430 points at 3 pixels a point),
// a tablet of 4:3, a desktop window of 16:9 and one of 16:10.
const ScreenSize kScreens[] = {
    {"phone 844x390@3", 2532, 1170, 3},   {"phone 932x430@3", 2796, 1290, 3},
    {"tablet 1024x768@2", 2048, 1536, 2}, {"desktop 1280x720", 1280, 720, 1},
    {"desktop 1440x900", 1440, 900, 1},
};

// Smallest text a player reads at a glance on the phone, in points.
constexpr float kSmallestPoints = 14;

// Each state goes through Enter, its own steps and then Faults. SetUp provides the backend answers
// shared by all of them, so a scene can be loaded again and again within one test.
class ReadingTest : public MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        texts = ReadTexts();
        nlohmann::json news = nlohmann::json::array();
        // Marked read, so no pop-up covers the hub; the pop-up is a state of its own and is built
        // by hand.
        for (int i = 0; i < 3; ++i) {
            news.push_back({{"NewsId", std::to_string(i)},
                            {"Body",
                             {{"titleTW", "新活動開跑"},
                              {"titleEN", "The new event starts"},
                              {"descriptionTW", "登入即可領取獎勵。"},
                              {"descriptionEN", "Sign in to receive a reward."},
                              {"isReaded", true}}}});
        }
        // A seven-digit coin count and a name of two words give the labels something wide to hold,
        // so crowding shows up as overlaps.
        backend.Answer("makeGrantPlayerData", {{"name", "Guardian Lee"},
                                               {"coin", "1234567"},
                                               {"diamond", "98765"},
                                               {"coinLottery", 1000},
                                               {"diamondLottery", 300},
                                               {"coinTime", 125},
                                               {"titleNews", {{"News", news}}}});
        backend.Answer("makeGetAdsData", nlohmann::json::object());
        // One reward of each of three shapes: a plain amount, a skill with a level, and a
        // formation with its pieces.
        const nlohmann::json levels = nlohmann::json::parse(R"([
            {"checkpoint": 1, "reward": {"type": "Diamond", "amount": 100}},
            {"checkpoint": 2, "reward": {"type": "Skill", "skillType": "3", "itemLevel": 2}},
            {"checkpoint": 3, "reward": {"type": "BattleFormat", "itemLevel": 1,
              "battleFormatData": {"primary": {"chessType": 4, "realIndex": 12},
                                   "secondary": [{"chessType": 1, "realIndex": 7}]}}}])");
        backend.Answer("makeGetPlayerCheckPoint", {{"mission", {4, 2, 0, 0, 0}},
                                                   {"time", 1},
                                                   {"stamina", 9},
                                                   {"lastTime", 249},
                                                   {"levelData", levels}});
    }

    // Language and screen size are set before Load, so the scene is built with them from the
    // start. Each call loads the scene anew, which also drops panels left open by the state
    // before.
    void Enter(const std::string& scene, const char* language, const ScreenSize& screen) {
        SaveState saved;
        saved.language = language;
        Store(saved);
        engine->screen().SetSize(screen.width, screen.height);
        // The story scene takes its lines from the level holder. Another scene is therefore loaded
        // first, and the holder is filled before AvgScene opens.
        if (scene == "AvgScene") {
            Load("LogoScene");
            AvgData line;
            line.script_TW = "前方就是青草原，敵人的先鋒已經越過了河。守住寶石！";
            line.script_EN =
                "The Green Meadow lies ahead and the enemy's vanguard has crossed "
                "the river. Guard the gems!";
            line.left_Img = "Figure/General";
            line.right_Img = "Boss";
            line.left_Name_TW = "將軍";
            line.left_Name_EN = "General";
            line.right_Name_TW = "魔王";
            line.right_Name_EN = "Demon Lord";
            Holder()->checkpoint = "1-1";
            Holder()->level.checkPointRoot.avg = {line};
        }
        Load(scene);
        Frames(2);
    }

    // Everything wrong with what the screen shows now, one line per fault.
    std::vector<std::string> Faults(const std::string& what, const char* language,
                                    const ScreenSize& screen) {
        // Goes through the draw list in paint order. What comes before a text forms the surface
        // under it, and the texts already kept in read are the neighbours it may collide with.
        // Faults are gathered, not asserted, so that one run reports them all.
        std::vector<std::string> faults;
        const bool english = std::string(language) == "EN";
        const auto& items = engine->drawList().items();
        const Rect whole{0, 0, static_cast<float>(screen.width), static_cast<float>(screen.height)};
        // An image counts as a backdrop when it reaches all four edges within a pixel and its own
        // tint is not fully clear; a half-clear shade is enough.
        auto coversScreen = [&](const eng::DrawItem& it) {
            return it.kind == eng::DrawItem::Kind::UIImage && Box(it).x0 <= 1 && Box(it).y0 <= 1 &&
                   Box(it).x1 >= whole.x1 - 1 && Box(it).y1 >= whole.y1 - 1 && it.color.a > 0;
        };
        // Items hidden behind a later full-screen backdrop (a panel's shade) are
        // the dimmed screen under a panel: not read, not checked.
        std::size_t front = 0;
        // Keeps the last such image. With a background at 0, texts at 1 to 9 and a panel's shade
        // at 10, reading starts at 10. Without one, front stays 0 and everything is read.
        for (std::size_t i = 0; i < items.size(); ++i) {
            if (coversScreen(items[i])) front = i;
        }
        auto colourOf = [&](const eng::DrawItem& it) {
            eng::Color c = it.color;
            // The sprite's colour and the item's tint multiply, alpha included: 0.5 and 0.5 give
            // 0.25. Without a descriptor the tint stands alone.
            if (const eng::SpriteDescriptor* d = engine->assets().GetSprite(it.descriptor)) {
                c = {c.r * d->color.r, c.g * d->color.g, c.b * d->color.b, c.a * d->color.a};
            }
            return c;
        };
        auto describe = [](const eng::DrawItem& it) {
            return it.objectName + " \"" + it.text + "\"";
        };
        std::vector<std::pair<const eng::DrawItem*, Rect>> read;
        for (std::size_t i = front; i < items.size(); ++i) {
            const eng::DrawItem& it = items[i];
            if (it.kind != eng::DrawItem::Kind::UIText || it.text.empty() || it.color.a <= 0) {
                continue;
            }
            Rect ink = Ink(it);
            if (it.clipped) {
                const Rect clip{it.clipPosition.x, it.clipPosition.y,
                                it.clipPosition.x + it.clipSize.x,
                                it.clipPosition.y + it.clipSize.y};
                // The slack of 0 means that text which only touches the edge of its view is
                // skipped too.
                if (!ink.Overlaps(clip, 0)) continue;  // scrolled out of its view
                // From here on only the visible part counts, so letters scrolled out of view
                // cannot overlap anything.
                ink = {std::max(ink.x0, clip.x0), std::max(ink.y0, clip.y0),
                       std::min(ink.x1, clip.x1), std::min(ink.y1, clip.y1)};
            }
            if (!ink.Inside(whole, 1)) faults.push_back("off the screen: " + describe(it));
            // Lines that do not fit their box spill onto what lies around it.
            if (!it.clipped && (ink.y1 - ink.y0) > it.screenSize.y * 1.05f + 2) {
                faults.push_back("more lines than its box holds: " + describe(it));
            }
            // On a phone with 3 pixels a point, 42 pixels are 14 points and pass, while 40 are
            // 13.3 and fail. The factor 0.999 absorbs float rounding. Screens with one pixel a
            // point, the desktops, are exempt.
            if (it.fontSize / screen.pixelsPerPoint < kSmallestPoints * 0.999f &&
                screen.pixelsPerPoint > 1) {
                faults.push_back("too small (" +
                                 std::to_string(it.fontSize / screen.pixelsPerPoint) +
                                 " pt): " + describe(it));
            }
            // The surface under the middle of the letters.
            const float cx = (ink.x0 + ink.x1) / 2, cy = (ink.y0 + ink.y1) / 2;
            Rgb under{0x1b / 255.0f, 0x14 / 255.0f, 0x10 / 255.0f};  // the page
            // Starts at 0 and not at front, because the dimmed screen still shows through a
            // half-clear shade and changes the colour under the text.
            for (std::size_t k = 0; k < i; ++k) {
                const eng::DrawItem& back = items[k];
                if (back.kind != eng::DrawItem::Kind::UIImage) continue;
                Rect b = Box(back);
                // A bar filled from the left covers only its filled part: 200 pixels wide at 0.25,
                // it reaches 50 pixels. Beyond that the text stands on whatever lies behind the
                // bar.
                if (back.fillAmount < 1 && back.fillMethod == 0) {
                    b.x1 = b.x0 + (b.x1 - b.x0) * back.fillAmount;
                }
                // One point stands for the whole surface. An image that misses the middle of the
                // letters changes neither the colour nor, because of this continue, the lettering
                // check below.
                if (!b.Contains(cx, cy)) continue;
                // Blended from back to front, so the order of the loop matters.
                under = Over(under, colourOf(back));
                // The picture's own lettering (a descriptor's label) under a text.
                const eng::SpriteDescriptor* d = engine->assets().GetSprite(back.descriptor);
                // The backdrop itself and all that lies behind it are left out, since their
                // lettering belongs to the dimmed screen.
                if (d && !d->label.empty() && k > front) {
                    const float side = std::min(b.x1 - b.x0, b.y1 - b.y0);
                    // The label is taken as centred, 0.6 of the shorter side high and at most 0.9
                    // of the picture wide. On a picture of 100 x 50, two Latin letters are 30 high
                    // and 2 * 0.56 * 30 = 33.6 wide.
                    const float lw =
                        std::min(Advance(Decode(d->label), side * 0.6f), (b.x1 - b.x0) * 0.9f);
                    const Rect glyph{(b.x0 + b.x1 - lw) / 2, (b.y0 + b.y1) / 2 - side * 0.3f,
                                     (b.x0 + b.x1 + lw) / 2, (b.y0 + b.y1) / 2 + side * 0.3f};
                    if (glyph.Overlaps(ink, 1)) {
                        faults.push_back("drawn over the lettering \"" + d->label + "\" of " +
                                         back.objectName + ": " + describe(it));
                    }
                }
            }
            // See-through letters take on some of the surface, so faint text loses contrast here
            // as it does on the screen.
            const Rgb letters = Over(under, it.color);
            const float contrast = Contrast(letters, under);
            // 4.5 is the WCAG AA minimum for text of normal size.
            if (contrast < 4.5f) {
                faults.push_back("contrast " + std::to_string(contrast) +
                                 " with its surface: " + describe(it));
            }
            // The chosen language, never a key.
            if (texts.keys.count(it.text) ||
                (it.text.find('.') != std::string::npos &&
                 std::all_of(it.text.begin(), it.text.end(),
                             [](char c) {
                                 return std::isalnum(static_cast<unsigned char>(c)) || c == '.';
                             }) &&
                 std::islower(static_cast<unsigned char>(it.text[0])))) {
                // Reached by a known key or by the look of one: letters, digits and dots only, at
                // least one dot, and a small first letter. "hub.waitCountdown" is caught even if
                // texts.json lacks it; "3.5" and "Hello." are not.
                faults.push_back("a text key instead of words: " + describe(it));
            }
            if (english && HasChinese(it.text) && !texts.bilingual.count(it.text)) {
                faults.push_back("Chinese with English chosen: " + describe(it));
            }
            // Latin letters alone prove nothing, since a player's name such as "Guardian Lee" is
            // the same in both languages. Only a text that equals a whole English entry counts, so
            // one with a value filled in is not recognised.
            if (!english && texts.onlyEnglish.count(it.text)) {
                faults.push_back("English with Chinese chosen: " + describe(it));
            }
            // Only earlier texts are compared, so each pair is looked at once.
            for (const auto& [other, otherInk] : read) {
                if (otherInk.Overlaps(ink, 1)) {
                    faults.push_back("overlaps " + describe(*other) + ": " + describe(it));
                }
            }
            // The pointers refer into the draw list and hold only because no frame runs before
            // this method returns.
            read.emplace_back(&it, ink);
        }
        for (std::string& f : faults) f = what + " [" + language + ", " + screen.name + "] " + f;
        return faults;
    }

    void Show(const std::string& name, bool show) {
        eng::GameObject* o = Object(name);
        // A failed ASSERT leaves only this helper; the test is marked as failed, but its caller
        // goes on.
        ASSERT_NE(o, nullptr) << name;
        o->SetActive(show);
    }

    // The team panel on a tab, with the record of WholeCatalogueTeam; on the line-up
    // tab a slot focused and the character of that kind previewed.
    void OpenTeam(int tab, const std::string& preview) {
        auto* team = Object("teamPanel")->GetComponent<TeamController>();
        CloudFunctionResult answer;
        // Passed on as text because ordered_json is a different type from the json that
        // WholeCatalogueTeam returns.
        answer.value = nlohmann::ordered_json::parse(WholeCatalogueTeam().dump());
        // Calls the success handler directly, in place of a backend reply. This comes before the
        // loop below, which looks for the preview among the characters on the cards.
        team->OnGrantPlayerTeamDataSuccess(answer);
        team->OpenTab(tab);
        auto* lineUp = Object("CurrentTeam")->GetComponent<CurrentEditorController>();
        lineUp->SetFocus(2);
        for (const auto& card : lineUp->chessCards) {
            auto* c = card->GetComponent<ChessCardController>();
            if (c->character.CharacterName == preview) lineUp->SetPreviewCard(c, false);
        }
    }

    Texts texts;
};

// One state of a screen: how to reach it from the freshly loaded scene.
struct State {
    const char* scene;
    const char* name;
    // Null when the freshly loaded scene already is in the state; otherwise run once after Enter,
    // before the frames that draw the result.
    std::function<void()> reach;
};

TEST_F(ReadingTest, EveryMenuScreenReadsAtAGlanceInBothLanguages) {
    const auto show = [this](std::vector<const char*> on, std::vector<const char*> off = {}) {
        // The lists are captured by value, because the parameters are gone by the time the state
        // is reached. Hiding comes before showing, so an object named in both lists ends up
        // visible.
        return [this, on, off]() {
            for (const char* o : off) Show(o, false);
            for (const char* o : on) Show(o, true);
        };
    };
    const std::vector<const char*> signIn = {"visitorIcon", "facebookIcon", "googleIcon",
                                             "appleIcon"};
    const std::vector<State> states = {
        {"LogoScene", "logo", nullptr},
        {"MainScene", "sign-in",
         show({"visitorIcon", "facebookIcon", "googleIcon"}, {"appleIcon"})},
        {"MainScene", "start", show({"startBtn"}, signIn)},
        {"MainScene", "language", show({"settingPanel"})},
        {"MainScene", "name", show({"namePanel"})},
        {"MainScene", "name typed",
         [this] {
             Show("namePanel", true);
             Type("nameText", "Guardian Lee");
         }},
        {"MainScene", "update", show({"versionPanel"})},
        {"MainScene", "terms", show({"lawPanel", "lawBtn"})},
        {"MainScene", "loading", show({"loading"})},
        {"SelectScene", "hub page 1", nullptr},
        {"SelectScene", "hub page 2", [this] { Press("rightBtn"); }},
        {"SelectScene", "hub page 3", [this] { Press("leftBtn"); }},
        {"SelectScene", "news list", show({"newsPanel"})},
        {"SelectScene", "settings", show({"settingsPanel"})},
        {"SelectScene", "news pop-up",
         [this] {
             // Made by hand, because the scripted news are all read and open no pop-up.
             eng::GameObject* o = engine->Instantiate("UI/NewsDialog");
             ASSERT_NE(o, nullptr);
             TitleNewsData item;
             item.Body.titleTW = "寶石守衛正式上線";
             item.Body.titleEN = "Gem Guard is open";
             item.Body.descriptionTW = "感謝各位守衛的支持，登入即可領取 100 鑽石。";
             item.Body.descriptionEN = "Thank you for guarding with us: sign in for 100 diamonds.";
             o->GetComponent<NewsDialog>()->SetNews(item);
         }},
        {"SelectScene", "message",
         [this] {
             // The language is looked up when the state is reached, from what Enter stored, so the
             // same entry serves both languages.
             DialogController::Show(UiTexts::Get("hub.waitCountdown", Stored().language == "EN"));
         }},
        {"SelectScene", "team line-up", [this] { OpenTeam(0, "GeneralFire5"); }},
        {"SelectScene", "team line-up, artillery", [this] { OpenTeam(0, "ArtilleryWater4"); }},
        {"SelectScene", "team skills", [this] { OpenTeam(1, ""); }},
        {"SelectScene", "team formations", [this] { OpenTeam(2, ""); }},
        {"MissionScene", "chapters", nullptr},
        {"MissionScene", "level rewards", [this] { Press("levelObject"); }},
        {"MissionScene", "replay chooser", [this] { Press("chapter1"); }},
        {"MissionScene", "no stamina",
         [this] {
             DialogController::Show(UiTexts::Get("mission.noStamina", Stored().language == "EN"));
         }},
        {"AvgScene", "story line",
         [this] {
             // Press and release at one point make a tap; the frames that follow in the main loop
             // let the scene react to it.
             engine->input().PointerDown(960, 540);
             engine->input().PointerUp(960, 540);
         }},
    };
    std::vector<std::string> faults;
    // Five screens, two languages and 25 states make 250 loads of a scene.
    for (const ScreenSize& screen : kScreens) {
        for (const char* language : {"TW", "EN"}) {
            for (const State& s : states) {
                Enter(s.scene, language, screen);
                if (s.reach) s.reach();
                // Lets the changes made by the state reach the draw list that Faults reads.
                Frames(3);
                const auto found = Faults(std::string(s.scene) + " " + s.name, language, screen);
                faults.insert(faults.end(), found.begin(), found.end());
            }
        }
    }
    std::string all;
    for (const std::string& f : faults) all += f + "\n";
    // A single check at the end, so the message lists the faults of all screens, each with its
    // state, language and screen.
    EXPECT_TRUE(faults.empty()) << faults.size() << " faults:\n" << all;
}

}  // namespace
}  // namespace gg::menutest
