// The texts the backend client writes for the player: every one is in the text
// table in both languages, and a failure speaks the language of the settings.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "client/net/BackendService.h"
#include "client/net/ClientTexts.h"
#include "client/net/CloudFunctions.h"
#include "client/net/InProcessTransport.h"
#include "client/settings/SaveManager.h"
#include "client/ui/UiTexts.h"

namespace gg {
namespace {

// Checks the texts a player can be shown against the real table in the source tree. One test walks
// the list of keys the client declares, and another drives a BackendService over an in-process
// transport into several failures and compares each message with the table entry for the language
// in force. The last two cover filling amounts into a text, first with hand-written strings and
// then with a table entry. The loaded table and SaveManager::Instance are shared by the whole
// process, so each test that reads the table loads it first.
const std::string kTable = std::string(GG_SOURCE_DIR) + "/content/ui/texts.json";

TEST(BackendClientTexts, EveryKeyIsInTheTableInBothLanguages) {
    std::string error;
    ASSERT_TRUE(UiTexts::LoadFile(kTable, &error)) << error;
    // With an empty list the loop below would pass without checking anything.
    ASSERT_FALSE(BackendClientTextKeys().empty());
    for (std::string_view key : BackendClientTextKeys()) {
        SCOPED_TRACE(std::string(key));
        ASSERT_TRUE(UiTexts::Has(key));
        const UiText text = UiTexts::Get(key);
        EXPECT_FALSE(text.TW.empty());
        EXPECT_FALSE(text.EN.empty());
        // A text copied into the other language's place is no translation.
        EXPECT_NE(text.TW, text.EN);
    }
}

TEST(BackendClientTexts, FailuresFoundByTheClientSpeakTheSettingsLanguage) {
    std::string error;
    ASSERT_TRUE(UiTexts::LoadFile(kTable, &error)) << error;
    auto service = std::make_unique<BackendService>(std::make_unique<InProcessTransport>(
        [](const std::string& path, const std::string&, const std::string&) {
            // The custom log-in finds no server; the Facebook one a garbled answer.
            if (path == "/api/login/custom") throw std::runtime_error("unreachable");
            // Status 200 makes the transport look successful, so the failure has to come from
            // reading the body.
            return InProcessReply{200, "not json"};
        }));
    // Pump runs before the return, so the message is filled whether the callback runs inside the
    // call or waits for a pump. If no callback comes, the empty result fails the comparison.
    auto failure = [&](auto call) {
        std::string message;
        call([&](const BackendError& e) { message = e.ErrorMessage(); });
        service->Pump();
        return message;
    };
    // Neither log-in here ever succeeds, so the service stays signed out in every case.
    auto notSignedIn = [&](ErrorCallback fail) {
        service->ExecuteCloudFunction("makeGrantPlayerData", nlohmann::ordered_json::object(), true,
                                      nullptr, std::move(fail));
    };
    auto noAnswer = [&](ErrorCallback fail) {
        service->LoginWithCustomID("device", true, nullptr, std::move(fail));
    };
    auto badAnswer = [&](ErrorCallback fail) {
        service->LoginWithFacebook("token", true, nullptr, std::move(fail));
    };
    // The service is signed out here too, yet the expected text is kInvalidRequest and not
    // kSignInFirst, so the name has to be judged before the session.
    auto badName = [&](ErrorCallback fail) {
        service->ExecuteCloudFunction("../x", nlohmann::ordered_json::object(), true, nullptr,
                                      std::move(fail));
    };

    struct Case {
        const char* name;
        const char* language;  // nullptr: no settings store in the scene
        bool english;
    };
    for (const Case& c : {Case{"English", "EN", true}, Case{"Chinese", "TW", false},
                          Case{"no store", nullptr, false}}) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<SaveManager> store;
        if (c.language) {
            store = std::make_unique<SaveManager>();
            store->state.language = c.language;
            SaveManager::Instance = store.get();
        }
        EXPECT_EQ(failure(notSignedIn), UiTexts::Get(clienttext::kSignInFirst, c.english));
        EXPECT_EQ(failure(noAnswer), UiTexts::Get(clienttext::kNoConnection, c.english));
        EXPECT_EQ(failure(badAnswer), UiTexts::Get(clienttext::kBadAnswer, c.english));
        EXPECT_EQ(failure(badName), UiTexts::Get(clienttext::kInvalidRequest, c.english));
        // From here on no service is installed. Nothing is pumped after the call below, so its
        // failure callback has to run before CallCloudFunction returns.
        BackendService::Uninstall();
        std::string noBackend;
        CallCloudFunction(cloud::GrantPlayerData{}, nullptr,
                          [&](const BackendError& e) { noBackend = e.ErrorMessage(); });
        EXPECT_EQ(noBackend, UiTexts::Get(clienttext::kNoConnection, c.english));
        // The last case sets no Instance of its own, so it relies on the destroyed store having
        // cleared the pointer.
        store.reset();
        EXPECT_EQ(SaveManager::Instance, nullptr);
    }
}

struct FillCase {
    const char* text;
    const char* expected;
};

// Amounts go into a table text by name; anything that is not a whole "{name}"
// of the given names is left as written, and a value is never read again.
TEST(UiTextsFill, PutsValuesInPlaceOfTheirNames) {
    const FillCase cases[] = {
        {"Get {coin} coins and {diamond} diamonds", "Get 300 coins and {2} diamonds"},
        {"獲得{coin}金幣和{diamond}鑽石", "獲得300金幣和{2}鑽石"},
        {"{coin}{coin}", "300300"},
        {"{gold} {coin", "{gold} {coin"},
        {"{}{", "{}{"},
        {"", ""},
    };
    for (const FillCase& c : cases) {
        SCOPED_TRACE(c.text);
        // In the first row {coin} becomes 300 and {diamond} becomes {2}, whose braces stay. In the
        // fourth, {gold} is not a given name and {coin lacks its closing brace, so both stay.
        EXPECT_EQ(UiTexts::Fill(c.text, {{"coin", "300"}, {"diamond", "{2}"}}), c.expected);
    }
}

TEST(UiTextsFill, TheFreeCoinsMessageNamesBothAmountsInBothLanguages) {
    std::string error;
    ASSERT_TRUE(UiTexts::LoadFile(kTable, &error)) << error;
    for (bool english : {true, false}) {
        const std::string text = UiTexts::Fill(UiTexts::Get("hub.freeCoins", english),
                                               {{"coin", "7"}, {"diamond", "9"}});
        EXPECT_NE(text.find('7'), std::string::npos) << text;
        EXPECT_NE(text.find('9'), std::string::npos) << text;
        // A brace left over would mean the table text uses a name other than coin and diamond.
        EXPECT_EQ(text.find('{'), std::string::npos) << text;
    }
}

}  // namespace
}  // namespace gg
