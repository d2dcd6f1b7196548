#pragma once
// Side-by-side timing of the project's code, the physical limit and a peer
// library, after a benchmark's own loop: the contenders take turns, a batch
// each per round, and each keeps its best round. Taking turns puts them
// under the same load (the machine is shared), and the best round is the
// one least disturbed by it, so the ratios hold better than separate runs.
// With CUBBIT_BENCH_CHECK set (the sanitizer build's run of the whole
// program, which looks for faults, not times), each contender runs once.

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <vector>

namespace benchpeers {

// Whether the program runs to find faults only (CUBBIT_BENCH_CHECK set).
inline bool CheckRunOnly()
{
    static const bool check = std::getenv("CUBBIT_BENCH_CHECK") != nullptr;
    return check;
}

// The length of a benchmark's fixed run: `iterations`, or a short pass of
// at most 20 in the run that looks for faults only, which runs every
// benchmark once under the sanitizers (the fixed runs' lengths are for
// timing and for counting the same frames in every build).
inline int64_t FixedRun(int64_t iterations)
{
    return CheckRunOnly() ? std::min<int64_t>(iterations, 20) : iterations;
}

// The mean time of one call, in microseconds, for each contender.
inline std::vector<double> BestRoundMicros(const std::vector<std::function<void()>>& contenders, int rounds = 15,
                                           int batch = 20)
{
    if (CheckRunOnly()) {
        rounds = 1;
        batch = 1;
    }
    std::vector<double> best(contenders.size(), 0.0);
    for (int round = 0; round < rounds; ++round) {
        for (size_t i = 0; i < contenders.size(); ++i) {
            const auto start = std::chrono::steady_clock::now();
            for (int b = 0; b < batch; ++b)
                contenders[i]();
            const double micros =
                std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count() / batch;
            best[i] = round == 0 ? micros : std::min(best[i], micros);
        }
    }
    return best;
}

} // namespace benchpeers
