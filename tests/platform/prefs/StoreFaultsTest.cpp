/*
 * Runs PrefsStore on real files while locks, permission bits or a failing disk get in its way, and
 * checks that saved progress survives and the player is told why. The fixture first writes a file
 * with known values; a test then imposes a fault, opens or saves a store, and often lets a fresh
 * store read back what reached the disk. Most faults here are guards whose lifetime is the fault,
 * so an inner scope ends the trouble while the store outside it lives on and can retry. Messages
 * are drained as they are read, so the order of the Notices calls matters.
 */
#include <gtest/gtest.h>

#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include <sqlite3.h>

#include "platform/prefs/FaultyDisk.h"
#include "platform/prefs/PlayerPrefs.h"
#include "support/StoreLock.h"
#include "support/TestFolder.h"

namespace kerbside {
namespace {

namespace fs = std::filesystem;
using testing::FaultyDisk;
using testing::StoreLock;

// Permission bits hold for this process even when it runs as root (as in CI containers).
class NoFileOverride {
public:
    // Version 3 of the capability interface fills two 32-bit words, so both arrays need two
    // elements. Only the effective set is reduced; the permitted set keeps both capabilities,
    // which is what lets the destructor raise them again. Pid 0 in the header means the calling
    // thread, so other threads are unaffected.
    NoFileOverride() {
        syscall(SYS_capget, &header_, saved_);
        __user_cap_data_struct reduced[2] = {saved_[0], saved_[1]};
        // Both capabilities are numbered below 32 and so sit in the first word; the second is
        // passed back as it was read.
        reduced[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        syscall(SYS_capset, &header_, reduced);
    }
    ~NoFileOverride() { syscall(SYS_capset, &header_, saved_); }

private:
    __user_cap_header_struct header_{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct saved_[2]{};
};

// The disk fails this way until the returned guard goes.
std::shared_ptr<void> FailingDisk(FaultyDisk::Fault fault) {
    // The pointer is null but the shared_ptr still owns a deleter, which runs when the last copy
    // goes. A caller must therefore keep the result in a variable and not test it for null, since
    // it compares equal to null while the fault is on.
    FaultyDisk::Set(fault);
    return std::shared_ptr<void>(nullptr, [](void*) { FaultyDisk::Set(FaultyDisk::Fault::None); });
}

// Reads the raw bytes without SQLite, so the faulty disk does not affect it. A file that cannot be
// opened gives an empty string, not an error.
std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Takes messages until the store has none left and ends each with a newline. A second call
// therefore returns only what was raised since the first, and an empty result means no message at
// all.
std::string Notices(PrefsStore& store) {
    std::string all;
    while (auto notice = store.TakeNotice()) {
        all += *notice + "\n";
    }
    return all;
}

// Gives each test a folder of its own holding Coins 5555 and Vehicle3 Unlocked, the values the
// tests later look for.
class StoreFaults : public ::testing::Test {
protected:
    void SetUp() override {
        // The faulty disk goes under SQLite before any file opens, so a store opened now can
        // fail later.
        FaultyDisk::Set(FaultyDisk::Fault::None);
        dir = testing::FreshTestFolder("kerbside-faults");
        file = dir / "prefs.sqlite";
        // Local on purpose of lifetime: it is gone when SetUp returns, so the store a test opens
        // is not turned into an OtherCopy by this one.
        PrefsStore store;
        store.Open(file);
        store.SetInt("Coins", 5555);
        store.SetString("Vehicle3", "Unlocked");
        ASSERT_TRUE(store.Save());
    }
    void TearDown() override {
        FaultyDisk::Set(FaultyDisk::Fault::None);
        // Must come before remove_all: a test can leave the folder read-only if it stops early,
        // and entries cannot be deleted from such a folder.
        fs::permissions(dir, fs::perms::owner_all);
        fs::remove_all(dir);
    }

    // What a fresh store finds in the file once every fault is gone.
    void ExpectSavedProgress(const std::string& name = "") {
        // A new store has nothing in memory, so these values can only come from the file. The
        // store under test has to be destroyed first, or this one would open as a second copy and
        // its notice would fail the last check.
        PrefsStore store;
        store.Open(file);
        EXPECT_EQ(store.GetInt("Coins"), 5555);
        EXPECT_EQ(store.GetString("Vehicle3"), "Unlocked");
        // An empty name means the caller saved none, so the key is left unchecked.
        if (!name.empty()) {
            EXPECT_EQ(store.GetString("Name"), name);
        }
        EXPECT_EQ(Notices(store), "");
    }

    // Counts entries directly in the test folder, not in subfolders; each comparison adds 0 or 1.
    int DamagedCopies() {
        int n = 0;
        for (const auto& entry : fs::directory_iterator(dir)) {
            n += entry.path().filename().string().find(".damaged-") != std::string::npos;
        }
        return n;
    }

    fs::path dir;
    fs::path file;
};

// A condition present when the game starts; `lift` ends it.
struct StartFault {
    const char* name;
    // Returns a guard that keeps the fault going while it lives. The paths are arguments because
    // the parameters are built before SetUp has chosen a folder.
    std::function<std::shared_ptr<void>(const fs::path& dir, const fs::path& file)> impose;
    bool readsProgress;  // plays on what it read, rather than on first-run values
    const char* notice;  // part of the message the player gets
};

// GoogleTest finds this by argument-dependent lookup and prints the case name instead of the raw
// bytes of the struct.
void PrintTo(const StartFault& c, std::ostream* os) {
    *os << c.name;
}

class StartFaults : public StoreFaults, public ::testing::WithParamInterface<StartFault> {};

TEST_P(StartFaults, LeaveTheFileAloneSayWhyAndSaveOnceLifted) {
    const StartFault& c = GetParam();
    std::string before;
    {
        // Declared outside the fault's scope so that the same store, still holding its unsaved
        // change, makes the later save.
        PrefsStore store;
        {
            std::shared_ptr<void> fault = c.impose(dir, file);
            // Read after the fault is in place, so that anything imposing it does to the file is
            // not blamed on the store.
            before = ReadAll(file);
            store.Open(file);
            const std::string notices = Notices(store);
            EXPECT_NE(notices.find(c.notice), std::string::npos) << notices;
            // These tests take the word "afresh" as the sign that the store gave up on the file as
            // damaged, which a passing fault must not cause.
            EXPECT_EQ(notices.find("afresh"), std::string::npos) << notices;
            EXPECT_EQ(store.access(), PrefsStore::Access::Retrying);
            // The default tells the two outcomes apart: 5555 means the file was read, 1000 means
            // it was not.
            EXPECT_EQ(store.GetInt("Coins", 1000), c.readsProgress ? 5555 : 1000);
            store.SetString("Name", "this run");
            EXPECT_FALSE(store.Save());
            EXPECT_TRUE(store.hasUnsavedChanges());
            // The failed save has the same cause as the failed open, which was already reported,
            // so it adds no message.
            EXPECT_EQ(Notices(store), "") << "one message per problem";
            EXPECT_EQ(DamagedCopies(), 0);
        }
        // Has to run before the next save, which changes the file. Comparing inside EXPECT_TRUE
        // keeps the database's raw bytes out of a failure message.
        EXPECT_TRUE(ReadAll(file) == before) << "the file is as it was";
        EXPECT_TRUE(store.Save()) << "saves once the fault is gone";
        EXPECT_EQ(Notices(store), "Your progress is saved again.\n");
    }
    ExpectSavedProgress("this run");
}

INSTANTIATE_TEST_SUITE_P(
    Store, StartFaults,
    ::testing::Values(
        StartFault{"LockedExclusively",
                   [](const fs::path&, const fs::path& file) {
                       // Converting to shared_ptr<void> keeps the original deleter, so dropping
                       // the guard still destroys a StoreLock. Nothing can be read under this
                       // lock, hence the first-run values.
                       return std::make_shared<StoreLock>(file, StoreLock::Kind::Exclusive);
                   },
                   false, "in use by another program"},
        StartFault{"WrittenInAnotherJournalMode",
                   [](const fs::path&, const fs::path& file) {
                       // This lock stops the store from saving but not from reading, so the saved
                       // progress is expected.
                       return std::make_shared<StoreLock>(file, StoreLock::Kind::RollbackWriter);
                   },
                   true, "in use by another program"},
        StartFault{
            "DiskFull",
            [](const fs::path&, const fs::path&) { return FailingDisk(FaultyDisk::Fault::Full); },
            true, "the disk is full"},
        StartFault{
            "DiskError",
            [](const fs::path&, const fs::path&) { return FailingDisk(FaultyDisk::Fault::Io); },
            true, "the disk reported an error"},
        StartFault{"FolderReadOnly",
                   [](const fs::path& dir, const fs::path&) {
                       // Read and execute still allow listing the folder and opening files in it,
                       // but not creating or deleting any, which SQLite needs for its journal
                       // files.
                       fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);
                       auto guard = std::make_shared<NoFileOverride>();
                       // The deleter holds the last copy of the capability guard once this lambda
                       // returns, so both parts of the fault end together. It is mutable because
                       // reset changes the captured copy.
                       return std::shared_ptr<void>(guard.get(), [dir, guard](void*) mutable {
                           guard.reset();
                           fs::permissions(dir, fs::perms::owner_all);
                       });
                   },
                   true, "cannot be written to"},
        StartFault{"FileReadOnly",
                   [](const fs::path&, const fs::path& file) {
                       // The folder stays writable here, so the refusal comes from the file's own
                       // bits.
                       fs::permissions(file, fs::perms::owner_read);
                       auto guard = std::make_shared<NoFileOverride>();
                       return std::shared_ptr<void>(guard.get(), [file, guard](void*) mutable {
                           guard.reset();
                           fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
                       });
                   },
                   true, "is read-only"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(StoreFaults, ALockReleasedWithinTheWaitOpensTheRealStore) {
    // The lock object outlives the whole test, so it has to let go by itself, after 2000 ms. That
    // time starts before the clock is read, so the wait measured can be a little shorter; 1500 ms
    // allows for this and still proves that Open waited.
    StoreLock lock(file, StoreLock::Kind::Exclusive, 2000);
    const auto start = std::chrono::steady_clock::now();
    PrefsStore store;
    store.Open(file);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1500));
    EXPECT_EQ(store.access(), PrefsStore::Access::Saving);
    EXPECT_EQ(store.GetInt("Coins"), 5555);
    EXPECT_EQ(Notices(store), "");
}

TEST_F(StoreFaults, WritesMadeOnFirstRunValuesGiveWayToTheSavedOnes) {
    {
        PrefsStore store;
        StoreLock lock(file, StoreLock::Kind::Exclusive);
        store.Open(file);
        store.SetInt("SelectedVehicle", 4);  // chosen without looking at saved progress
        // The lock hides the file, so Coins seems to be missing and the branch runs although 5555
        // is saved.
        if (!store.HasKey("Coins")) {        // first-run values, as start-up writes them
            store.SetInt("Coins", 1000);
            store.SetInt("ColorIndex", 0);
        }
        store.SetString("Vehicle3", "Locked");
        EXPECT_FALSE(store.Save());
        lock.Release();
        // The file becomes readable here and its keys win over those set blindly: Coins 1000 gives
        // way to 5555 and Locked to Unlocked. SelectedVehicle and ColorIndex are not in the file,
        // so the values set above stay.
        EXPECT_TRUE(store.Save());
        EXPECT_EQ(store.GetInt("SelectedVehicle"), 4);
        EXPECT_EQ(store.GetInt("Coins"), 5555);
        EXPECT_EQ(store.GetString("Vehicle3"), "Unlocked");
        EXPECT_TRUE(store.HasKey("ColorIndex")) << "a key the file lacks is added";
    }
    ExpectSavedProgress();
}

TEST_F(StoreFaults, ASecondCopyReadsButNeverSaves) {
    // Stays open through the whole test, which is what makes the store below a second copy.
    PrefsStore first;
    first.Open(file);
    ASSERT_EQ(first.access(), PrefsStore::Access::Saving);
    {
        PrefsStore second;
        second.Open(file);
        EXPECT_EQ(second.access(), PrefsStore::Access::OtherCopy);
        EXPECT_EQ(second.GetInt("Coins"), 5555);
        EXPECT_NE(Notices(second).find("Another copy of the game is running"), std::string::npos);
        second.SetInt("Coins", 1);
        EXPECT_FALSE(second.Save());
    }
    EXPECT_EQ(DamagedCopies(), 0);
    // The first copy must still be able to save after the second has come, been refused and gone.
    first.SetString("Name", "first");
    EXPECT_TRUE(first.Save());
}

TEST_F(StoreFaults, CopiesStartedTogetherOnANewFolderNeverCallItDamaged) {
    for (int trial = 0; trial < 5; ++trial) {
        // The parent folder does not exist yet, so the copies race to create both it and the
        // database.
        const fs::path fresh = dir / ("fresh" + std::to_string(trial)) / "prefs.sqlite";
        int go[2];
        ASSERT_EQ(pipe(go), 0);
        std::vector<pid_t> copies;
        for (int i = 0; i < 8; ++i) {
            pid_t pid = fork();
            if (pid == 0) {
                // A read on the pipe ends only when all write ends are closed, so a child that
                // kept its own would block forever. No byte is ever sent; the end of file is the
                // signal.
                close(go[1]);
                char byte;
                (void)!read(go[0], &byte, 1);  // all start at once
                PrefsStore store;
                store.Open(fresh);
                const std::string notices = Notices(store);
                store.SetInt("Copy" + std::to_string(i), 1);
                const bool saved = store.Save();
                if (notices.find("afresh") != std::string::npos) {
                    // _exit ends the child without running GoogleTest's remaining code or the
                    // fixture's TearDown, which would delete the folder under the others. Codes: 0
                    // saved, 1 refused as another copy, 2 not saved for another reason, 3 called
                    // the file damaged.
                    _exit(3);
                }
                _exit(saved ? 0 : store.access() == PrefsStore::Access::OtherCopy ? 1 : 2);
            }
            copies.push_back(pid);
        }
        close(go[0]);
        // Closing the parent's write end, after all eight forks, releases the children.
        close(go[1]);
        std::vector<int> savers;
        for (int i = 0; i < 8; ++i) {
            int status = 0;
            waitpid(copies[i], &status, 0);
            ASSERT_TRUE(WIFEXITED(status));
            ASSERT_LE(WEXITSTATUS(status), 1) << "copy " << i << " in trial " << trial;
            if (WEXITSTATUS(status) == 0) {
                savers.push_back(i);
            }
        }
        // Several copies may save, since one that opens after another has exited can take over,
        // but at least one must.
        EXPECT_FALSE(savers.empty());
        PrefsStore store;
        store.Open(fresh);
        EXPECT_EQ(Notices(store), "");
        // Each saver wrote a key of its own, so a missing one would mean that a later copy
        // replaced the file instead of adding to it.
        for (int i : savers) {
            EXPECT_EQ(store.GetInt("Copy" + std::to_string(i)), 1);
        }
        for (const auto& entry : fs::directory_iterator(fresh.parent_path())) {
            EXPECT_EQ(entry.path().string().find(".damaged-"), std::string::npos);
        }
    }
}

// A fault that starts while the game runs, between two saves.
struct SaveFault {
    const char* name;
    std::function<std::shared_ptr<void>(const fs::path& file)> impose;
    // The middle of the message, which this test compares whole; for StartFault a matching part is
    // enough.
    const char* notice;
};

void PrintTo(const SaveFault& c, std::ostream* os) {
    *os << c.name;
}

class SaveFaults : public StoreFaults, public ::testing::WithParamInterface<SaveFault> {};

TEST_P(SaveFaults, KeepTheChangesAndWriteThemAtTheNextSave) {
    const SaveFault& c = GetParam();
    {
        PrefsStore store;
        // Opened before the fault begins, so the store already has its values and only the saving
        // fails.
        store.Open(file);
        store.SetString("Name", "this run");
        {
            std::shared_ptr<void> fault = c.impose(file);
            EXPECT_FALSE(store.Save());
            EXPECT_TRUE(store.hasUnsavedChanges());
            EXPECT_EQ(Notices(store), "Your progress could not be saved: " + std::string(c.notice) +
                                          ". The game keeps trying.\n");
            // A repeated failure with the same cause keeps the change but stays silent.
            EXPECT_FALSE(store.Save());
            EXPECT_EQ(Notices(store), "");
        }
        EXPECT_TRUE(store.Save());
        EXPECT_FALSE(store.hasUnsavedChanges());
        EXPECT_EQ(Notices(store), "Your progress is saved again.\n");
    }
    ExpectSavedProgress("this run");
}

INSTANTIATE_TEST_SUITE_P(
    Store, SaveFaults,
    ::testing::Values(
        SaveFault{"Locked",
                  [](const fs::path& file) {
                      return std::make_shared<StoreLock>(file, StoreLock::Kind::Writer);
                  },
                  "the file is in use by another program"},
        SaveFault{"DiskFull", [](const fs::path&) { return FailingDisk(FaultyDisk::Fault::Full); },
                  "the disk is full"},
        SaveFault{"DiskError", [](const fs::path&) { return FailingDisk(FaultyDisk::Fault::Io); },
                  "the disk reported an error"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(StoreFaults, ABlockedPathIsNamedAndNothingIsMoved) {
    struct Case {
        const char* name;
        // In the first case the blocker is the store's parent, in the second it is the store's own
        // path.
        fs::path store;
        fs::path blocker;
        bool blockerIsFolder;
        std::string notice;
    };
    const Case cases[] = {
        {"folder is a file", dir / "data" / "prefs.sqlite", dir / "data", false,
         (dir / "data").string() + " is a file, not a folder"},
        {"store is a folder", dir / "other.sqlite", dir / "other.sqlite", true,
         (dir / "other.sqlite").string() + " is a folder, not a file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.blockerIsFolder) {
            fs::create_directories(c.blocker);
        } else {
            // The temporary stream closes at the end of this statement, so the text is on disk
            // before the store opens.
            std::ofstream(c.blocker) << "someone's notes";
        }
        PrefsStore store;
        store.Open(c.store);
        const std::string notices = Notices(store);
        EXPECT_NE(notices.find(c.notice), std::string::npos) << notices;
        EXPECT_EQ(notices.find("damaged"), std::string::npos) << notices;
        store.SetInt("Coins", 1);
        EXPECT_FALSE(store.Save());
        if (!c.blockerIsFolder) {
            EXPECT_EQ(ReadAll(c.blocker), "someone's notes");
        }
        EXPECT_EQ(DamagedCopies(), 0);
        fs::remove_all(c.blocker);
        // Save has to retry the opening, and in the first case also create the data folder, which
        // is now missing altogether.
        EXPECT_TRUE(store.Save()) << "saves once the path is clear";
    }
}

TEST_F(StoreFaults, ADamagedFileThatCannotBeMovedIsNeitherMovedNorWrittenOver) {
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out << "not a database at all, but maybe someone's only copy";
    }
    const std::string before = ReadAll(file);
    {
        PrefsStore store;
        {
            // Renaming needs write permission on the folder, so the file cannot be set aside. The
            // file itself stays writable, so only the store's own restraint keeps it from being
            // overwritten.
            fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);
            NoFileOverride asUser;
            store.Open(file);
            const std::string notices = Notices(store);
            EXPECT_NE(notices.find("the damaged file could not be set aside"), std::string::npos)
                << notices;
            store.SetInt("Coins", 1000);
            EXPECT_FALSE(store.Save());
            EXPECT_TRUE(ReadAll(file) == before);
            EXPECT_EQ(DamagedCopies(), 0);
        }
        fs::permissions(dir, fs::perms::owner_all);
        EXPECT_TRUE(store.Save()) << "set aside and saved once the folder can be written";
        EXPECT_NE(Notices(store).find("The old file was kept as prefs.sqlite.damaged-"),
                  std::string::npos);
    }
    // Exactly one copy: the failed attempt left none behind and the later save made one.
    EXPECT_EQ(DamagedCopies(), 1);
}

}  // namespace
}  // namespace kerbside
