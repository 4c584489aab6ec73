/*
 * Checks how SaveManager divides its state between two stores: settings go as XML text under the
 * key "save", credentials into the protected store. Most tests prepare one or both stores, call
 * Awake, and then compare the state, the stored text, the credentials and the log. The fixture's
 * stores outlive each manager, so a second manager in the same test stands for the next start.
 * Refusing stores and damaged texts show what has to survive when a step fails.
 */
#include "client/settings/SaveManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "client/settings/Helper.h"
#include "tests/client/settings/SaveStoreFixture.h"

namespace gg {
namespace {

using SaveManagerTest = testing::SaveStoreTest;

// Fills an element that Serialize wrote empty. The text goes in as it stands, so it must already
// be escaped: EAAB&amp;old in the XML is read back as EAAB&old. The empty element has to be
// present, or replace throws out_of_range.
std::string WithElement(std::string xml, const std::string& name, const std::string& text) {
    const std::string empty = "<" + name + " />";
    return xml.replace(xml.find(empty), empty.size(), "<" + name + ">" + text + "</" + name + ">");
}

TEST_F(SaveManagerTest, FirstStartWritesTheDefaultsAtOnce) {
    ASSERT_FALSE(storage.HasKey("save"));
    // With no saved text this counts as a first start, so a credential that outlived the earlier
    // settings has to be erased rather than signed in with.
    credentials.Set("facebookCode", "left by an earlier installation");
    SaveManager manager;
    manager.Awake();
    EXPECT_EQ(SaveManager::Instance, &manager);
    EXPECT_EQ(manager.state, SaveState{});
    EXPECT_EQ(Stored(), Helper::Serialize(SaveState{}));
    EXPECT_FALSE(credentials.Get("facebookCode").has_value());
    EXPECT_TRUE(eng::Debug::Lines().empty());
}

// The inner block destroys the first manager, so the values checked afterwards can only come from
// the stores. The fields left untouched matter too: an empty language and a quality index of -1
// have to come back unchanged.
TEST_F(SaveManagerTest, SavedSettingsAreReadBackByTheNextScene) {
    {
        SaveManager first;
        first.Awake();
        first.state.isConfrimLaw = true;
        first.state.loginWithGoogle = true;
        first.state.appleUserId = "001234.abc";
        first.state.guid = "5f1c2a9e-0b7d-4c3e-9a61-2d8f0e4b7c15";
        first.state.soundsValue = 0.35f;
        first.state.musicValue = 0.0f;
        first.Save();  // language stays empty, qualityIndex stays -1
    }
    EXPECT_EQ(SaveManager::Instance, nullptr);
    SaveManager next;
    next.Awake();
    EXPECT_EQ(SaveManager::Instance, &next);
    EXPECT_TRUE(next.state.isConfrimLaw);
    EXPECT_FALSE(next.state.loginWithFacebook);
    EXPECT_TRUE(next.state.loginWithGoogle);
    EXPECT_EQ(next.state.appleUserId, "001234.abc");
    EXPECT_EQ(next.state.guid, "5f1c2a9e-0b7d-4c3e-9a61-2d8f0e4b7c15");
    EXPECT_EQ(next.state.language, "");
    EXPECT_EQ(next.state.qualityIndex, -1);
    EXPECT_FLOAT_EQ(next.state.soundsValue, 0.35f);
    EXPECT_FLOAT_EQ(next.state.musicValue, 0.0f);
}

// The older manager is destroyed after the newer one took over. A destructor that cleared Instance
// without checking whom it points to would leave null here.
TEST_F(SaveManagerTest, TheLatestStoreIsTheInstance) {
    auto a = std::make_unique<SaveManager>();
    a->Awake();
    SaveManager b;
    b.Awake();
    EXPECT_EQ(SaveManager::Instance, &b);
    a.reset();  // an older store going away leaves the Instance alone
    EXPECT_EQ(SaveManager::Instance, &b);
}

// The match is exact: lower case, a trailing space or another country code does not count as
// English.
TEST(SaveStateTest, OnlyEnIsEnglish) {
    const struct {
        const char* language;
        bool english;
    } cases[] = {{"EN", true},  {"TW", false}, {"", false},
                 {"US", false}, {"en", false}, {"EN ", false}};
    for (const auto& c : cases) {
        SaveState s;
        s.language = c.language;
        EXPECT_EQ(s.IsEnglish(), c.english) << '"' << c.language << '"';
    }
}

TEST_F(SaveManagerTest, CredentialsLiveInTheProtectedStoreOnly) {
    SaveManager manager;
    manager.Awake();
    manager.state.loginWithFacebook = true;
    // The ampersand and angle brackets check that a token with XML markup characters comes back
    // unaltered.
    manager.state.facebookCode = "EAAB&token<1>";
    manager.state.appleCode = "eyJhbGciOi.apple";
    manager.state.guid = "5f1c2a9e-0b7d-4c3e-9a61-2d8f0e4b7c15";  // signs the visitor in
    manager.Save();
    EXPECT_EQ(credentials.Get("facebookCode"), "EAAB&token<1>");
    EXPECT_EQ(credentials.Get("appleCode"), "eyJhbGciOi.apple");
    EXPECT_EQ(credentials.Get("guid"), "5f1c2a9e-0b7d-4c3e-9a61-2d8f0e4b7c15");
    EXPECT_NE(Stored().find("<facebookCode />"), std::string::npos);
    EXPECT_NE(Stored().find("<appleCode />"), std::string::npos);
    EXPECT_NE(Stored().find("<guid />"), std::string::npos);
    // Searches for a fragment without special characters, because the full token would be escaped
    // in XML and a search for it could miss a leak.
    EXPECT_EQ(Stored().find("EAAB"), std::string::npos);
    EXPECT_EQ(Stored().find("eyJ"), std::string::npos);
    EXPECT_EQ(Stored().find("5f1c2a9e"), std::string::npos);

    SaveManager next;
    next.Awake();
    // On loading, the credentials are put back into the state from the protected store, so code
    // that reads the state need not know where they are kept.
    EXPECT_EQ(next.state.facebookCode, "EAAB&token<1>");
    EXPECT_EQ(next.state.appleCode, "eyJhbGciOi.apple");
    EXPECT_EQ(next.state.guid, "5f1c2a9e-0b7d-4c3e-9a61-2d8f0e4b7c15");

    // Clearing a credential removes it from the protected store.
    next.state.facebookCode.clear();
    next.Save();
    EXPECT_FALSE(credentials.Get("facebookCode").has_value());
    for (const std::string& line : eng::Debug::Lines())
        EXPECT_EQ(line.find("token"), std::string::npos);
}

// Covers settings whose text still holds credentials. Awake has to use them, copy them to the
// protected store and then save the text with those elements empty.
TEST_F(SaveManagerTest, ACredentialStillInTheTextIsMovedAndTheTextSavedAgain) {
    SaveState old;
    old.loginWithFacebook = true;
    std::string text = Helper::Serialize(old);
    text = WithElement(text, "facebookCode", "EAAB&amp;old");
    text = WithElement(text, "appleCode", "apple-token");
    text = WithElement(text, "guid", "visitor-id-of-an-older-version");
    storage.SetString("save", text);
    // Both stores now hold an Apple code. The one in the text has to win and replace this one.
    credentials.Set("appleCode", "older-apple-token");

    SaveManager manager;
    manager.Awake();
    EXPECT_EQ(manager.state.facebookCode, "EAAB&old");  // available to the sign-in
    EXPECT_EQ(manager.state.appleCode, "apple-token");
    EXPECT_TRUE(manager.state.loginWithFacebook);
    EXPECT_EQ(credentials.Get("facebookCode"), "EAAB&old");
    EXPECT_EQ(credentials.Get("appleCode"), "apple-token");
    EXPECT_EQ(manager.state.guid, "visitor-id-of-an-older-version");
    EXPECT_EQ(credentials.Get("guid"), "visitor-id-of-an-older-version");
    // Comparing the whole text shows that the other settings, such as loginWithFacebook, survived
    // the move.
    EXPECT_EQ(Stored(), Helper::Serialize(old));  // elements empty again
}

TEST_F(SaveManagerTest, ARefusedCredentialIsNotTakenOutOfTheText) {
    const std::string text = WithElement(Helper::Serialize(SaveState{}), "facebookCode", "tok");
    storage.SetString("save", text);
    // The protected store now rejects writes, so the text holds the only copy of the token and has
    // to stay as it was.
    credentials.refuse = true;
    SaveManager manager;
    manager.Awake();
    EXPECT_EQ(manager.state.facebookCode, "tok");
    EXPECT_EQ(Stored(), text);  // not rewritten: the token would be lost
    EXPECT_TRUE(Logged("the protected store refused facebookCode"));
    EXPECT_FALSE(Logged("tok<"));
}

// Each damaged text has to give usable defaults, a fresh save and an untouched copy under a key of
// its own. The copies pile up in the same storage: the first case is kept under save.unreadable,
// the second under save.unreadable.2, and so on to 4.
TEST_F(SaveManagerTest, UnreadableTextFallsBackToDefaultsAndIsKeptAside) {
    const std::string cases[] = {
        "<SaveState><language>EN</language",  // cut short
        "<Settings />",                       // another record
        "<SaveState><qualityIndex>best</qualityIndex></SaveState>",
        "\x01\x02 binary",
    };
    int n = 0;
    for (const std::string& bad : cases) {
        ++n;
        storage.SetString("save", bad);
        // Cleared for each case, so the count of one line below covers this manager alone.
        eng::Debug::Clear();
        SaveManager manager;
        manager.Awake();
        EXPECT_EQ(manager.state, SaveState{}) << bad;
        EXPECT_EQ(Stored(), Helper::Serialize(SaveState{})) << bad;
        const std::string key = n == 1 ? "save.unreadable" : "save.unreadable." + std::to_string(n);
        EXPECT_EQ(Stored(key), bad);
        ASSERT_EQ(eng::Debug::Lines().size(), 1u);
        EXPECT_EQ(eng::Debug::Lines()[0].rfind("SaveManager : stored settings unreadable (", 0), 0u)
            << eng::Debug::Lines()[0];
        EXPECT_TRUE(Logged("kept under \"" + key + "\"")) << eng::Debug::Lines()[0];
    }
    // The same text again is not kept twice.
    storage.SetString("save", cases[0]);
    // The text equals the first kept copy, so a fifth key would mean duplicates are being stored
    // at every start.
    SaveManager again;
    again.Awake();
    EXPECT_FALSE(storage.HasKey("save.unreadable.5"));
}

// The text breaks off inside the closing tag of appleCode, so it cannot be parsed as a record, yet
// both credentials have to be recovered, including the one in the damaged element.
TEST_F(SaveManagerTest, AnUnreadableTextLosesNoCredential) {
    storage.SetString("save",
                      "<SaveState><facebookCode>EAAB&amp;x</facebookCode><appleCode>ap</appleCode");
    SaveManager manager;
    manager.Awake();
    EXPECT_EQ(manager.state.facebookCode, "EAAB&x");
    EXPECT_EQ(credentials.Get("facebookCode"), "EAAB&x");
    // The kept copy is blanked: no credential stays in clear.
    EXPECT_EQ(Stored("save.unreadable"),
              "<SaveState><facebookCode></facebookCode><appleCode></appleCode");
    EXPECT_EQ(manager.state.appleCode, "ap");
    EXPECT_FALSE(Logged("EAAB"));

    // Attributes on the element do not hide the value.
    credentials.Erase("appleCode");
    // The last element only begins with the same letters, so its content is not a credential and
    // stays in the kept copy. That copy gets the suffix 2 because the first one holds a different
    // text.
    storage.SetString("save", "<SaveState><appleCode a=\"1\">tok&lt;2</appleCode><appleCodeX>k");
    SaveManager again;
    again.Awake();
    EXPECT_EQ(credentials.Get("appleCode"), "tok<2");
    EXPECT_EQ(Stored("save.unreadable.2"),
              "<SaveState><appleCode a=\"1\"></appleCode><appleCodeX>k");
}

// When the copy cannot be written, saving the defaults would destroy the only text there is. The
// manager therefore runs on defaults in memory and leaves the stored text alone.
TEST_F(SaveManagerTest, AStoreThatRefusesWritesKeepsTheUnreadableText) {
    storage.SetString("save", "<broken");
    storage.refuse = true;
    SaveManager manager;
    manager.Awake();
    EXPECT_EQ(manager.state, SaveState{});
    EXPECT_EQ(Stored(), "<broken");
    EXPECT_TRUE(Logged("could not be kept aside and is left in place"));
}

}  // namespace
}  // namespace gg
