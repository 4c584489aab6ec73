// The asset registry: content files, their errors, and template factories.
#include <gtest/gtest.h>

#include <string>

#include "engine/Assets.h"
#include "engine/Engine.h"

namespace {

using eng::AssetLoadReport;
using eng::Assets;

TEST(Assets, LoadsTheSampleFolderWithClipsAcrossFiles) {
    Assets a;
    AssetLoadReport r = a.LoadDirectory(std::string(GG_SOURCE_DIR) + "/content/engine/sample");
    // errors.front() is evaluated just when the assertion fails, so an empty error list does no
    // harm on success.
    ASSERT_TRUE(r.ok()) << r.errors.front();
    EXPECT_EQ(r.filesLoaded, 2);
    // "more.json" comes first but uses a clip of "units.json".
    auto other = a.GetController("Sample/Other");
    ASSERT_TRUE(other);
    EXPECT_EQ(other->states.front().clip.name, "Sample/Idle");
    const eng::SpriteDescriptor* piece = a.GetSprite("Sample/Piece");
    ASSERT_NE(piece, nullptr);
    EXPECT_EQ(piece->shape, "circle");
    // Colour channels are stored as fractions, so a byte of 136 becomes 136 / 255, about 0.533.
    EXPECT_FLOAT_EQ(piece->color.g, 136.0f / 255.0f);
    EXPECT_FLOAT_EQ(piece->size.x, 0.8f);
    const eng::AnimationClip* attack = a.GetClip("Sample/Attack");
    ASSERT_NE(attack, nullptr);
    ASSERT_EQ(attack->events.size(), 2u);
    EXPECT_EQ(attack->events[0].intParameter, 1) << "events are sorted by time";
    EXPECT_FLOAT_EQ(a.GetMaterial("Sample/Fire")->color.a, 128.0f / 255.0f);
    EXPECT_FLOAT_EQ(a.GetSound("Sample/Music")->volume, 0.8f);
    EXPECT_EQ(a.GetTemplate("Sample/Effect")->kind, "SampleEffect");
    EXPECT_TRUE(a.Exists("Sample/Click"));
    EXPECT_FALSE(a.Exists("Sample/Nothing"));
}

TEST(Assets, MalformedFilesReportWhereAndAddNothing) {
    struct Case {
        const char* text;
        const char* expected;  // part of the first error
    };
    // Errors name the place as a path through the JSON, such as clips.C.events[0].time, where time
    // 2 lies beyond a clip of length 1. The first text lacks its last brace as well as having a
    // bad colour, and the syntax error is the one expected, since no field can be checked before
    // the text parses.
    const Case cases[] = {
        {"{\"sprites\": {\"A\": {\"color\": \"#GG0000\"}}", "not valid JSON"},
        {"[1, 2]", "expected a JSON object"},
        {"{\"sprites\": {\"A\": {\"colour\": \"#FF0000\"}}}", "sprites.A: unknown key \"colour\""},
        {"{\"sprites\": {\"A\": {\"color\": \"red\"}}}", "sprites.A.color"},
        {"{\"sprites\": {\"A\": {\"size\": [1]}}}", "sprites.A.size"},
        {"{\"sounds\": {\"S\": {\"length\": -1}}}", "sounds.S.length: must be more than 0"},
        {"{\"clips\": {\"C\": {\"loop\": true}}}", "clips.C: missing \"length\""},
        {"{\"clips\": {\"C\": {\"length\": 1, \"events\": [{\"time\": 2, \"function\": \"F\"}]}}}",
         "clips.C.events[0].time: must lie within the clip"},
        {"{\"clips\": {\"C\": {\"length\": 1, \"events\": [{\"time\": 0.5, \"function\": \"F\", "
         "\"int\": 1.5}]}}}",
         "clips.C.events[0].int: expected a whole number"},
        {"{\"controllers\": {\"K\": {\"states\": {\"A\": {\"clip\": \"Missing\"}}}}}",
         "controllers.K.states.A.clip: no clip \"Missing\""},
        {"{\"controllers\": {\"K\": {\"states\": {\"A\": {\"clip\": {\"length\": 1}, "
         "\"transitions\": "
         "[{\"to\": \"B\", \"exitTime\": 1}]}}}}}",
         "no state \"B\""},
        {"{\"controllers\": {\"K\": {\"parameters\": {\"Speed\": \"float\"}, \"states\": {\"A\": "
         "{\"clip\": "
         "{\"length\": 1}, \"transitions\": [{\"to\": \"A\", \"when\": [{\"param\": \"Speed\", "
         "\"is\": true}]}]}}}}}",
         "\"is\" needs a bool parameter"},
        {"{\"controllers\": {\"K\": {\"states\": {\"A\": {\"clip\": {\"length\": 1}, "
         "\"transitions\": "
         "[{\"to\": \"A\"}]}}}}}",
         "needs conditions"},
        {"{\"controllers\": {\"K\": {\"states\": {\"A\": {\"clip\": {\"length\": 1}}, \"B\": "
         "{\"clip\": "
         "{\"length\": 1}}}}}}",
         "needs \"default\""},
        {"{\"controllers\": {\"K\": {\"parameters\": {\"X\": \"number\"}, \"states\": {\"A\": "
         "{\"clip\": "
         "{\"length\": 1}}}}}}",
         "unknown parameter type \"number\""},
    };
    for (const Case& c : cases) {
        // A new registry for each case keeps one case's assets and errors out of the next.
        Assets a;
        // The sprite of a good section in the same file must not be added either.
        std::string text = c.text;
        AssetLoadReport r = a.LoadText(text, "bad.json");
        ASSERT_FALSE(r.ok()) << c.text;
        EXPECT_EQ(r.filesFailed, 1);
        EXPECT_NE(r.errors.front().find("bad.json: "), std::string::npos) << r.errors.front();
        bool found = false;
        // Looks through all the errors, because one mistake may be reported together with others;
        // the file name, in contrast, is required on the first.
        for (const auto& err : r.errors) found = found || err.find(c.expected) != std::string::npos;
        EXPECT_TRUE(found) << "expected \"" << c.expected << "\" in: " << r.errors.front();
    }
    Assets a;
    // The sprite is valid on its own, but the clip of length 0 is not. The sprite must stay out
    // too, so that a file is taken as a whole or not at all.
    AssetLoadReport r = a.LoadText(
        "{\"sprites\": {\"Good\": {\"color\": \"#FFFFFF\"}}, \"clips\": {\"C\": {\"length\": 0}}}",
        "mixed.json");
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(a.GetSprite("Good"), nullptr) << "a file with an error adds nothing";
    // A path that cannot be opened gives a failed report, just as bad content does.
    EXPECT_FALSE(a.LoadFile("/no/such/file.json").ok());
    EXPECT_FALSE(a.LoadDirectory("/no/such/folder").ok());
}

TEST(Assets, TemplatesByPathOrByKind) {
    eng::Engine e;
    Assets& a = e.assets();
    // Loading succeeds before any factory is registered, even for the kind "Unknown": the link
    // from kind to factory is made when a template is looked up, so content and code may arrive in
    // either order.
    ASSERT_TRUE(
        a.LoadText("{\"templates\": {\"Effect/Fire\": {\"kind\": \"Effect\", \"life\": 0.5},"
                   " \"Effect/Odd\": {\"kind\": \"Unknown\"}}}",
                   "t.json")
            .ok());
    // Captured by reference below, so the test can see what the factory read. It starts at 0, the
    // same as the fallback in value(), so 0.5 can come only from the content.
    float life = 0;
    a.RegisterTemplateKind("Effect", [&](eng::Engine& en, const eng::TemplateDescriptor& d) {
        life = d.data.value("life", 0.0f);
        return en.CreateGameObject(d.path);
    });
    // Registered under a full path, this factory needs no entry in the content.
    a.RegisterTemplate("Chess/Prefab/Chess2", [](eng::Engine& en, const eng::TemplateDescriptor&) {
        return en.CreateGameObject("Chess2");
    });
    // No factory has this path, so the descriptor's kind selects one, and the descriptor passes on
    // the path that becomes the object's name.
    eng::GameObject* fire = e.Instantiate("Effect/Fire");
    ASSERT_NE(fire, nullptr);
    EXPECT_EQ(fire->name(), "Effect/Fire");
    EXPECT_FLOAT_EQ(life, 0.5f);
    EXPECT_NE(e.Instantiate("Chess/Prefab/Chess2"), nullptr);
    EXPECT_TRUE(a.HasTemplate("Chess/Prefab/Chess2"));
    EXPECT_FALSE(a.HasTemplate("Effect/Odd")) << "no factory for its kind";
    // A template whose kind has no factory gives null, so callers have to check the result.
    EXPECT_EQ(e.Instantiate("Effect/Odd"), nullptr);
}

}  // namespace
