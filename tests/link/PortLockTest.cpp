// SPDX-License-Identifier: GPL-3.0-or-later
// The port's lock file: its name, its content, and taking, refusing and giving it up in a folder
// of the test's own.

#include "PortLock.h"
#include "OrdinaryUser.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace qm {
namespace {

using test::ReadFile;
using test::TempDir;
using test::WriteFile;

// The id of a process that has ended (and been reaped).
long GonePid() {
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return child;
}

TEST(PortLockName, IsTheDeviceBelowDevWithSlashesMadeUnderscores) {
    const std::pair<const char*, const char*> cases[] = {
        {"/dev/ttyUSB0", "LCK..ttyUSB0"},
        {"/dev/ttyACM12", "LCK..ttyACM12"},
        {"/dev/pts/3", "LCK..pts_3"},
        {"/tmp/port", "LCK..tmp_port"}, // not below /dev: the whole path, still one name
    };
    for (const auto& [path, name] : cases)
        EXPECT_EQ(LockFileName(path), name) << path;
}

TEST(PortLockContent, IsTenCharactersAndANewline) {
    EXPECT_EQ(LockFileContent(1234), "      1234\n");
    EXPECT_EQ(LockFileContent(4194304), "   4194304\n");
}

TEST(PortLockContent, HolderIsReadBackOrZeroWhenTheFileNamesNone) {
    const std::pair<std::string_view, long> cases[] = {
        {"      1234\n", 1234},
        {"1234", 1234},                           // written by a program that pads nothing
        {"  77  \r\n", 77},                       // blanks around it
        {"", 0},                                  // made but not written yet, or emptied
        {"\n", 0},                                //
        {"12a4\n", 0},                            // garbage
        {"-5\n", 0},                              //
        {"1234 5678\n", 0},                       // two numbers
        {"99999999999\n", 0},                     // more digits than any process id
        {"4294967296\n", 0},                      // beyond the id range
        {std::string_view("\xd2\x04\0\0", 4), 0}, // the old binary form
    };
    for (const auto& [content, pid] : cases)
        EXPECT_EQ(LockHolderPid(content), pid) << content;
}

TEST(PortLockProcesses, RunningAndGoneAreTold) {
    const pid_t ended = ::fork();
    if (ended == 0)
        ::_exit(0);
    siginfo_t info{};
    ASSERT_EQ(::waitid(P_PID, static_cast<id_t>(ended), &info, WEXITED | WNOWAIT), 0);
    EXPECT_EQ(::kill(ended, 0), 0) << "ended, but its id is taken until it is collected";
    EXPECT_FALSE(ProcessRuns(ended));
    ::waitpid(ended, nullptr, 0);

    EXPECT_TRUE(ProcessRuns(::getpid()));
    EXPECT_TRUE(ProcessRuns(1)); // also one that this user may not signal
    EXPECT_FALSE(ProcessRuns(GonePid()));
    EXPECT_FALSE(ProcessRuns(0));
    EXPECT_FALSE(ProcessRuns(-1));
    EXPECT_FALSE(ProcessName(::getpid()).empty());
    EXPECT_EQ(ProcessName(GonePid()), "");
}

class PortLockInFolder : public ::testing::Test {
protected:
    TempDir dir;
    const std::string folder = (dir / "lock").string();
    const std::string file = folder + "/LCK..ttyUSB7";
    const std::string device = "/dev/ttyUSB7";

    void SetUp() override { std::filesystem::create_directory(folder); }

    std::size_t FilesInFolder() const {
        std::size_t n = 0;
        for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder))
            ++n;
        return n;
    }
};

TEST_F(PortLockInFolder, TakenWithThisProcessIdAndRemovedOnRelease) {
    PortLock lock;
    PortHolder holder;
    ASSERT_TRUE(lock.Take(folder, device, &holder));
    EXPECT_EQ(lock.FilePath(), file);
    EXPECT_EQ(ReadFile(file), LockFileContent(::getpid()));
    EXPECT_EQ(FilesInFolder(), 1u) << "no temporary file is left behind";
    struct stat info {};
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0644u) << "other users' programs must read the holder";

    lock.Release();
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_EQ(lock.FilePath(), "");
}

