// What keeps a run safe for the radio and the test set: a stop that any
// thread may ask for and that the run sees between steps, during every wait
// and inside a blocking instrument query (through an interrupt hook), and
// the key-up budget per radio type (the longest continuous key-up and the
// duty cycle over a window), enforced by resting dekeyed.
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <vector>

namespace align {

class alignStopped : public std::runtime_error {
public:
    alignStopped() : std::runtime_error("stopped by the user") {}
};

class stopToken {
public:
    // While it lives, a stop request also calls the hook it was made with,
    // once, on the stopping thread and under the token's lock: the hook cuts
    // a blocking call short (it must be quick and must not use the token).
    // Its end waits for a hook still running, so what the hook touches may
    // go away after it.
    class interruptScope {
    public:
        ~interruptScope();
        interruptScope(const interruptScope&) = delete;
        interruptScope& operator=(const interruptScope&) = delete;

    private:
        friend class stopToken;
        explicit interruptScope(const stopToken& token) : token_(token) {}
        const stopToken& token_;
    };

    // Sends a stop; calls the hook of a live interruptScope.
    void request();
    bool requested() const;
    // Throws alignStopped once a stop was asked for.
    void check() const;
    // Waits `duration`, or throws alignStopped as soon as a stop is asked for.
    void wait(std::chrono::milliseconds duration) const;
    // Arms `interrupt` for the scope's life (one scope at a time). Throws
    // alignStopped when a stop was asked for already.
    [[nodiscard]] interruptScope interruptOnStop(std::function<void()> interrupt) const;

private:
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    mutable std::function<void()> interrupt_;
    bool requested_ = false;
};

struct keyBudget {
    std::chrono::milliseconds maxContinuous{60000};
    double dutyCycle = 0.8; // keyed share of any `window`
    std::chrono::milliseconds window{300000};
    double ratedPowerW = 6.0; // what the radio may put out at most, for the test set's input check
};

// Portable (type 1) and mobile (type 2); other types take the mobile's.
keyBudget keyBudgetFor(int radioType);

// Keeps the record of key-ups and says how long to rest before the next one.
class keyTimer {
public:
    using clock = std::chrono::steady_clock;

    explicit keyTimer(const keyBudget& budget) : budget_(budget) {}

    void keyedAt(clock::time_point t);
    void dekeyedAt(clock::time_point t);
    bool keyed() const { return keyed_; }
    // True when the current key-up has lasted as long as the budget allows.
    bool continuousSpent(clock::time_point now) const;
    // The rest needed before a key-up so that the duty cycle holds.
    std::chrono::milliseconds restBeforeKeyUp(clock::time_point now) const;

private:
    std::chrono::milliseconds keyedWithin(clock::time_point from, clock::time_point to) const;

    keyBudget budget_;
    struct period {
        clock::time_point start;
        clock::time_point end;
    };
    std::vector<period> periods_;
    bool keyed_ = false;
    clock::time_point keyedSince_{};
};

} // namespace align
