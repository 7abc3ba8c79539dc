// Same-run comparisons: each iteration times the program's work and a baseline in turn,
// so that a noisy, shared machine slows both alike, and the benchmark's counter is the
// ratio of the two. The reported time is the program's.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace bench {

// Adds min and median of the counters across repetitions (mean is there already).
inline benchmark::internal::Benchmark* Repeated(benchmark::internal::Benchmark* b) {
    return b->UseManualTime()->Repetitions(7)->ReportAggregatesOnly(true)->ComputeStatistics(
        "min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); });
}

// The plain baseline of work that writes as many bytes: a memcpy between two buffers of
// its own, kept from being optimised away.
class MemcpyBaseline {
  public:
    explicit MemcpyBaseline(std::size_t bytes, std::uint8_t fill = 0x5A)
        : from_(bytes, fill), to_(bytes, 0) {}
    void operator()() {
        std::memcpy(to_.data(), from_.data(), from_.size());
        benchmark::DoNotOptimize(to_.data());
        benchmark::ClobberMemory();
    }

  private:
    std::vector<std::uint8_t> from_, to_;
};

// Runs ours and then base each iteration. counter is base's time over ours when
// ours_faster_is_higher (a speed-up: 1.5 means ours takes two thirds of base's time),
// else ours over base (a cost: 2 means ours takes twice base's time).
template <typename Ours, typename Base>
void Versus(benchmark::State& state, const std::string& counter, bool speedup, Ours ours,
            Base base) {
    using Clock = std::chrono::steady_clock;
    double ours_total = 0, base_total = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        ours();
        auto t1 = Clock::now();
        base();
        auto t2 = Clock::now();
        double a = std::chrono::duration<double>(t1 - t0).count();
        double b = std::chrono::duration<double>(t2 - t1).count();
        state.SetIterationTime(a);
        ours_total += a;
        base_total += b;
    }
    state.counters[counter] = speedup ? base_total / ours_total : ours_total / base_total;
}

}  // namespace bench
