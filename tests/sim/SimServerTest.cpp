// SPDX-License-Identifier: GPL-3.0-or-later
// qm7350-sim as a separate program: its command line, and the link over the serial backend
// on its pseudo-terminal.
#include "FakeEnvironment.h"
#include "NXLInterface.h"
#include "OrdinaryUser.h"
#include "SerialDriver.h"
#include "ServerOptions.h"
#include "SimProcess.h"
#include "SimTestUtil.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace qm::sim {
namespace {

using test::eventually;
using test::kGenerousMs;
using test::RawClient;
using test::SimProcess;
using test::TempFolder;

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

    // The terminal takes the commands in parts; a client held up between two parts for more
    // than the typing timeout (half a real second here) gets its half line refused, as a whole
    // frame too.
    const std::string typingTimeout = "<ERROR-02;";
    EXPECT_EQ(test::firstBrokenLine(stream, "<03 " + identity + ";|<02 01 010;|" + typingTimeout +
                                                "|" + last.substr(0, 19)),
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

// An open(2) of the terminal by an ordinary user (root ignores exclusive mode): 0 when it
// succeeds, else its errno.
int OpenErrorOfAnOrdinaryUser(const std::string& path) {
    return qm::test::AsOrdinaryUser([&path] {
        const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        const int error = fd < 0 ? errno : 0;
        if (fd >= 0) {
            ::close(fd);
        }
        return error;
    });
}

// A client, in exclusive mode unless asked otherwise, in a process of its own that the test can
// kill.
class ClientProcess {
public:
    explicit ClientProcess(const std::string& path, bool exclusive = true) {
        int ready[2];
        if (::pipe(ready) != 0) {
            return;
        }
        pid_ = ::fork();
        if (pid_ == 0) {
            const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY);
            const char done = fd >= 0 && (!exclusive || ::ioctl(fd, TIOCEXCL) == 0) ? 'y' : 'n';
            (void)::write(ready[1], &done, 1);
            ::pause();
            ::_exit(0);
        }
        char done = 0;
        ok_ = ::read(ready[0], &done, 1) == 1 && done == 'y';
        ::close(ready[0]);
        ::close(ready[1]);
    }
    ~ClientProcess() { kill(); }
    bool ok() const { return ok_; }
    void kill() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
            pid_ = -1;
        }
    }

private:
    pid_t pid_ = -1;
    bool ok_ = false;
};

// True once the server has handled all that reached it before the call: it takes note of the
// terminal's opens and closes before it reads its control channel, and answers "help" on its
// standard error, which goes to `errors`.
bool caughtUp(SimProcess& server, const std::string& errors) {
    std::error_code error;
    const auto before = std::filesystem::file_size(errors, error);
    server.control("help");
    return eventually([&] { return std::filesystem::file_size(errors, error) > before; });
}

// The server keeps the slave side open, so a killed client's exclusive mode would outlive it.
TEST(SimServer, exclusiveModeOfAKilledClientIsClearedOnceNoClientIsLeft) {
    TempFolder folder;
    const std::string errors = folder.path() + "/errors";
    SimProcess server({}, errors);
    const std::string path = server.nextLine();
    ASSERT_FALSE(path.empty());
    if (::geteuid() == 0) {
        ASSERT_EQ(::chmod(path.c_str(), 0666), 0); // as a port of the dialout group
    }
    ClientProcess client(path);
    ASSERT_TRUE(client.ok());
    EXPECT_EQ(OpenErrorOfAnOrdinaryUser(path), EBUSY);
    if (::geteuid() == 0) { // root may come and go: the first client is still there
        const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY);
        ASSERT_GE(fd, 0);
        ::close(fd);
        ASSERT_TRUE(caughtUp(server, errors));
        EXPECT_EQ(OpenErrorOfAnOrdinaryUser(path), EBUSY);
    }

    client.kill();
    EXPECT_TRUE(eventually([&] { return OpenErrorOfAnOrdinaryUser(path) == 0; }))
        << "still refused after the client was killed";
    EXPECT_EQ(server.terminate(), 0);
}

// Opens and closes that come while the server is busy reach it all at once; two opens in a
// row must not count as one, or the close of one client would free the other's terminal.
TEST(SimServer, exclusiveModeStaysWithItsClientWhenTheServerSeesOpensLate) {
    TempFolder folder;
    const std::string errors = folder.path() + "/errors";
    SimProcess server({}, errors);
    const std::string path = server.nextLine();
    ASSERT_FALSE(path.empty());
    if (::geteuid() == 0) {
        ASSERT_EQ(::chmod(path.c_str(), 0666), 0);
    }
    server.freeze();
    ClientProcess other(path, false);
    ASSERT_TRUE(other.ok());
    ClientProcess client(path);
    ASSERT_TRUE(client.ok());
    other.kill();
    server.thaw();
    ASSERT_TRUE(caughtUp(server, errors));
    EXPECT_EQ(OpenErrorOfAnOrdinaryUser(path), EBUSY);
    EXPECT_EQ(server.terminate(), 0);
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
    EXPECT_EQ(options.replayLog, "");

    ServerOptions replay;
    ASSERT_TRUE(parseServerOptions(
        {"--replay", "Log/qm7350.log.bak", "--time-scale", "10", "--link", "/tmp/qm"}, &replay,
        &error))
        << error;
    EXPECT_EQ(replay.replayLog, "Log/qm7350.log.bak");
    EXPECT_DOUBLE_EQ(replay.timeScale, 10.0);

    const std::vector<std::vector<std::string>> refused = {{"--time-scale", "0.05"},
                                                           {"--time-scale", "fast"},
                                                           {"--latency", "-1"},
                                                           {"--latency"},
                                                           {"--identity", "A;B"},
                                                           {"--link"},
                                                           {"--link", ""},
                                                           {"--bogus"},
                                                           {"--replay"},
                                                           {"--replay", ""},
                                                           // The log decides what the device sends.
                                                           {"--replay", "a.log", "--master"},
                                                           {"--identity", "X", "--replay", "a.log"},
                                                           {"--latency", "5", "--replay", "a.log"}};
    for (const auto& args : refused) {
        ServerOptions ignored;
        error.clear();
        EXPECT_FALSE(parseServerOptions(args, &ignored, &error)) << args[0];
        EXPECT_FALSE(error.empty()) << args[0];
    }
}

} // namespace
} // namespace qm::sim
