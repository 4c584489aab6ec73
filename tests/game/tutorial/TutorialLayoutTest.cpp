// The tutorial scenes' interface layout: every element finds its place, the
// mission title, the text box and the controls stay clear of each other, of
// the board's far row and on the window at several window sizes, and malformed layout documents are
// refused without changing the layout in use.
#include <string>
#include <vector>

#include "TutorialTestKit.h"
#include "engine/Log.h"
#include "engine/RectTransform.h"
#include "engine/Screen.h"
#include "game/tutorial/TutorialLayout.h"
#include "game/tutorial/TutorialProgress.h"

namespace gg::test {
namespace {

// Strict comparisons, so rectangles that only share an edge count as apart: a box whose top is at
// y 100 and a title starting at y 100 do not overlap. The zero rectangle that stands for a missing
// element overlaps nothing in the window either, which is why the callers rule it out first.
bool Overlap(const eng::Rect& a, const eng::Rect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height &&
           b.y < a.y + a.height;
}

// Half a unit of slack on each side absorbs rounding in the computed layout: with the window's
// left edge at 0, an inner x of -0.4 passes and -0.6 fails.
bool Inside(const eng::Rect& inner, const eng::Rect& outer) {
    return inner.x >= outer.x - 0.5f && inner.y >= outer.y - 0.5f &&
           inner.x + inner.width <= outer.x + outer.width + 0.5f &&
           inner.y + inner.height <= outer.y + outer.height + 0.5f;
}

std::string Show(const eng::Rect& r) {
    return "(" + std::to_string(r.x) + ", " + std::to_string(r.y) + ", " + std::to_string(r.width) +
           " x " + std::to_string(r.height) + ")";
}

using TutorialLayoutTest = TutorialTest;

// Each scene is loaded afresh at each window size, so every pass measures a layout opened at that
// size, not one adapted after a resize.
TEST_F(TutorialLayoutTest, TitleTextBoxAndControlsStayApartAndOnTheWindow) {
    struct Size {
        int w, h;
    };
    const Size sizes[] = {{1280, 720}, {1920, 1080}, {2560, 1080}, {1024, 768}, {1366, 1024}};
    for (const char* scene : {"Phase1", "Phase2", "Phase3", "Phase4"}) {
        for (const Size& size : sizes) {
            SCOPED_TRACE(std::string(scene) + " at " + std::to_string(size.w) + " x " +
                         std::to_string(size.h));
            engine.screen().SetSize(size.w, size.h);
            // Set before the load, so that Phase4 opens as a lesson. The last loop of this test
            // removes the progress object to get the lesson offer instead.
            TutorialProgress::Get(engine).offer = TutorialProgress::Offer::Lessons;
            // Cleared right before the load, so a warning found afterwards belongs to this scene
            // at this size. The front() in the message is evaluated only when the check fails,
            // that is when the list has an entry.
            eng::Debug::ClearWarnings();
            Load(scene);
            EXPECT_TRUE(eng::Debug::Warnings().empty()) << eng::Debug::Warnings().front();
            const eng::Rect window{0, 0, static_cast<float>(size.w), static_cast<float>(size.h)};
            // Finds inactive elements too, since some controls are hidden when the scene opens. A
            // missing element, or one without a RectTransform, gives a zero rectangle.
            auto rect = [&](const char* name) {
                eng::GameObject* o = engine.FindIncludingInactive(name);
                return o && o->rectTransform() ? o->rectTransform()->screenRect() : eng::Rect{};
            };
            const eng::Rect title = rect("Name"), box = rect("avgObject");
            // Without these two guards a missing title or box would come back as a zero rectangle
            // and pass the overlap check below.
            ASSERT_GT(title.width, 0);
            ASSERT_GT(box.width, 0);
            EXPECT_FALSE(Overlap(title, box)) << "title " << Show(title) << " box " << Show(box);
            EXPECT_TRUE(Inside(title, window)) << Show(title);
            EXPECT_TRUE(Inside(box, window)) << Show(box);
            EXPECT_TRUE(Inside(rect("content"), box)) << "the text stays in its box";
            // The board's far row (where rocks and enemies stand) shows below the box.
            for (int col = 0; col < 10; ++col) {
                // Cells are numbered row by row, ten to a row, so 0 to 9 are the far row. Each
                // cell's point is projected to window coordinates, the same space the box's
                // rectangle is in.
                const eng::Vector3 p = Screen(Cell(col));
                EXPECT_FALSE(box.Contains({p.x, p.y}))
                    << "cell " << col << " at " << p.x << ", " << p.y << " under " << Show(box);
            }
            // The controls around the box, where the scene has them.
            for (const char* control : {"lessonSkipBtn", "skipBtn", "resetImg", "chessUI"}) {
                // The scenes differ in which controls they have. An absent one is skipped, as its
                // zero rectangle would say nothing about the layout; a control renamed in the
                // scenes has to be renamed in this list to stay checked.
                if (!engine.FindIncludingInactive(control)) continue;
                const eng::Rect r = rect(control);
                EXPECT_FALSE(Overlap(r, box)) << control << " " << Show(r) << " box " << Show(box);
                EXPECT_FALSE(Overlap(r, title)) << control << " " << Show(r);
                EXPECT_TRUE(Inside(r, window)) << control << " " << Show(r);
            }
        }
    }
    // The lesson offer and the closing scene find every element's place too.
    for (const char* scene : {"Phase4", "TutorialScene"}) {
        SCOPED_TRACE(scene);
        // Find may return null when no progress object exists. The whole game object is destroyed,
        // and the frame after it lets the destruction take effect before the scene loads and looks
        // for an earlier answer.
        if (TutorialProgress* p = TutorialProgress::Find(engine)) engine.Destroy(&p->gameObject());
        Frames(1);
        eng::Debug::ClearWarnings();
        Load(scene);
        EXPECT_TRUE(eng::Debug::Warnings().empty()) << eng::Debug::Warnings().front();
    }
}

// Needs no engine, as Parse works on a string. For each bad document it must return false, name
// the offending key by its dotted path, and leave the output layout as it was.
TEST(TutorialLayoutDocumentTest, MalformedDocumentsAreRefusedAndChangeNothing) {
    struct Case {
        const char* document;
        // Matched as a substring, so the wording around the path may change freely.
        const char* names;  // what the error must point at
    };
    // Each row breaks one rule: a missing size, a pos with one number, a zero width beside a good
    // height, a number given as a string. The "posn" row shows that an unknown key is an error and
    // not ignored, so a misspelt key cannot go unnoticed.
    const Case cases[] = {
        {"not json", "tutorial layout"},
        {"[1, 2]", "object"},
        {R"({"phase": 3})", "phase"},
        {R"({"phase": {"Name": {"pos": [0, 0]}}})", "phase.Name"},
        {R"({"phase": {"Name": {"pos": [0], "size": [1, 1]}}})", "phase.Name.pos"},
        {R"({"phase": {"Name": {"pos": [0, 0], "size": [0, 10]}}})", "phase.Name.size"},
        {R"({"phase": {"Name": {"pos": [0, 0], "size": [9, 9], "pivot": [2, 0]}}})",
         "phase.Name.pivot"},
        {R"({"phase": {"Name": {"pos": [0, 0], "size": [9, 9], "posn": [0, 0]}}})",
         "phase.Name.posn"},
        {R"({"phase": {"Name": {"pos": [0, 0], "size": [9, 9], "color": "red"}}})",
         "phase.Name.color"},
        {R"({"phase": {"Name": {"pos": [0, 0], "size": [9, 9], "align": "Centre"}}})",
         "phase.Name.align"},
        {R"({"phase": {"Name": {"pos": ["0", 0], "size": [9, 9]}}})", "phase.Name.pos"},
        {R"({"hands": {"scale": 0}})", "hands.scale"},
        {R"({"hands": {"lift": "high"}})", "hands.lift"},
        {R"({"canvasMatch": 2})", "canvasMatch"},
    };
    // Values unlike the defaults (the scale defaults to 0.5, as the end of this test shows), so
    // that a refused document which reset the layout would be noticed as well as one that half
    // filled it.
    TutorialLayout kept;
    kept.handScale = 0.75f;
    kept.groups["phase"]["Name"].pos = {1, 2};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.document);
        // A fresh copy for each case, so a change made by one document cannot affect the next
        // case.
        TutorialLayout out = kept;
        std::string error;
        EXPECT_FALSE(TutorialLayout::Parse(c.document, &out, &error));
        EXPECT_NE(error.find(c.names), std::string::npos) << error;
        EXPECT_EQ(out.handScale, 0.75f);
        ASSERT_NE(out.Find("phase", "Name"), nullptr);
        EXPECT_EQ(out.Find("phase", "Name")->pos.x, 1);
        EXPECT_EQ(out.groups.size(), 1u);
    }
    // A sound document replaces the whole layout.
    TutorialLayout out = kept;
    std::string error;
    ASSERT_TRUE(TutorialLayout::Parse(
        R"({"hands": {"lift": 0.2}, "offer": {"lessonOffer": {"pos": [0, 60], "size": [1400, 520],
            "anchor": [0.5, 1], "color": "#102030", "align": "UpperLeft", "font": 40}}})",
        &out, &error))
        << error;
    EXPECT_EQ(out.Find("phase", "Name"), nullptr);
    EXPECT_FLOAT_EQ(out.handLift, 0.2f);
    // The document gives a lift but no scale, so the scale returns to its default 0.5 instead of
    // keeping the 0.75 of the earlier layout.
    EXPECT_FLOAT_EQ(out.handScale, 0.5f);
    const TutorialLayout::Element* offer = out.Find("offer", "lessonOffer");
    ASSERT_NE(offer, nullptr);
    EXPECT_FLOAT_EQ(offer->anchor.y, 1);
    EXPECT_FLOAT_EQ(offer->size.x, 1400);
    ASSERT_TRUE(offer->align.has_value());
    EXPECT_EQ(*offer->align, eng::TextAnchor::UpperLeft);
    ASSERT_TRUE(offer->color.has_value());
    // The last pair of "#102030" is blue: 0x30 is 48, and 48 / 255 is about 0.188.
    EXPECT_NEAR(offer->color->b, 0x30 / 255.0f, 1e-4);
}

}  // namespace
}  // namespace gg::test
