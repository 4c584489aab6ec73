// The hub: player data, free coins, lottery, mailbox, news, leaderboard, purchases, account
// links, ads configuration, update and display-name checks.
#include "FunctionLayer.h"
#include "Params.h"
#include "PlayerState.h"
#include "base/ApiError.h"
#include "base/Crypto.h"

#include <algorithm>

namespace gg::server {

using nlohmann::json;

namespace {

constexpr int64_t kDay = 86400;

json CheckNeedUpdate(FunctionContext& c) {
    // A version equal to the minimum passes: with a minimum of 12, version 11 answers true and 12
    // answers false.
    return RequireInt(c.params, "versionNumber") < c.content.Rule("/minimumVersion");
}

// True means the player still has no display name, so one has yet to be chosen.
json CheckPlayerName(FunctionContext& c) {
    return c.state["displayName"].get<std::string>().empty();
}

// News served once count as read: the first answer that serves one stores it. A read-only
// run only looks at the state; with news not read yet it asks to be run as a write.
json GrantPlayerData(FunctionContext& c) {
    const json& state = c.state;
    // The state is lent here from the thread's kept reading, so it must not be touched. Setting
    // `changed` makes Run drop this null result and throw NeedsWrite, and Dispatch then calls the
    // function again with readOnly false.
    if (c.readOnly && HasUnreadNews(state, c.content)) {
        c.changed = true;
        return json();
    }
    // The text is built before the marking below, so it is taken from the state as it was before
    // this call marked any news.
    c.resultText = PlayerDataText(state, c.content, c.now);
    MarkNewsRead(c.state, c.content);
    return json();
}

json GetAdsData(FunctionContext& c) {
    return c.content.ads;
}

// Answers the wait for the free coins as a JSON string, not a number: 90 seconds left gives "90".
// AddUserCoin tests the same value, so the countdown shown and the refusal agree.
json CheckCanLottery(FunctionContext& c) {
    return std::to_string(FreeCoinSecondsLeft(c.state, c.content, c.now));
}

json AddUserCoin(FunctionContext& c) {
    if (FreeCoinSecondsLeft(c.state, c.content, c.now) > 0) {
        throw LimitReached("Please wait for the countdown to end !!",
                           "the free coins are not ready yet");
    }
    auto& free = c.state["freeCoins"];
    // Whole days since the clock's zero, by integer division: 172800 to 259199 give day 2, and
    // 259200 starts day 3. The count starts again with the first claim of a new day, not at
    // midnight itself, so a stored count may belong to an earlier day.
    const int64_t today = c.now / kDay;
    if (free["day"].get<int64_t>() != today) {
        free["day"] = today;
        free["count"] = 0;
    }
    free["count"] = free["count"].get<int64_t>() + 1;
    free["lastAt"] = c.now;
    const int64_t coin = c.content.Rule("/freeCoins/coin");
    const int64_t diamond = c.content.Rule("/freeCoins/diamond");
    c.state["coin"] = c.state["coin"].get<int64_t>() + coin;
    c.state["diamond"] = c.state["diamond"].get<int64_t>() + diamond;
    // The record is built after both balances were raised; the two amounts are passed beside the
    // state because it holds just the new totals.
    return VirtualCurrencyRecord(c.state, c.content, c.now, coin, diamond);
}

// Draws one character, or plusCount of them when `plus` is set, from the content's `table` and
// pays with the state's `currency` field. The price and the number of draws come from the content;
// the request chooses nothing but `plus`.
json Lottery(FunctionContext& c, const char* table, const char* currency) {
    const bool plus = RequireBool(c.params, "plus");
    const auto& t = c.content.lottery[table];
    const int64_t count = plus ? t["plusCount"].get<int64_t>() : 1;
    // Several draws cost the single price each: at a price of 100 and a plusCount of 10, the
    // player pays 1000.
    const int64_t price = t["price"].get<int64_t>() * count;
    const int64_t balance = c.state[currency].get<int64_t>();
    // Too small a balance is an ordinary answer, the string "failure", not an ApiError. Nothing
    // has been changed yet, so Run finds the same text and stores nothing.
    if (balance < price) return "failure";
    // Paid before drawing, yet a throw further down costs the player nothing: Run saves the state
    // after the function has returned.
    c.state[currency] = balance - price;
    int64_t total = 0;
    for (const auto& entry : t["entries"]) total += entry["weight"].get<int64_t>();
    json drawn = json::array();
    for (int64_t i = 0; i < count; ++i) {
        // A weighted pick: the roll lies in 0 to total - 1, and each entry takes its weight off
        // until the roll falls below zero. With weights 70 and 30, a roll of 69 becomes -1 at the
        // first entry, while 75 becomes 5 and then -25, which picks the second. An entry of weight
        // 0 is never picked.
        int64_t roll = static_cast<int64_t>(RandomBelow(static_cast<uint64_t>(total)));
        std::string id;
        for (const auto& entry : t["entries"]) {
            roll -= entry["weight"].get<int64_t>();
            if (roll < 0) {
                id = entry["id"].get<std::string>();
                break;
            }
        }
        AddCharacter(c.state, c.content, id);
        // Each id in a lottery table must name a character of the content, since its record is
        // read right here. Of the fields below, externalPath alone may be absent and then reads as
        // an empty string.
        const json& record = *c.content.Character(id);
        drawn.push_back({{"id", id},
                         {"chessType", record["chessType"]},
                         {"star", record["star"]},
                         {"chessAttribute", record["chessAttribute"]},
                         {"canUpgrade", record["canUpgrade"]},
                         {"externalPath", record.value("externalPath", std::string())}});
    }
    return {{"chessDataArray", drawn}, {"isCoin", std::string(currency) == "coin"}};
}

// Shared by the listing and by ReceiveReward, so after taking a reward the game gets the remaining
// mailbox in the form it already reads.
json MailboxRecord(const json& state, const GameContent& content) {
    json rewards = json::array();
    for (const auto& entry : state["mailbox"]) rewards.push_back(RewardDataRecord(entry, content));
    return {{"rewards", rewards}};
}

json PlayerRewards(FunctionContext& c) {
    return MailboxRecord(c.state, c.content);
}

json ReceiveReward(FunctionContext& c) {
    // The remaining list the game sends is only checked for its shape: the server's own
    // mailbox is the truth.
    RequireArray(c.params, "datas");
    const auto& data = RequireObject(c.params, "data");
    const auto itemId = RequireString(data, "itemId", 64);
    auto& mailbox = c.state["mailbox"];
    // Finds the first entry with this id. If two entries shared an id, one call would take one of
    // them and leave the other for a later call.
    const auto it = std::find_if(mailbox.begin(), mailbox.end(), [&](const json& entry) {
        return entry["itemId"].get<std::string>() == itemId;
    });
    if (it == mailbox.end()) {
        throw Conflict("RewardAlreadyReceived", "This reward has already been received.",
                       "no mailbox entry " + itemId);
    }
    // A copy, because erasing the entry ends the life of what `it` points to, and the reward is
    // still needed for the grant.
    const json reward = *it;
    mailbox.erase(it);
    GrantReward(c.state, c.content, reward);
    return MailboxRecord(c.state, c.content);
}

json ReceiveActivityReward(FunctionContext& c) {
    RequireObject(c.params, "data");
    const auto newsId = RequireString(c.params, "id", 128);
    const json* news = nullptr;
    // The loop does not stop at a match, so among items with the same NewsId the last one counts.
    for (const auto& item : c.content.news) {
        if (item.value("NewsId", std::string()) == newsId) news = &item;
    }
    if (news == nullptr) {
        throw NotFound("UnknownNews", "This news item does not exist.", "no news " + newsId);
    }
    // A news item without a reward, or with one whose type is missing or empty, ends in the
    // NoReward refusal before anything is recorded.
    const json reward = (*news)["Body"].value("reward", json::object());
    if (reward.value("type", std::string()).empty()) {
        throw Conflict("NoReward", "This news item has no reward.", "news " + newsId);
    }
    auto& received = c.state["newsReceived"];
    if (std::find(received.begin(), received.end(), json(newsId)) != received.end()) {
        throw Conflict("RewardAlreadyReceived", "This reward has already been received.",
                       "news " + newsId + " was taken before");
    }
    // The id stays in newsReceived, which is what refuses a second claim. It is stored in the same
    // save as the reward, so neither can be kept without the other.
    received.push_back(newsId);
    GrantReward(c.state, c.content, reward);
    // Built after the grant, so the answer already includes the reward. This function is
    // registered as a write, so it may mark news read without asking for a second run.
    c.resultText = PlayerDataText(c.state, c.content, c.now);
    MarkNewsRead(c.state, c.content);
    return json();
}

json LeaderboardRow(FunctionContext& c, const ScoreRecord& row, bool withPhoto) {
    // Stays an empty object when the player's record cannot be found; the row is then still sent,
    // with an empty name and photo.
    json state = json::object();
    // The caller's own row uses the state at hand; every other row costs a load and a parse.
    if (row.playerId == c.playerId) {
        state = c.state;
    } else if (const auto text = c.tx.LoadPlayer(row.playerId)) {
        state = json::parse(*text);
    }
    json out = {{"VondrelId", row.playerId},
                {"StatValue", row.score},
                {"Position", row.position},
                {"Profile",
                 {{"PublisherId", ""},
                  {"TitleId", c.content.rules.value("titleId", std::string())},
                  {"PlayerId", row.playerId},
                  {"DisplayName", state.value("displayName", std::string())}}}};
    if (withPhoto) out["headPhoto"] = state.value("headPhoto", json::object());
    return out;
}

// The two lists are built separately, so a player near the top can appear in both. Their sizes
// come from the content's rank rules, which thereby also bound the number of player loads.
json Leaderboard(FunctionContext& c, bool withPhoto) {
    json top = json::array();
    for (const auto& row : c.tx.TopScores(static_cast<int>(c.content.Rule("/rank/top")))) {
        top.push_back(LeaderboardRow(c, row, withPhoto));
    }
    json around = json::array();
    for (const auto& row :
         c.tx.ScoresAround(c.playerId, static_cast<int>(c.content.Rule("/rank/aroundRadius")))) {
        around.push_back(LeaderboardRow(c, row, withPhoto));
    }
    return {{"Leaderboard", top}, {"LeaderAroundBoard", around}};
}

json GetLeaderboard(FunctionContext& c) {
    return Leaderboard(c, false);
}

json GetLeaderboardHead(FunctionContext& c) {
    // The rows sent back are the game's copy: the answer is built again from the stored
    // ranking, so a changed copy cannot put anything on the board.
    const auto& sent = RequireObject(c.params, "leaderboardData");
    // A list that is absent passes; one that is present but not an array is refused.
    for (const char* list : {"Leaderboard", "LeaderAroundBoard"}) {
        if (sent.contains(list) && !sent[list].is_array()) {
            throw InvalidParameter(std::string("leaderboardData.") + list + " must be an array");
        }
    }
    return Leaderboard(c, true);
}

json AddUserDiamond(FunctionContext& c) {
    const auto amount = RequireString(c.params, "amount", 16);
    const auto receiptText = RequireString(c.params, "receipt", 4096);
    const auto receipt = c.store.Verify(receiptText);
    if (!receipt) {
        throw ApiError(402, "InvalidReceipt", "The purchase could not be verified.",
                       "the purchase receipt does not verify");
    }
    // A receipt counts for its buyer only: one intercepted or shared cannot credit anyone else.
    if (receipt->playerId != c.playerId) {
        throw ApiError(402, "InvalidReceipt", "The purchase could not be verified.",
                       "the receipt names another buyer");
    }
    const auto& products = c.content.rules.at("products");
    // Checked before the lookup below, because `[]` on a const JSON object needs the key to exist.
    if (!products.contains(receipt->productId)) {
        throw ApiError(402, "InvalidReceipt", "The purchase could not be verified.",
                       "unknown product " + receipt->productId);
    }
    const int64_t diamonds = products[receipt->productId].get<int64_t>();
    // Compared as text, so for 100 diamonds "0100" is refused as well. The credit itself uses the
    // product's number, not the request's.
    if (amount != std::to_string(diamonds)) {
        throw ApiError(
            402, "InvalidReceipt", "The purchase could not be verified.",
            "the receipt is for " + std::to_string(diamonds) + " diamonds, not " + amount);
    }
    // Claimed last, after every other check, and in the same transaction as the credit: a receipt
    // is not used up without its diamonds being stored, and a repeated request ends here.
    if (!c.tx.ClaimReceipt(receipt->receiptId, c.playerId, c.now)) {
        throw Conflict("ReceiptUsed", "This purchase has already been credited.",
                       "receipt " + receipt->receiptId + " was claimed before");
    }
    c.state["diamond"] = c.state["diamond"].get<int64_t>() + diamonds;
    return VirtualCurrencyRecord(c.state, c.content, c.now, 0, diamonds);
}

json GetUserAccountInfo(FunctionContext& c) {
    // All three keys are always answered. A provider outside this list is left out instead of
    // adding a key.
    json links = {{"facebook", false}, {"google", false}, {"apple", false}};
    for (const auto& provider : c.tx.ProvidersOf(c.playerId)) {
        if (links.contains(provider)) links[provider] = true;
    }
    return links;
}

}  // namespace

// The access must match what a function does: Run drops state changes made under Read, and
// ReadMaybeWrite relies on the function setting `changed`. A name registered twice keeps the later
// entry.
void RegisterHubFunctions(FunctionTable& table) {
    table["makeCheckNeedUpdate"] = {Access::Read, CheckNeedUpdate};
    table["makeCheckPlayerName"] = {Access::Read, CheckPlayerName};
    table["makeGrantPlayerData"] = {Access::ReadMaybeWrite, GrantPlayerData};
    table["makeGetAdsData"] = {Access::Read, GetAdsData};
    table["makeCheckCanLottery"] = {Access::Read, CheckCanLottery};
    table["makeAddUserCoinVirtualCurrency"] = {Access::Write, AddUserCoin};
    table["makeCoinLottery"] = {Access::Write,
                                [](FunctionContext& c) { return Lottery(c, "coin", "coin"); }};
    table["makeDiamondLottery"] = {
        Access::Write, [](FunctionContext& c) { return Lottery(c, "diamond", "diamond"); }};
    table["makePlayerRewards"] = {Access::Read, PlayerRewards};
    table["makeReceiveReward"] = {Access::Write, ReceiveReward};
    table["makeReceiveActivityReward"] = {Access::Write, ReceiveActivityReward};
    table["makeGetPlayerLeaderboard"] = {Access::Read, GetLeaderboard};
    table["makeGetPlayerLeaderboardHead"] = {Access::Read, GetLeaderboardHead};
    table["makeAddUserDimondVirtualCurrency"] = {Access::Write, AddUserDiamond};
    table["makeGetUserAccountInfo"] = {Access::Read, GetUserAccountInfo};
}

}  // namespace gg::server
