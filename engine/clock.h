#pragma once
// The time source of the frame loop. The real clock reads the monotonic system clock; tests inject a fake
// one and step frames without sleeping.

#include <cstdint>
#include <functional>

namespace quennor::engine {

class Clock {
public:
    virtual ~Clock() = default;
    [[nodiscard]] virtual std::int64_t now_usec() const = 0;
    // Lets up to usec pass. The system clock blocks in block(usec), which may come back early (an event
    // arrived); a fake clock moves on by usec at once and blocks nothing.
    virtual void wait_usec(std::int64_t usec, const std::function<void(std::int64_t)>& block) = 0;
};

class SystemClock final : public Clock {
public:
    [[nodiscard]] std::int64_t now_usec() const override;
    void wait_usec(std::int64_t usec, const std::function<void(std::int64_t)>& block) override;
};

// A clock that moves only when told to.
class FakeClock final : public Clock {
public:
    [[nodiscard]] std::int64_t now_usec() const override { return _now_usec; }
    void wait_usec(std::int64_t usec, const std::function<void(std::int64_t)>& /*block*/) override {
        _now_usec += usec > 0 ? usec : 0;
    }
    void advance_usec(std::int64_t usec) { _now_usec += usec; }
    void advance_seconds(double seconds) { _now_usec += static_cast<std::int64_t>(seconds * 1'000'000.0); }

private:
    std::int64_t _now_usec = 0;
};

}  // namespace quennor::engine
