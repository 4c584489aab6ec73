/*
 * Keeps parsed player states beside the exact text they were parsed from, in a list that belongs
 * to the calling thread, so no lock is needed. A lookup compares the player first and then the
 * whole text; a mismatch leads to a fresh parse. A counter, stamped on an entry at each use,
 * stands in for time when a full list has to give up a slot.
 */
#include "StateReadings.h"

#include <cstdint>
#include <vector>

namespace gg::server {

using nlohmann::json;

namespace {

constexpr size_t kPlayersKept = 32;

struct Reading {
    std::string playerId;
    std::string text;
    json state;
    uint64_t used = 0;
};

struct Readings {
    std::vector<Reading> entries;
    uint64_t clock = 0;

    Reading* Find(const std::string& playerId) {
        for (auto& entry : entries) {
            if (entry.playerId == playerId) return &entry;
        }
        return nullptr;
    }

    void Drop(Reading* entry) {
        // The last entry fills the gap, so the order is not kept; the test avoids moving an entry
        // onto itself.
        if (entry != &entries.back()) *entry = std::move(entries.back());
        entries.pop_back();
    }
};

thread_local Readings t_readings;

}  // namespace

json StateReadings::Take(const std::string& playerId, const std::string& text) {
    if (Reading* entry = t_readings.Find(playerId)) {
        if (entry->text == text) {
            json state = std::move(entry->state);
            t_readings.Drop(entry);
            return state;
        }
        t_readings.Drop(entry);
    }
    return json::parse(text);
}

json StateReadings::Copy(const std::string& playerId, const std::string& text) {
    return Lend(playerId, text);
}

json& StateReadings::Lend(const std::string& playerId, const std::string& text) {
    Reading* entry = t_readings.Find(playerId);
    if (entry == nullptr || entry->text != text) {
        // The parse runs before Keep is entered, so text that does not parse throws and leaves the
        // old entry untouched.
        Keep(playerId, text, json::parse(text));
        entry = t_readings.Find(playerId);
    }
    entry->used = ++t_readings.clock;
    return entry->state;
}

void StateReadings::Forget(const std::string& playerId) {
    if (Reading* entry = t_readings.Find(playerId)) t_readings.Drop(entry);
}

void StateReadings::Keep(const std::string& playerId, std::string text, json state) {
    Reading* entry = t_readings.Find(playerId);
    if (entry == nullptr) {
        auto& entries = t_readings.entries;
        if (entries.size() < kPlayersKept) {
            entries.emplace_back();
            entry = &entries.back();
        } else {
            entry = &entries.front();
            // With 32 entries kept, a 33rd player takes the slot with the smallest `used`.
            for (auto& e : entries) {
                if (e.used < entry->used) entry = &e;
            }
        }
        entry->playerId = playerId;
    }
    entry->text = std::move(text);
    entry->state = std::move(state);
    entry->used = ++t_readings.clock;
}

}  // namespace gg::server
