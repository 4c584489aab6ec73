#pragma once

#include <nlohmann/json.hpp>

#include <string>

namespace gg::server {

// Recent readings of players' states, kept by each thread for its own use: a state text that
// comes back unchanged (a player's calls arrive on one keep-alive connection, so on one loop
// thread, and each call reads the text the one before stored) is taken from here instead of
// being parsed again. An entry serves only exactly the text it was made from, so it is never
// stale; a few dozen players a thread are kept, the least recently used go first.
class StateReadings {
public:
    // The reading of `text`, moved out of this thread's entry of the player when that entry
    // is of exactly this text, else parsed (json::exception when it does not read).
    static nlohmann::json Take(const std::string& playerId, const std::string& text);
    // A copy of the reading of `text`; the entry stays (made from a parse when missing).
    static nlohmann::json Copy(const std::string& playerId, const std::string& text);
    // The kept reading of `text` itself, lent for a look that leaves it as it is (valid until
    // this thread's next call here; made from a parse when missing).
    static nlohmann::json& Lend(const std::string& playerId, const std::string& text);
    // Drops the player's entry (a lent reading that may have been changed).
    static void Forget(const std::string& playerId);
    // Keeps `state` as the reading of `text` (the caller guarantees that `text` is
    // `state.dump()`).
    static void Keep(const std::string& playerId, std::string text, nlohmann::json state);
};

}  // namespace gg::server