TEST_F(PortLockInFolder, ASecondLockOfARunningHolderIsRefusedAndNamesIt) {
    PortLock first;
    ASSERT_TRUE(first.Take(folder, device, nullptr));
    PortLock second;
    PortHolder holder;
    EXPECT_FALSE(second.Take(folder, device, &holder));
    EXPECT_EQ(holder.pid, ::getpid());
    EXPECT_EQ(holder.name, ProcessName(::getpid()));
    EXPECT_EQ(second.FilePath(), "");
    second.Release(); // takes nothing away from the holder
    EXPECT_EQ(ReadFile(file), LockFileContent(::getpid()));

    PortHolder other;
    EXPECT_TRUE(second.Take(folder, "/dev/ttyUSB8", &other)) << "another port is free";
}

TEST_F(PortLockInFolder, AFileOfAnotherRunningProgramIsLeftAlone) {
    WriteFile(file, LockFileContent(1)); // init: always running
    PortLock lock;
    PortHolder holder;
    EXPECT_FALSE(lock.Take(folder, device, &holder));
    EXPECT_EQ(holder.pid, 1);
    EXPECT_EQ(ReadFile(file), LockFileContent(1));
    lock.Release();
    EXPECT_EQ(ReadFile(file), LockFileContent(1));
}

TEST_F(PortLockInFolder, StaleOrUnreadableFilesAreTakenOver) {
    for (const std::string& left :
         {LockFileContent(GonePid()), std::string("garbage\n"), std::string()}) {
        WriteFile(file, left);
        PortLock lock;
        PortHolder holder;
        EXPECT_TRUE(lock.Take(folder, device, &holder)) << left;
        EXPECT_EQ(ReadFile(file), LockFileContent(::getpid())) << left;
        EXPECT_EQ(holder.pid, 0);
    }
}

