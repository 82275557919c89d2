// qm7350-sim as a separate program: its command line, and the link over the serial backend
// on its pseudo-terminal.
#include "FakeEnvironment.h"
#include "NXLInterface.h"
#include "SerialDriver.h"
#include "ServerOptions.h"

#include <gtest/gtest.h>

#include <csignal>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

extern char** environ;

namespace qm::sim {
namespace {

constexpr int kGenerousMs = 5000;

// qm7350-sim started with its standard output on a pipe.
class SimProcess {
public:
    explicit SimProcess(std::vector<std::string> args) {
        int pipeFds[2];
        if (::pipe(pipeFds) != 0) {
            return;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
        args.insert(args.begin(), QM7350_SIM_PATH);
        std::vector<char*> argv;
        for (std::string& arg : args) {
            argv.push_back(arg.data());
        }
        argv.push_back(nullptr);
        if (posix_spawn(&pid_, QM7350_SIM_PATH, &actions, nullptr, argv.data(), environ) != 0) {
            pid_ = -1;
        }
        posix_spawn_file_actions_destroy(&actions);
        ::close(pipeFds[1]);
        output_ = pipeFds[0];
    }

    ~SimProcess() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        if (output_ >= 0) {
            ::close(output_);
        }
    }

    // The first line of its output, without the line end; empty on time-out or end.
    std::string firstLine() {
        std::string line;
        char c = 0;
        pollfd readable{output_, POLLIN, 0};
        while (::poll(&readable, 1, kGenerousMs) == 1 && ::read(output_, &c, 1) == 1 && c != '\n') {
            line += c;
        }
        return line;
    }

    // Sends SIGTERM and returns the exit status (-1 when it did not exit normally).
    int terminate() {
        ::kill(pid_, SIGTERM);
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    pid_t pid_ = -1;
    int output_ = -1;
};

TEST(SimServer, linkOverTheSerialBackendTalksToTheServedDevice) {
    SimProcess server({"--identity", "QM7350 FW 9.99 SN 123456", "--time-scale", "1"});
    const std::string path = server.firstLine();
    ASSERT_EQ(path.rfind("/dev/", 0), 0u) << path;

    SerialDriver driver(path);
    test::FakeEnvironment environment;
    NXLInterface link(driver, environment);
    ASSERT_TRUE(link.Open());
    EXPECT_STREQ(link.GetIdentity(), "QM7350 FW 9.99 SN 123456");
    link.StartSession();
    link.SendCommand("14 -50 60");
    ASSERT_TRUE(link.hLimits.Wait(kGenerousMs));
    EXPECT_FLOAT_EQ(link.GetMinLimit(), -50.0f);
    EXPECT_FLOAT_EQ(link.GetMaxLimit(), 60.0f);
    link.Close();

    EXPECT_EQ(server.terminate(), 0);
}

TEST(SimServer, commandLineOptions) {
    ServerOptions options;
    std::string error;
    ASSERT_TRUE(parseServerOptions({"--identity", "X 1", "--time-scale", "2.5", "--master",
                                    "--local", "--latency", "150", "--noise"},
                                   &options, &error))
        << error;
    EXPECT_EQ(options.device.identity, "X 1");
    EXPECT_DOUBLE_EQ(options.timeScale, 2.5);
    EXPECT_TRUE(options.device.masterMode);
    EXPECT_TRUE(options.device.localControl);
    EXPECT_EQ(options.device.latency, 150);
    EXPECT_TRUE(options.device.noise);

    const std::vector<std::vector<std::string>> refused = {
        {"--time-scale", "0.05"}, {"--time-scale", "fast"},
        {"--latency", "-1"},      {"--latency"},
        {"--identity", "A;B"},    {"--bogus"}};
    for (const auto& args : refused) {
        ServerOptions ignored;
        error.clear();
        EXPECT_FALSE(parseServerOptions(args, &ignored, &error)) << args[0];
        EXPECT_FALSE(error.empty()) << args[0];
    }
}

} // namespace
} // namespace qm::sim
