#pragma once
// Timing ours against a yardstick in one run: the two take turns inside each benchmark iteration,
// so that a noisy machine slows both alike, and the benchmark reports our time with the ratio.

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <utility>

namespace gild::bench {

// Seconds one call of `work` takes.
template <class Work>
double seconds(Work&& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Runs ours and each yardstick once per iteration; the iteration's time is ours (manual time), and
// the counter x_<name> gives ours over that yardstick's total.
template <class Ours, class... Others>
void compare(benchmark::State& state, Ours&& ours, const std::pair<const char*, Others>&... others) {
    double ourTotal = 0;
    double totals[sizeof...(Others) + 1] = {};
    for (auto _ : state) {
        const double t = seconds(ours);
        state.SetIterationTime(t);
        ourTotal += t;
        std::size_t i = 0;
        ((totals[i++] += seconds(others.second)), ...);
    }
    std::size_t i = 0;
    ((state.counters[std::string("x_") + others.first] = totals[i] > 0 ? ourTotal / totals[i] : 0, ++i), ...);
}

}  // namespace gild::bench