// A process that sleeps until it is killed, and so runs for as long as the test needs it.
class Sleeper {
public:
    Sleeper() : pid_(::fork()) {
        if (pid_ == 0) {
            ::pause();
            ::_exit(0);
        }
    }
    ~Sleeper() {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    pid_t Pid() const { return pid_; }

private:
    pid_t pid_;
};

void SetModified(const std::string& file, std::time_t when) {
    const timespec times[2] = {{when, 0}, {when, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
}

// The id of the program that wrote the file was given to a process that started later: the
// writer has ended, and the file is stale.
TEST_F(PortLockInFolder, AFileWhoseProcessIdWasGivenAgainIsTakenOver) {
    const Sleeper later;
    WriteFile(file, LockFileContent(later.Pid()));
    PortLock lock;
    PortHolder holder;
    EXPECT_FALSE(lock.Take(folder, device, &holder)) << "written after the process started";
    EXPECT_EQ(holder.pid, later.Pid());

    SetModified(file, std::time(nullptr) - 3600); // written an hour before it started
    EXPECT_EQ(LockFileHolder(folder, device).pid, 0);
    holder = {};
    EXPECT_TRUE(lock.Take(folder, device, &holder));
    EXPECT_EQ(holder.pid, 0);
    EXPECT_EQ(ReadFile(file), LockFileContent(::getpid()));
}

// Programs started together (the bridge's service and an operator's qm7350ctl, say) find the
// same stale file: exactly one of them gets the port, in every round.
TEST_F(PortLockInFolder, OfSeveralProcessesFindingAStaleFileExactlyOneTakesThePort) {
    constexpr int kProcesses = 4;
    constexpr int kRounds = 100;
    for (int round = 0; round < kRounds; ++round) {
        WriteFile(file, LockFileContent(GonePid()));
        int go[2], results[2], done[2];
        ASSERT_EQ(::pipe(go), 0);
        ASSERT_EQ(::pipe(results), 0);
        ASSERT_EQ(::pipe(done), 0);
        std::vector<pid_t> children;
        for (int i = 0; i < kProcesses; ++i) {
            const pid_t child = ::fork();
            if (child == 0) {
                ::close(go[1]);
                ::close(results[0]);
                ::close(done[1]);
                char byte = 0;
                if (::read(go[0], &byte, 1) != 1)
                    ::_exit(1);
                PortLock lock;
                byte = lock.Take(folder, device, nullptr) ? '1' : '0';
                if (::write(results[1], &byte, 1) != 1)
                    ::_exit(1);
                while (::read(done[0], &byte, 1) > 0) { // held until the parent has counted
                }
                ::_exit(0);
            }
            children.push_back(child);
        }
        ::close(go[0]);
        ::close(results[1]);
        ::close(done[0]);
        const char start[kProcesses] = {};
        ASSERT_EQ(::write(go[1], start, kProcesses), kProcesses); // all at once
        int holders = 0;
        for (int i = 0; i < kProcesses; ++i) {
            char byte = 0;
            ASSERT_EQ(::read(results[0], &byte, 1), 1);
            holders += byte == '1' ? 1 : 0;
        }
        ::close(done[1]);
        ::close(go[1]);
        ::close(results[0]);
        for (const pid_t child : children)
            ::waitpid(child, nullptr, 0);
        ASSERT_EQ(holders, 1) << "round " << round;
    }
    EXPECT_EQ(FilesInFolder(), 1u) << "no temporary file is left behind";
}

TEST_F(PortLockInFolder, AFileThatNoLongerNamesUsIsNotRemovedOnRelease) {
    PortLock lock;
    ASSERT_TRUE(lock.Take(folder, device, nullptr));
    WriteFile(file, LockFileContent(1)); // taken over meanwhile
    lock.Release();
    EXPECT_EQ(ReadFile(file), LockFileContent(1));
}

TEST_F(PortLockInFolder, AMissingFolderMakesNoFileButStillHonoursAHolder) {
    PortLock lock;
    EXPECT_TRUE(lock.Take((dir / "none").string(), device, nullptr));
    EXPECT_EQ(lock.FilePath(), "");
    lock.Release();
}

TEST_F(PortLockInFolder, AFolderThisUserMayNotWriteStillRefusesARunningHolder) {
    WriteFile(file, LockFileContent(1));
    ASSERT_EQ(::chmod(dir.Path().c_str(), 0755), 0);
    ASSERT_EQ(::chmod(folder.c_str(), 0555), 0);
    const auto take = [&] {
        PortLock lock;
        PortHolder holder;
        const bool taken = lock.Take(folder, device, &holder);
        return (taken ? 1 : 0) + (lock.FilePath().empty() ? 0 : 2) + (holder.pid == 1 ? 4 : 0);
    };
    EXPECT_EQ(test::AsOrdinaryUser(take), 4) << "refused, no file made, the holder named";
    WriteFile(file, LockFileContent(GonePid())); // stale, but it cannot be replaced
    EXPECT_EQ(test::AsOrdinaryUser(take), 1) << "taken without a file";
    ::chmod(folder.c_str(), 0755);
}

TEST_F(PortLockInFolder, MovingALockMovesItsFile) {
    PortLock lock;
    ASSERT_TRUE(lock.Take(folder, device, nullptr));
    PortLock moved(std::move(lock));
    lock.Release(); // the moved-from lock holds nothing
    EXPECT_TRUE(std::filesystem::exists(file));
    {
        PortLock assigned;
        assigned = std::move(moved);
        EXPECT_EQ(assigned.FilePath(), file);
    }
    EXPECT_FALSE(std::filesystem::exists(file)) << "given up when its owner ends";
}

} // namespace
} // namespace qm
