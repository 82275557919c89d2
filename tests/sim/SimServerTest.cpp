// qm7350-sim as a separate program: its command line, and the link over the serial backend
// on its pseudo-terminal.
#include "FakeEnvironment.h"
#include "NXLInterface.h"
#include "SerialDriver.h"
#include "ServerOptions.h"
#include "SimTestUtil.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace qm::sim {
namespace {

constexpr int kGenerousMs = 5000;

// qm7350-sim started with its standard input and output on pipes.
class SimProcess {
public:
    explicit SimProcess(std::vector<std::string> args) {
        int pipeFds[2];
        int controlFds[2];
        if (::pipe(pipeFds) != 0 || ::pipe(controlFds) != 0) {
            return;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
        posix_spawn_file_actions_adddup2(&actions, controlFds[0], STDIN_FILENO);
        posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
        posix_spawn_file_actions_addclose(&actions, controlFds[1]);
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
        ::close(controlFds[0]);
        output_ = pipeFds[0];
        control_ = controlFds[1];
    }

    ~SimProcess() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        if (output_ >= 0) {
            ::close(output_);
        }
        if (control_ >= 0) {
            ::close(control_);
        }
    }

    // The next line of its output, without the line end; empty on time-out or end.
    std::string nextLine() {
        std::string line;
        char c = 0;
        pollfd readable{output_, POLLIN, 0};
        while (::poll(&readable, 1, kGenerousMs) == 1 && ::read(output_, &c, 1) == 1 && c != '\n') {
            line += c;
        }
        return line;
    }

    // A line on its control channel.
    void control(const std::string& line) {
        const std::string bytes = line + "\n";
        ASSERT_EQ(::write(control_, bytes.data(), bytes.size()),
                  static_cast<ssize_t>(bytes.size()));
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
    int control_ = -1;
};

// A client of the terminal that reads and writes it directly, raw, as the serial backend does.
class RawClient {
public:
    explicit RawClient(const std::string& path) : fd_(::open(path.c_str(), O_RDWR | O_NOCTTY)) {
        termios raw{};
        if (fd_ >= 0 && ::tcgetattr(fd_, &raw) == 0) {
            ::cfmakeraw(&raw);
            ::tcsetattr(fd_, TCSANOW, &raw);
        }
    }
    ~RawClient() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    bool isOpen() const { return fd_ >= 0; }

    bool write(const std::string& bytes) {
        std::size_t sent = 0;
        while (sent < bytes.size()) {
            const ssize_t n = ::write(fd_, bytes.data() + sent, bytes.size() - sent);
            if (n <= 0) {
                return false;
            }
            sent += static_cast<std::size_t>(n);
        }
        return true;
    }

