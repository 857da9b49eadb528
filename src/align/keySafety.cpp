/*
 * Implements the stop token and the key timer. The token's request, check and wait share one mutex
 * and condition variable, so a waiting run wakes as soon as Stop is requested. The key timer
 * records each closed key-up period and bisects over the sliding window to find how long to stay
 * dekeyed before the duty cycle allows another key-up.
 */
#include "align/keySafety.h"

#include <algorithm>

namespace align {

void stopToken::request() {
    {
        std::lock_guard lock(mutex_);
        // The hook runs only on the first request; later requests just set the flag again.
        if (!requested_ && interrupt_)
            interrupt_();
        requested_ = true;
    }
    changed_.notify_all();
}

stopToken::interruptScope stopToken::interruptOnStop(std::function<void()> interrupt) const {
    std::lock_guard lock(mutex_);
    if (requested_)
        throw alignStopped();
    interrupt_ = std::move(interrupt);
    return interruptScope(*this);
}

stopToken::interruptScope::~interruptScope() {
    std::lock_guard lock(token_.mutex_);
    token_.interrupt_ = nullptr;
}

bool stopToken::requested() const {
    std::lock_guard lock(mutex_);
    return requested_;
}

void stopToken::check() const {
    if (requested())
        throw alignStopped();
}

void stopToken::wait(std::chrono::milliseconds duration) const {
    std::unique_lock lock(mutex_);
    // wait_for returns true only when the predicate held, that is, when a stop arrived before the
    // duration ran out.
    if (changed_.wait_for(lock, duration, [this] { return requested_; }))
        throw alignStopped();
}

keyBudget keyBudgetFor(int radioType) {
    using std::chrono::milliseconds;
    // A portable runs cool at its few watts; a mobile's final stage at tens
    // of watts into a load wants rests.
    if (radioType == 1)
        return {milliseconds{60000}, 0.8, milliseconds{300000}, 6.0};
    return {milliseconds{30000}, 0.5, milliseconds{300000}, 50.0};
}

void keyTimer::keyedAt(clock::time_point t) {
    keyed_ = true;
    keyedSince_ = t;
}

void keyTimer::dekeyedAt(clock::time_point t) {
    // A dekey without a matching key-up records no period.
    if (!keyed_)
        return;
    keyed_ = false;
    periods_.push_back({keyedSince_, t});
}

bool keyTimer::continuousSpent(clock::time_point now) const {
    return keyed_ && now - keyedSince_ >= budget_.maxContinuous;
}

std::chrono::milliseconds keyTimer::keyedWithin(clock::time_point from, clock::time_point to) const {
    clock::duration total{};
    for (const period& p : periods_) {
        const auto start = std::max(p.start, from);
        const auto end = std::min(p.end, to);
        if (end > start)
            total += end - start;
    }
    return std::chrono::duration_cast<std::chrono::milliseconds>(total);
}

std::chrono::milliseconds keyTimer::restBeforeKeyUp(clock::time_point now) const {
    // With the mobile budget, 300000 ms times 0.5 allows 150000 ms keyed in any window.
    const auto allowed =
        std::chrono::milliseconds{static_cast<long long>(budget_.window.count() * budget_.dutyCycle)};
    auto keyedAt = [&](clock::duration after) {
        return keyedWithin(now + after - budget_.window, now + after);
    };
    if (keyedAt({}) < allowed)
        return {};
    // Dekeyed, the keyed share of the sliding window only falls: find the
    // first moment it is below the allowance.
    clock::duration low{};
    clock::duration high = budget_.window;
    // high starts a full window ahead, where no recorded period lies, and only moves to points
    // below the allowance, so the 10 ms precision rounds the rest up rather than down.
    while (high - low > std::chrono::milliseconds{10}) {
        const auto middle = low + (high - low) / 2;
        if (keyedAt(middle) < allowed)
            high = middle;
        else
            low = middle;
    }
    return std::chrono::duration_cast<std::chrono::milliseconds>(high);
}

} // namespace align
