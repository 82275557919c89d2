// SPDX-License-Identifier: GPL-3.0-or-later
// qm7350ctl as a script calls it, wall time per run with the process start included:
//   - `qm7350ctl --simulate status` (goal: at most 150 ms);
//   - `qm7350ctl --port PTY program get 0` against qm7350-sim answering 5 ms late (goal: at
//     most 0.3 s), and `status` there, the session's start alone.
// Prints the median, the fastest and the slowest of RUNS runs (default 20; --short: 3). A run
// that fails fails the benchmark.
//   qm7350_bench_ctl [--short | RUNS]
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// Starts `argv` with standard output and error on /dev/null (or kept, for the simulator).
pid_t Spawn(std::vector<std::string> argv, bool quiet) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (quiet) {
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    }
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    std::vector<char*> args;
    for (std::string& arg : argv)
        args.push_back(arg.data());
    args.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ) != 0)
        pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// Milliseconds from the start to the end of one run; negative when it failed.
double TimedRun(const std::vector<std::string>& argv) {
    const auto start = Clock::now();
    const pid_t pid = Spawn(argv, true);
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0)
        return -1.0;
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

bool Report(const char* what, const std::vector<std::string>& argv, int runs, double goalMs) {
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i) {
        const double run = TimedRun(argv);
        if (run < 0) {
            std::printf("%-48s FAILED (run %d)\n", what, i + 1);
            return false;
        }
        ms.push_back(run);
    }
    std::sort(ms.begin(), ms.end());
    std::printf("%-48s median %7.1f ms  fastest %7.1f  slowest %7.1f  (%d runs", what,
                ms[ms.size() / 2], ms.front(), ms.back(), runs);
    if (goalMs > 0)
        std::printf(", goal <= %.0f ms", goalMs);
    std::printf(")\n");
    return true;
}

} // namespace

int main(int argc, char** argv) {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    int runs = 20;
    if (argc > 1)
        runs = std::strcmp(argv[1], "--short") == 0 ? 3 : std::max(1, std::atoi(argv[1]));
    const std::string ctl = QM7350CTL_PATH;
    bool ok = Report("qm7350ctl --simulate status", {ctl, "--simulate", "status"}, runs, 150);

    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("qm7350-bench-ctl-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    const std::string link = (folder / "thermostat").string();
    const pid_t sim = Spawn({QM7350_SIM_PATH, "--latency", "5", "--link", link}, true);
    for (int i = 0; i < 500 && !std::filesystem::is_symlink(link); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // The session's start alone, so the program read's own share shows.
    ok &= Report("qm7350ctl status (qm7350-sim, 5 ms late)", {ctl, "--port", link, "status"}, runs,
                 0);
    ok &= Report("qm7350ctl program get 0 (qm7350-sim, 5 ms late)",
                 {ctl, "--port", link, "program", "get", "0"}, runs, 300);
    kill(sim, SIGTERM);
    waitpid(sim, nullptr, 0);
    std::filesystem::remove_all(folder);
    return ok ? 0 : 1;
}
