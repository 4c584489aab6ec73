/*
 * Plain records, each with a VisitFields overload that hands a visitor every field with its key.
 * These overloads alone tie a member to its JSON name, so a new member is not carried until it
 * gets a line there. Nested records are passed whole, and going into them is the visitor's work.
 */
#pragma once
// The records the hub reads from the backend. Field names are the JSON keys.
#include <string>
#include <vector>

#include "model/level/LevelFields.h"
#include "model/level/LevelRecords.h"

namespace gg {

// The avatar card. Enumerations travel as their numbers.
struct HeadPhoto {
    std::string externalPath;  // set: a special character picture
    int chessType = 2;         // Car
    int chessAttribute = 0;    // None
    int star = 1;
};

// One flat record for all kinds of reward. The three nested records are held by value, so every
// reward carries them whatever its type.
struct RewardData {
    std::string type;  // "Chess", "Coin", "Diamond", "BattleFormat", "Skill"; empty: none
    // Defaults to 0, unlike HeadPhoto, where an unset kind is 2.
    int chessType = 0;
    int star = 0;
    int amount = 0;
    std::string itemId;
    bool received = false;
    int itemLevel = 0;
    ChessData chessData;
    FormationData battleFormatData;
    SkillData skillData;
    std::string ImageString;
};

// Titles and descriptions come in a TW and an EN form side by side. The times are kept as text and
// not parsed here.
struct JsonBodyData {
    std::string titleTW, titleEN, descriptionTW, descriptionEN, startTime, endTime;
    RewardData reward;
    bool isReceived = false;
    bool isReaded = false;
    std::string imgString;
};

struct TitleNewsData {
    std::string Timestamp;
    std::string NewsId;
    std::string Title;
    JsonBodyData Body;
};

struct TitleNews {
    std::vector<TitleNewsData> News;
};

struct PlayerData {
    std::string name;
    // Text here, while VirtualCurrency holds its amounts as integers, so moving a value between
    // the two needs a conversion. The same goes for diamond.
    std::string coin;
    std::string diamond;
    int diamondLottery = 0;
    int coinLottery = 0;
    HeadPhoto headPhoto;
    int coinTime = 0;  // seconds until the free coins can be taken again; 0 = now
    TitleNews titleNews;
};

// Keeps diamond apart from playerDiamond and coin apart from playerCoin, each under its own key.
struct VirtualCurrency {
    int diamond = 0;
    int playerDiamond = 0;
    int coin = 0;
    int coinTime = 0;
    int playerCoin = 0;
};

// The visitor is called as v(key, field) with a mutable reference, so one list can serve both
// reading and writing. A const record does not bind to it.
template <typename V>
void VisitFields(V& v, HeadPhoto& r) {
    v("externalPath", r.externalPath);
    v("chessType", r.chessType);
    v("chessAttribute", r.chessAttribute);
    v("star", r.star);
}

template <typename V>
void VisitFields(V& v, RewardData& r) {
    v("type", r.type);
    v("chessType", r.chessType);
    v("star", r.star);
    v("amount", r.amount);
    v("itemId", r.itemId);
    v("received", r.received);
    v("itemLevel", r.itemLevel);
    v("chessData", r.chessData);
    v("battleFormatData", r.battleFormatData);
    v("skillData", r.skillData);
    v("ImageString", r.ImageString);
}

template <typename V>
void VisitFields(V& v, JsonBodyData& r) {
    v("titleTW", r.titleTW);
    v("titleEN", r.titleEN);
    v("descriptionTW", r.descriptionTW);
    v("descriptionEN", r.descriptionEN);
    v("startTime", r.startTime);
    v("endTime", r.endTime);
    v("reward", r.reward);
    v("isReceived", r.isReceived);
    // The key must match the backend's spelling letter for letter, so it cannot be changed on this
    // side alone.
    v("isReaded", r.isReaded);
    v("imgString", r.imgString);
}

// These keys start with a capital while those of the body do not, and JSON keys are case
// sensitive.
template <typename V>
void VisitFields(V& v, TitleNewsData& r) {
    v("Timestamp", r.Timestamp);
    v("NewsId", r.NewsId);
    v("Title", r.Title);
    v("Body", r.Body);
}

// The list sits in an object under "News", not in a bare array, which is why it has a record of
// its own.
template <typename V>
void VisitFields(V& v, TitleNews& r) {
    v("News", r.News);
}

template <typename V>
void VisitFields(V& v, PlayerData& r) {
    v("name", r.name);
    v("coin", r.coin);
    v("diamond", r.diamond);
    v("diamondLottery", r.diamondLottery);
    v("coinLottery", r.coinLottery);
    v("headPhoto", r.headPhoto);
    v("coinTime", r.coinTime);
    v("titleNews", r.titleNews);
}

template <typename V>
void VisitFields(V& v, VirtualCurrency& r) {
    v("diamond", r.diamond);
    v("playerDiamond", r.playerDiamond);
    v("coin", r.coin);
    v("coinTime", r.coinTime);
    v("playerCoin", r.playerCoin);
}

}  // namespace gg
