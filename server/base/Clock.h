#pragma once

#include <atomic>
#include <cstdint>

namespace gg::server {

// Wall-clock seconds since the Unix epoch. The server reads time only through this, so
// tests can move it forward (stamina, cooldowns, session expiry).
class Clock {
public:
    virtual ~Clock() = default;
    virtual int64_t Now() const = 0;
};

class SystemClock : public Clock {
public:
    int64_t Now() const override;
};

// A clock that stands still until told to move.
class ManualClock : public Clock {
public:
    explicit ManualClock(int64_t start) : now_(start) {}
    int64_t Now() const override { return now_.load(); }
    void Advance(int64_t seconds) { now_ += seconds; }
    void Set(int64_t seconds) { now_ = seconds; }

private:
    std::atomic<int64_t> now_;
};

}  // namespace gg::server