    // Appends what arrives within the deadline; false when nothing did.
    bool readSome(std::string* into) {
        pollfd readable{fd_, POLLIN, 0};
        if (::poll(&readable, 1, kGenerousMs) != 1) {
            return false;
        }
        char buffer[65536];
        const ssize_t n = ::read(fd_, buffer, sizeof buffer);
        if (n <= 0) {
            return false;
        }
        into->append(buffer, static_cast<std::size_t>(n));
        return true;
    }

private:
    int fd_;
};

// Polls `done` until it holds or the generous deadline has passed; returns its last answer.
template <typename Done> bool eventually(Done done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kGenerousMs);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

std::size_t countOf(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos;
         at = text.find(part, at + part.size())) {
        ++count;
    }
    return count;
}

std::string linkTarget(const std::string& link) {
    std::error_code error;
    return std::filesystem::read_symlink(link, error).string();
}

// A fresh folder, removed with what it holds.
class TempFolder {
public:
    TempFolder() {
        char name[] = "/tmp/qm7350-sim-test-XXXXXX";
        path_ = ::mkdtemp(name) != nullptr ? name : "";
    }
    ~TempFolder() {
        std::error_code error;
        std::filesystem::remove_all(path_, error);
    }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

TEST(SimServer, linkOverTheSerialBackendTalksToTheServedDevice) {
    SimProcess server({"--identity", "QM7350 FW 9.99 SN 123456", "--time-scale", "1"});
    const std::string path = server.nextLine();
    ASSERT_EQ(path.rfind("/dev/", 0), 0u) << path;

    SerialDriver driver(path);
    qm::test::FakeEnvironment environment;
    NXLInterface link(driver, environment);
    ASSERT_TRUE(link.Open());
    EXPECT_EQ(link.GetIdentity(), "QM7350 FW 9.99 SN 123456");
    link.StartSession();
    link.SendCommand("14 -50 60");
    ASSERT_TRUE(link.hLimits.Wait(kGenerousMs));
    EXPECT_FLOAT_EQ(link.GetMinLimit(), -50.0f);
    EXPECT_FLOAT_EQ(link.GetMaxLimit(), 60.0f);
    link.Close();

    EXPECT_EQ(server.terminate(), 0);
}

// The device answers a thousand commands and streams telemetry ten times a real second while
// the client does not read: far more than the terminal and the device's queue hold.
TEST(SimServer, aClientThatFallsBehindGetsOnlyWholeFrames) {
    const std::string identity = "QM7350 " + std::string(400, 'X');
    SimProcess server({"--identity", identity, "--time-scale", "10"});
    RawClient client(server.nextLine());
    ASSERT_TRUE(client.isOpen());
    std::string commands = "\r02 1 10\r";
    for (int i = 0; i < 1000; ++i) {
        commands += "\r03\r";
    }
    ASSERT_TRUE(client.write(commands));
    std::this_thread::sleep_for(std::chrono::seconds(2)); // the stalled reader

    // The answer to a last command comes after everything queued before it; it is asked for
    // again while the device's queue is too full to take it.
    const std::string last = "<05 9 10 0.0 0 0 0;\r\n";
    std::string stream;
    while (stream.find(last) == std::string::npos) {
        ASSERT_TRUE(client.write("\r05 9 10\r"));
        ASSERT_TRUE(client.readSome(&stream)) << "the device went quiet";
    }
    stream.resize(stream.find(last) + last.size());

    EXPECT_EQ(
        test::firstBrokenLine(stream, "<03 " + identity + ";|<02 01 010;|" + last.substr(0, 19)),
        "");
    const std::size_t replies = countOf(stream, "<03 " + identity + ";");
    EXPECT_GT(replies, 0u);
    if (replies < 1000) {
        EXPECT_GE(countOf(stream, "<ERROR-80;"), 1u) << "the lost replies were reported";
    }
    EXPECT_EQ(server.terminate(), 0);
}

TEST(SimServer, aPulledPlugFailsThePortAndAFreshTerminalAppearsBehindTheLink) {
    TempFolder folder;
    const std::string link = folder.path() + "/thermostat";
    SimProcess server({"--link", link});
    const std::string first = server.nextLine();
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(linkTarget(link), first);

    SerialDriver driver(link);
    DriverHandle handle = 0;
    ASSERT_EQ(driver.OpenByDescription("THERMOSTAT QM7350", &handle), DRV_OK);
    server.control("pull 1");
    std::uint32_t rx = 0, tx = 0, events = 0;
    EXPECT_TRUE(eventually([&] { return driver.GetStatus(handle, &rx, &tx, &events) != DRV_OK; }))
        << "the port fails";
    driver.Close(handle);

    const std::string second = server.nextLine(); // printed once the fresh terminal is there
    ASSERT_FALSE(second.empty());
    EXPECT_EQ(linkTarget(link), second);
    ASSERT_EQ(driver.OpenByDescription("THERMOSTAT QM7350", &handle), DRV_OK);
    std::uint32_t written = 0;
    ASSERT_EQ(driver.Write(handle, "\r", 1, &written), DRV_OK);
    std::string answer;
    eventually([&] {
        char buffer[64];
        std::uint32_t got = 0;
        driver.Read(handle, buffer, sizeof buffer, &got);
        answer.append(buffer, got);
        return !answer.empty();
    });
    EXPECT_EQ(answer, ">");
    driver.Close(handle);

    EXPECT_EQ(server.terminate(), 0);
    struct stat info {};
    EXPECT_NE(::lstat(link.c_str(), &info), 0) << "the link is gone with the server";
}

TEST(SimServer, commandLineOptions) {
    ServerOptions options;
    std::string error;
    ASSERT_TRUE(parseServerOptions({"--identity", "X 1", "--time-scale", "2.5", "--master",
                                    "--local", "--latency", "150", "--noise", "--link", "/tmp/qm"},
                                   &options, &error))
        << error;
    EXPECT_EQ(options.linkPath, "/tmp/qm");
    EXPECT_EQ(options.device.identity, "X 1");
    EXPECT_DOUBLE_EQ(options.timeScale, 2.5);
    EXPECT_TRUE(options.device.masterMode);
    EXPECT_TRUE(options.device.localControl);
    EXPECT_EQ(options.device.latency, 150);
    EXPECT_TRUE(options.device.noise);

    const std::vector<std::vector<std::string>> refused = {
        {"--time-scale", "0.05"}, {"--time-scale", "fast"},
        {"--latency", "-1"},      {"--latency"},
        {"--identity", "A;B"},    {"--link"},
        {"--link", ""},           {"--bogus"}};
    for (const auto& args : refused) {
        ServerOptions ignored;
        error.clear();
        EXPECT_FALSE(parseServerOptions(args, &ignored, &error)) << args[0];
        EXPECT_FALSE(error.empty()) << args[0];
    }
}

} // namespace
} // namespace qm::sim
