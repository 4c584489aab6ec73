#pragma once

#include "base/Config.h"

#include <array>
#include <chrono>
#include <map>
#include <mutex>
#include <string>

namespace gg::server {

// A token bucket per key (an address, a player): `burst` requests at once, then `perSecond`
// on average. Keys that have been quiet long enough to be full again are forgotten, so the
// memory follows the number of busy keys. Thread-safe.
class RateLimiter {
public:
    explicit RateLimiter(RateLimit limit) : limit_(limit) {}

    // True when the key may make one more request now (always, when the limit is off).
    bool Allow(const std::string& key);

private:
    struct Bucket {
        double tokens = 0;
        std::chrono::steady_clock::time_point at;
    };
    struct Shard {
        std::mutex mutex;
        std::map<std::string, Bucket> buckets;
    };

    RateLimit limit_;
    std::array<Shard, 32> shards_;
};

}  // namespace gg::server
