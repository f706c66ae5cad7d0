#pragma once
// Paired timing for the benchmarks: the library's path and the bare engine call are
// timed in the same iterations (alternating which goes first) and reported with
// their ratio against a target; plus a default stream that is cleared between runs.
#include <benchmark/benchmark.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "krv/history.h"
#include "krv/modeler.h"

namespace gvxkrv_bench {

// Seconds taken by f().
template <class F>
double timed(F&& f) {
    auto const start = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Counter names of the two sides.
struct side_names {
    char const* first = "library_ms";
    char const* second = "bare_ms";
};

// Runs the benchmark loop. `library` and `bare` each do one round (setting up what
// they need untimed) and answer the seconds of the part being compared. Reports
// library_ms, bare_ms and ratio (library / bare) per iteration; the benchmark's own
// time is the library's (register with UseManualTime()). A target of 0 reports
// without one.
template <class Library, class Bare>
void compare(benchmark::State& state, Library&& library, Bare&& bare, double target, side_names names = {}) {
    double library_s = 0, bare_s = 0;
    bool library_first = true;
    for (auto _ : state) {
        double l = 0, b = 0;
        if (library_first) {
            l = library();
            b = bare();
        } else {
            b = bare();
            l = library();
        }
        library_first = !library_first;
        library_s += l;
        bare_s += b;
        state.SetIterationTime(l);
    }
    double const n = static_cast<double>(state.iterations());
    double const ratio = bare_s > 0 ? library_s / bare_s : 0.0;
    state.counters[names.first] = library_s * 1e3 / n;
    state.counters[names.second] = bare_s * 1e3 / n;
    state.counters["ratio"] = ratio;
    if (target > 0) {
        state.counters["target"] = target;
        state.SetLabel(ratio <= target ? "within target" : "OVER TARGET");
    }
}

// Settles the heap: the allocator merges the blocks freed so far on the next large
// request, which must not be charged to whatever round comes next.
inline void settle_heap() {
    void* settle = std::malloc(64 * 1024);
    benchmark::DoNotOptimize(settle);
    std::free(settle);
}

// Runs `batch` in a child process that starts from this process's memory as it is, and
// answers the doubles it reports (empty when the child could not run or failed). A
// batch of one input size then never runs on a heap that rounds of another size have
// spread out, while batches of the sizes can still take turns within one run.
template <class Batch>
std::vector<double> in_child(Batch&& batch) {
    int fds[2];
    if (pipe(fds) != 0) return {};
    pid_t const pid = fork();
    if (pid < 0) {
        close(fds[0]);
        close(fds[1]);
        return {};
    }
    if (pid == 0) {
        close(fds[0]);
        // The child never returns into the caller's loop, not even by an exception.
        std::vector<double> out;
        try {
            out = batch();
        } catch (...) {
            _exit(1);
        }
        auto const* bytes = reinterpret_cast<char const*>(out.data());
        std::size_t left = out.size() * sizeof(double);
        while (left > 0) {
            ssize_t const n = write(fds[1], bytes, left);
            if (n <= 0) _exit(1);
            bytes += n;
            left -= static_cast<std::size_t>(n);
        }
        _exit(0);
    }
    close(fds[1]);
    std::vector<char> got;
    char buffer[4096];
    for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;) got.insert(got.end(), buffer, buffer + n);
    close(fds[0]);
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return {};
    std::vector<double> out(got.size() / sizeof(double));
    std::copy_n(got.data(), out.size() * sizeof(double), reinterpret_cast<char*>(out.data()));
    return out;
}

// Starts the kernel and makes a history stream the default for the benchmark's
// entities; clear() deletes them (untimed, between rounds).
class kernel_stream {
public:
    kernel_stream() {
        static_cast<void>(ZKI_MODELER::start());
        static_cast<void>(ZKI_HISTORY::create(stream_));
        static_cast<void>(ZKI_HISTORY::set_default(stream_));
    }
    ~kernel_stream() {
        static_cast<void>(ZKI_HISTORY::set_default(nullptr));
        static_cast<void>(ZKI_HISTORY::clear(stream_, true));
    }
    // Clears the stream and settles the heap.
    void clear() {
        static_cast<void>(ZKI_HISTORY::clear(stream_, false));
        settle_heap();
    }

private:
    HISTORY_STREAM* stream_ = nullptr;
};

}  // namespace gvxkrv_bench
