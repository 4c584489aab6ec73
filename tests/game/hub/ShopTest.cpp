// The shop: products bought through the installed store, the receipt sent with
// the diamonds, the message with what the backend granted, the store's failure
// reasons, and the shop where no store sells.
#include <fstream>

#include <gtest/gtest.h>

#include "game/hub/ShopController.h"
#include "game/hub/Store.h"
#include "tests/game/hub/HubPanelTestKit.h"

namespace gg::hubtest {
namespace {

// A store that answers as the test says.
class FakeStore : public Store {
public:
    // Replies at once, inside the call, so available must be set before the shop is opened.
    void CheckAvailable(Availability reply) override { reply(available); }
    // Notes the request first, so that asked counts refused and unanswered purchases too. A
    // non-empty reason then wins over answers: the purchase fails. Otherwise it succeeds at once
    // with a receipt made from the product id, or is held open.
    void Purchase(const std::string& productId, const std::string& price, Purchased onPurchased,
                  Failed onFailed) override {
        asked.push_back(productId + " " + price);
        if (!reason.empty()) {
            onFailed({productId, ""}, reason);
        } else if (answers) {
            onPurchased({productId, "receipt-of-" + productId});
        } else {
            // Only the success callback is kept; onFailed is dropped, so a held purchase can only
            // be completed, not refused, later.
            pending = std::move(onPurchased);
        }
    }
    bool available = true;
    // When false, a purchase stays open until the test calls pending itself.
    bool answers = true;
    // Empty means that purchases do not fail.
    std::string reason;
    // One line per request, the product id and the price with a space between, such as
    // "diamond_300 US$2.99".
    std::vector<std::string> asked;
    // Holds one callback, so a second unanswered purchase would overwrite the first.
    Purchased pending;
};

class ShopTest : public HubPanelTest {
protected:
    void SetUp() override {
        HubPanelTest::SetUp();
        Store::Install(&store);
    }
    void TearDown() override {
        HubPanelTest::TearDown();
        // The installed store is a member of this fixture, so it has to be withdrawn before the
        // fixture is destroyed.
        Store::Uninstall(&store);
    }
    void OpenShop() {
        Enter();
        Tap("shop");
        ASSERT_TRUE(Active("shopPanel"));
    }
    FakeStore store;
};

TEST_F(ShopTest, APurchaseSendsItsReceiptAndShowsWhatTheBackendGranted) {
    OpenShop();
    EXPECT_EQ(TextOf("shopDiamondText"), "35");
    for (const char* id : {"diamond_100", "diamond_300", "diamond_5000", "diamond_10000"}) {
        EXPECT_TRUE(Active(id)) << id;
    }
    EXPECT_EQ(TextOf("diamond_300Price"), "US$2.99");
    EXPECT_FALSE(Active("shopUnavailable"));
    // The message names the diamonds the backend granted, not the 300 asked for.
    backend.Answer("makeAddUserDimondVirtualCurrency", {{"diamond", 301},
                                                        {"playerDiamond", 336},
                                                        {"coin", 0},
                                                        {"coinTime", 0},
                                                        {"playerCoin", 1200}});
    Tap("diamond_300");
    EXPECT_EQ(store.asked, std::vector<std::string>{"diamond_300 US$2.99"});
    const Call* call = backend.Last("makeAddUserDimondVirtualCurrency");
    ASSERT_NE(call, nullptr);
    // The amount sent is the catalogue's number as text, with the receipt from the store. The
    // extra parentheses keep the commas inside the braces from splitting the macro's arguments.
    EXPECT_EQ(Params(call),
              (nlohmann::json{{"amount", "300"}, {"receipt", "receipt-of-diamond_300"}}));
    EXPECT_EQ(Dialogs(), std::vector<std::string>{"Get 301 diamonds"});
    // The shop shows playerDiamond from the reply: 35 held plus 301 granted.
    EXPECT_EQ(TextOf("shopDiamondText"), "336");
    // The hub's own balance waits for its next fetch.
    EXPECT_EQ(TextOf("diamondText"), "35");
}

TEST_F(ShopTest, AProductOutsideTheTableStillAsksWithZero) {
    OpenShop();
    auto* shop = Object("shopPanel")->GetComponent<ShopController>();
    // Goes past the buttons, which only offer known products. The lookup is case-sensitive, so the
    // capital D makes this an unknown id worth 0 diamonds.
    shop->BuyProduct({"Diamond_300", "r"});
    Frames(1);
    const Call* call = backend.Last("makeAddUserDimondVirtualCurrency");
    ASSERT_NE(call, nullptr);
    EXPECT_EQ(Params(call)["amount"], "0");
}

TEST_F(ShopTest, StoreFailuresShowTheirReasonAndChangeNothing) {
    OpenShop();
    // The first two reasons are shown as they are. The last is one the game does not know: the
    // player sees "Unknown", and the log keeps the original text.
    const struct {
        const char* reason;
        const char* shown;
    } cases[] = {{"UserCancelled", "UserCancelled"},
                 {"PaymentDeclined", "PaymentDeclined"},
                 {"TheStoreIsOnFire", "Unknown"}};
    for (const auto& c : cases) {
        store.reason = c.reason;
        Tap("diamond_100");
        EXPECT_EQ(
            Dialogs(),
            std::vector<std::string>{std::string("The purchase did not complete: ") + c.shown})
            << c.reason;
        // Clears the message so that the next round sees only its own.
        CloseAll();
    }
    EXPECT_TRUE(
        LoggedStarting("ShopController.BuyProductFail : diamond_100: a reason the game "
                       "does not know: TheStoreIsOnFire"));
    // A purchase the store refused has no receipt, so the backend must not be asked for diamonds.
    EXPECT_EQ(backend.CountOf("makeAddUserDimondVirtualCurrency"), 0);
    EXPECT_EQ(TextOf("shopDiamondText"), "35");

    // A refused credit shows the backend's message.
    store.reason.clear();
    backend.Fail("makeAddUserDimondVirtualCurrency", "The purchase could not be verified.");
    Tap("diamond_100");
    EXPECT_EQ(Dialogs(), std::vector<std::string>{"The purchase could not be verified."});
    // The loading cover must go away after a failure too, or the shop would stay blocked.
    EXPECT_FALSE(Active("loading"));
}

TEST_F(ShopTest, OnePurchaseAtATime) {
    OpenShop();
    store.answers = false;  // the store's sheet is still open
    TapTwice("diamond_300");
    Tap("diamond_100");
    // Two taps on one product and one on another reach the store once, so an open purchase blocks
    // every product.
    EXPECT_EQ(store.asked.size(), 1u);
    // Completes the held purchase, as a store would when the player confirms its sheet.
    store.pending({"diamond_300", "r1"});
    Frames(1);
    EXPECT_EQ(backend.CountOf("makeAddUserDimondVirtualCurrency"), 1);
}

TEST_F(ShopTest, WithoutASellingStoreTheShopSaysSo) {
    // Has to come before OpenShop, since the shop asks the store about this as it opens.
    store.available = false;
    OpenShop();
    EXPECT_TRUE(Active("shopUnavailable"));
    EXPECT_EQ(TextOf("shopUnavailable"), "Purchases are not available here.");
    EXPECT_FALSE(Active("diamond_300"));
    Tap("shopCloseBtn");
    EXPECT_FALSE(Active("shopPanel"));
}

TEST(ShopCatalogueTest, TheShopSellsWhatTheServerCreditsAndRefusesBadTables) {
    // The diamonds the shop names are the ones the server credits for each product.
    ASSERT_TRUE(ShopCatalogue::LoadFile(std::string(GG_SOURCE_DIR) + "/content/ui/shop.json"));
    std::ifstream in(std::string(GG_SOURCE_DIR) + "/content/game/rules.json");
    const auto rules = nlohmann::json::parse(in);
    // Equal counts together with the loop below catch a product present on one side only.
    ASSERT_EQ(ShopCatalogue::Items().size(), rules["products"].size());
    for (const ShopItem& item : ShopCatalogue::Items()) {
        // The default of -1 stands for a product missing from the rules, so it cannot pass for a
        // real number of diamonds.
        EXPECT_EQ(rules["products"].value(item.productId, -1), item.diamonds) << item.productId;
        EXPECT_FALSE(item.price.empty()) << item.productId;
    }
    const auto before = ShopCatalogue::Items().size();
    // In turn: no JSON at all, a list in place of the outer object, products as an object instead
    // of a list, and diamonds given as text.
    for (const char* bad :
         {"", "[]", R"({"products": {}})",
          R"({"products": [{"productId": "x", "diamonds": "5", "price": "1"}]})"}) {
        // Declared inside the loop, so each bad table has to set its own message.
        std::string error;
        EXPECT_FALSE(ShopCatalogue::LoadText(bad, &error)) << bad;
        EXPECT_FALSE(error.empty()) << bad;
    }
    EXPECT_EQ(ShopCatalogue::Items().size(), before) << "a bad table changes nothing";
    EXPECT_EQ(ShopCatalogue::DiamondsOf("diamond_300"), 300);
    // An id must match exactly; one that does not is worth 0.
    EXPECT_EQ(ShopCatalogue::DiamondsOf("DIAMOND_300"), 0);
}

}  // namespace
}  // namespace gg::hubtest
