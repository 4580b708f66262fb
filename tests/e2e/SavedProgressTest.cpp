/*
 * Runs the real game binary as a child process on a temporary data folder and checks what its
 * saved progress holds afterwards. The fixture seeds the store, a test starts the game and waits
 * for log lines or for its end, and a fresh PrefsStore in the test process then reads back what
 * was kept. SelectedVehicle tells the outcomes apart: it is seeded as 0 and the game is started
 * with --bus 3, so 3 means the run was saved and 0 that it was not.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/prefs/PlayerPrefs.h"
#include "support/StoreLock.h"
#include "support/TestFolder.h"

namespace kerbside {
namespace {

namespace fs = std::filesystem;
using testing::StoreLock;

// The game as a separate process, its log read through a pipe (a pipe is not a file, so a
// file size limit on the game does not cut the log short).
class GameProcess {
public:
    GameProcess(const std::vector<std::string>& args, rlim_t fileSizeLimit = RLIM_INFINITY) {
        int out[2];
        // O_CLOEXEC closes these descriptors at execv; the copies made by dup2 do not carry the
        // flag, so the game keeps the pipe just as its stdout and stderr.
        if (pipe2(out, O_CLOEXEC) != 0) {
            return;
        }
        pid_ = fork();
        if (pid_ == 0) {
            dup2(out[1], STDOUT_FILENO);
            dup2(out[1], STDERR_FILENO);
            close(out[0]);
            close(out[1]);
            // Set between fork and execv, the limit carries over into the game while the test
            // process keeps its own.
            const rlimit limit{fileSizeLimit, fileSizeLimit};
            setrlimit(RLIMIT_FSIZE, &limit);
            std::vector<char*> argv{const_cast<char*>(KERBSIDE_BINARY)};
            for (const std::string& a : args) {
                argv.push_back(const_cast<char*>(a.c_str()));
            }
            argv.push_back(nullptr);
            execv(KERBSIDE_BINARY, argv.data());
            // Reached only when execv fails. _exit leaves out the exit handlers and buffer flushes
            // of the copied test process.
            _exit(127);
        }
        // The read end reports end of file only once every write end is closed, so Wait would
        // never finish if the parent kept this one.
        close(out[1]);
        out_ = out[0];
    }
    GameProcess(const GameProcess&) = delete;
    GameProcess& operator=(const GameProcess&) = delete;
    ~GameProcess() {
        // Wait sets pid_ to -1, so a game already waited for gets no second signal, while a test
        // left early by a failed ASSERT still leaves no process behind.
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            Wait();
        }
    }

    // Reads the log until `text` shows up or the game ends; false if it never did.
    bool WaitFor(const std::string& text) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        // The search covers everything read so far, so text logged before the call counts too.
        // ReadSome waits at most 100 ms for data, which lets the deadline be checked while the
        // game is silent.
        while (output_.find(text) == std::string::npos) {
            if (std::chrono::steady_clock::now() > end || !ReadSome()) {
                return false;
            }
        }
        return true;
    }

    void Signal(int signal) { kill(pid_, signal); }

    // The wait status once the game has ended.
    int Wait() {
        // Draining comes before waitpid: a game blocked on a full pipe could not exit. It also
        // makes output() complete for the checks that follow.
        while (ReadSome()) {
        }
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = -1;
        return status;
    }

    const std::string& output() const { return output_; }

private:
    bool ReadSome() {
        if (out_ < 0) {
            return false;
        }
        pollfd p{out_, POLLIN, 0};
        poll(&p, 1, 100);
        char buf[4096];
        // A poll that times out leaves revents at 0; n is then 1, so the call returns true with
        // nothing appended. POLLHUP alone also goes to read, which returns 0 at end of file and so
        // closes the pipe.
        const ssize_t n = (p.revents & (POLLIN | POLLHUP)) ? read(out_, buf, sizeof buf) : 1;
        if (n <= 0) {
            close(out_);
            out_ = -1;
            return false;
        }
        if (p.revents & POLLIN) {
            output_.append(buf, static_cast<std::size_t>(n));
        }
        return true;
    }

    pid_t pid_ = -1;
    int out_ = -1;
    std::string output_;
};

class SavedProgressTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = testing::FreshTestFolder("kerbside-saved");
        file = dir / "prefs.sqlite";
        // An open PrefsStore counts as a running copy, as the second-copy test shows, so this one
        // has to go out of scope before a game starts.
        PrefsStore store;
        store.Open(file);
        store.SetInt("GameStarted", 5);
        store.SetInt("Coins", 5555);
        store.SetInt("SelectedVehicle", 0);
        ASSERT_TRUE(store.Save());
    }
    void TearDown() override { fs::remove_all(dir); }

    // A run that plays on until it is stopped, having picked bus 3: its change to the store.
    std::vector<std::string> Playing() const {
        return {"--headless", "--data-dir", dir.string(), "--dt", "0.02", "--bus", "3"};
    }

    void ExpectTheRunsChangeKept() {
        PrefsStore store;
        store.Open(file);
        EXPECT_EQ(store.GetInt("SelectedVehicle"), 3) << "the run's change";
        EXPECT_EQ(store.GetInt("Coins"), 5555) << "the saved progress";
        EXPECT_FALSE(store.TakeNotice().has_value());
    }

    fs::path dir;
    fs::path file;
};

TEST_F(SavedProgressTest, AStoreLockedAtStartAndReleasedDuringPlayGetsTheRunsChangesAtQuit) {
    StoreLock lock(file, StoreLock::Kind::Exclusive);
    GameProcess game(Playing());
    // The lock must still be held when the game opens the store, so the release waits for this
    // message and then for the menu.
    ASSERT_TRUE(game.WaitFor("Your saved progress cannot be read right now")) << game.output();
    ASSERT_TRUE(game.WaitFor("(_MainMenu) active")) << game.output();
    lock.Release();
    game.Signal(SIGTERM);
    const int status = game.Wait();
    ASSERT_TRUE(WIFEXITED(status)) << game.output();
    EXPECT_EQ(WEXITSTATUS(status), 0) << game.output();
    EXPECT_NE(game.output().find("is open for saving again"), std::string::npos) << game.output();
    ExpectTheRunsChangeKept();
}

TEST_F(SavedProgressTest, AStopSignalSavesTheRunAndEndsTheGameNormally) {
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(strsignal(signal));
        GameProcess game(Playing());
        ASSERT_TRUE(game.WaitFor("(_MainMenu) active")) << game.output();
        game.Signal(signal);
        const int status = game.Wait();
        ASSERT_TRUE(WIFEXITED(status)) << game.output();
        EXPECT_EQ(WEXITSTATUS(status), 0) << game.output();
        ExpectTheRunsChangeKept();
        // Puts the value back to 0 for the next signal; otherwise the 3 kept by this run would let
        // the check pass even if the next run saved nothing.
        PrefsStore reset;
        reset.Open(file);
        reset.SetInt("SelectedVehicle", 0);
        ASSERT_TRUE(reset.Save());
    }
}

TEST_F(SavedProgressTest, AFileSizeLimitFailsTheSaveWithAMessageAndLeavesTheStoreIntact) {
    // Below what the store's journal needs to grow to, above nothing else that matters.
    GameProcess game(
        {"--headless", "--data-dir", dir.string(), "--dt", "0.02", "--frames", "20", "--bus", "3"},
        2048);
    const int status = game.Wait();
    // Exceeding the limit raises SIGXFSZ, whose default action ends the process, so a normal exit
    // shows that the game outlived it.
    ASSERT_TRUE(WIFEXITED(status)) << "not killed by the limit\n" << game.output();
    EXPECT_EQ(WEXITSTATUS(status), 1) << game.output();
    EXPECT_NE(game.output().find("This run's progress was not saved: the file size limit was "
                                 "reached"),
              std::string::npos)
        << game.output();
    PrefsStore store;
    store.Open(file);
    EXPECT_EQ(store.access(), PrefsStore::Access::Saving);
    EXPECT_EQ(store.GetInt("Coins"), 5555);
    EXPECT_EQ(store.GetInt("SelectedVehicle"), 0);
}

TEST_F(SavedProgressTest, ASecondCopyOnTheSameFolderSaysSoAndSavesNothing) {
    int status = 0;
    std::string output;
    {
        // Held open while the game runs, this store plays the other copy. The block closes it
        // before the read-back below.
        PrefsStore first;
        first.Open(file);
        GameProcess second({"--headless", "--data-dir", dir.string(), "--dt", "0.02", "--frames",
                            "20", "--bus", "3"});
        status = second.Wait();
        output = second.output();
    }
    ASSERT_TRUE(WIFEXITED(status)) << output;
    EXPECT_EQ(WEXITSTATUS(status), 1) << output;
    EXPECT_NE(output.find("Another copy of the game is running with this data folder"),
              std::string::npos)
        << output;
    EXPECT_EQ(output.find("damaged"), std::string::npos) << output;
    PrefsStore store;
    store.Open(file);
    // The default of -1 tells a missing value from the seeded 0.
    EXPECT_EQ(store.GetInt("SelectedVehicle", -1), 0);
}

}  // namespace
}  // namespace kerbside
