/*
 * Refills a key's token bucket from the time since its last call and takes one token if there is
 * one; the key's hash picks the shard, so calls for keys in different shards do not wait for each
 * other.
 */
#include "RateLimiter.h"

#include <algorithm>
#include <functional>

namespace gg::server {

bool RateLimiter::Allow(const std::string& key) {
    if (limit_.perSecond <= 0) return true;
    const auto now = std::chrono::steady_clock::now();
    Shard& shard = shards_[std::hash<std::string>{}(key) % shards_.size()];
    std::lock_guard lock(shard.mutex);
    if (shard.buckets.size() > 4096) {
        // Forget the buckets that have filled up again: they behave like new ones.
        const double refill = limit_.burst / limit_.perSecond;
        for (auto it = shard.buckets.begin(); it != shard.buckets.end();) {
            const double idle = std::chrono::duration<double>(now - it->second.at).count();
            it = idle >= refill ? shard.buckets.erase(it) : std::next(it);
        }
    }
    auto [it, created] = shard.buckets.try_emplace(key, Bucket{limit_.burst, now});
    Bucket& bucket = it->second;
    if (!created) {
        const double elapsed = std::chrono::duration<double>(now - bucket.at).count();
        // With a burst of 10 and 2 per second, 0.5 tokens left 3 seconds ago are now 6.5; a long
        // pause still stops at 10.
        bucket.tokens = std::min(limit_.burst, bucket.tokens + elapsed * limit_.perSecond);
        bucket.at = now;
    }
    if (bucket.tokens < 1) return false;
    bucket.tokens -= 1;
    return true;
}

}  // namespace gg::server
