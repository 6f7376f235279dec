#pragma once
// The time source of the frame loop and of the wall-clock time the game reads (report stamps, queue ages). The
// real clock reads the system's clocks; tests inject a fake one and step frames without sleeping.

#include <cstdint>
#include <functional>

namespace quennor::engine {

class Clock {
public:
    virtual ~Clock() = default;
    [[nodiscard]] virtual std::int64_t now_usec() const = 0;
    // Seconds since 1970 (UTC), with fractions.
    [[nodiscard]] virtual double unix_time() const = 0;
    // Lets up to usec pass. The system clock blocks in block(usec), which may come back early (an event
    // arrived); a fake clock moves on by usec at once and blocks nothing.
    virtual void wait_usec(std::int64_t usec, const std::function<void(std::int64_t)>& block) = 0;
    // The processor time the program has used (all its threads), for what a frame costs.
    [[nodiscard]] virtual std::int64_t cpu_usec() const = 0;
};

class SystemClock final : public Clock {
public:
    [[nodiscard]] std::int64_t now_usec() const override;
    [[nodiscard]] double unix_time() const override;
    void wait_usec(std::int64_t usec, const std::function<void(std::int64_t)>& block) override;
    [[nodiscard]] std::int64_t cpu_usec() const override;
};

// A clock that moves only when told to. Its wall clock starts at UNIX_START and moves with it; its processor time
// moves only by advance_cpu_usec (frames cost nothing unless a test says so).
class FakeClock final : public Clock {
public:
    // 2026-01-01T00:00:00Z.
    static constexpr double UNIX_START = 1'767'225'600.0;

    [[nodiscard]] std::int64_t now_usec() const override { return _now_usec; }
    [[nodiscard]] double unix_time() const override { return UNIX_START + static_cast<double>(_now_usec) / 1e6; }
    void wait_usec(std::int64_t usec, const std::function<void(std::int64_t)>& /*block*/) override {
        _now_usec += usec > 0 ? usec : 0;
    }
    void advance_usec(std::int64_t usec) { _now_usec += usec; }
    void advance_seconds(double seconds) { _now_usec += static_cast<std::int64_t>(seconds * 1'000'000.0); }
    [[nodiscard]] std::int64_t cpu_usec() const override { return _cpu_usec; }
    void advance_cpu_usec(std::int64_t usec) { _cpu_usec += usec; }

private:
    std::int64_t _now_usec = 0;
    std::int64_t _cpu_usec = 0;
};

}  // namespace quennor::engine
