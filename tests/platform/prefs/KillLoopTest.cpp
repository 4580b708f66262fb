#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

#include <sqlite3.h>

#include "platform/prefs/PlayerPrefs.h"

namespace kerbside {
namespace {

namespace fs = std::filesystem;

constexpr int kKeys = 24;

std::string Key(int i) {
    return "Key" + std::to_string(i);
}

// One copy of the game: opens the store, then saves generation after generation of every key,
// telling the parent each generation that Save reported as written.
[[noreturn]] void RunCopy(const fs::path& file, int from, int acked) {
    PrefsStore store;
    store.Open(file);
    if (store.access() != PrefsStore::Access::Saving || store.TakeNotice()) {
        _exit(2);
    }
    for (int generation = from + 1;; ++generation) {
        for (int i = 0; i < kKeys; ++i) {
            store.SetInt(Key(i), generation);
        }
        store.SetString("Last", std::string(generation % 300, 'x'));
        if (!store.Save()) {
            _exit(3);
        }
        if (write(acked, &generation, sizeof generation) != sizeof generation) {
            _exit(4);
        }
    }
}

// Checked as any program opening it would: a read-only connection cannot take over the
// journal a killed writer left, so it may refuse a file that is sound.
bool Intact(const fs::path& file) {
    sqlite3* db = nullptr;
    sqlite3_stmt* stmt = nullptr;
    bool ok = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK &&
              sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &stmt, nullptr) == SQLITE_OK &&
              sqlite3_step(stmt) == SQLITE_ROW &&
              std::string(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0))) == "ok";
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return ok;
}

// Rounds alternate: a kill at a random moment of start-up, then one during the saves after a
// few of them were reported written. KERBSIDE_KILL_ROUNDS sets how many (tools/kill_loop.sh).
int Rounds() {
    const char* rounds = std::getenv("KERBSIDE_KILL_ROUNDS");
    return rounds ? std::max(2, std::atoi(rounds)) : 120;
}

TEST(KillLoopTest, KillsDuringStartUpAndSavesNeverDamageTheStoreOrLoseAKey) {
    const fs::path dir = fs::temp_directory_path() / ("kerbside-kills-" + std::to_string(getpid()));
    fs::remove_all(dir);
    const fs::path file = dir / "prefs.sqlite";
    std::mt19937 random(20261223);
    std::uniform_int_distribution<int> startUpUs(0, 4000);
    std::uniform_int_distribution<int> savesToWait(1, 3);
    std::uniform_int_distribution<int> saveUs(0, 1500);
    const int rounds = Rounds();
    int saved = 0;     // the last generation a copy was told is written
    int reported = 0;  // saves reported written before a kill, over all rounds
    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const bool duringSaves = round % 2 == 1;
        int acked[2];
        ASSERT_EQ(pipe(acked), 0);
        const pid_t copy = fork();
        ASSERT_GE(copy, 0);
        if (copy == 0) {
            close(acked[0]);
            RunCopy(file, saved, acked[1]);
        }
        close(acked[1]);
        int generation = 0, last = saved;
        if (duringSaves) {
            for (int wait = savesToWait(random); wait > 0; --wait) {
                ASSERT_EQ(read(acked[0], &generation, sizeof generation), sizeof generation)
                    << "the copy stopped before saving";
                last = generation;
                ++reported;
            }
        }
        usleep(static_cast<useconds_t>(duringSaves ? saveUs(random) : startUpUs(random)));
        kill(copy, SIGKILL);
        int status = 0;
        waitpid(copy, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status))
            << "the copy stopped by itself (" << WEXITSTATUS(status) << ")";
        while (read(acked[0], &generation, sizeof generation) == sizeof generation) {
            last = generation;
        }
        close(acked[0]);

        ASSERT_TRUE(!fs::exists(file) || Intact(file));
        PrefsStore store;
        store.Open(file);
        ASSERT_EQ(store.access(), PrefsStore::Access::Saving);
        ASSERT_FALSE(store.TakeNotice().has_value());
        const int found = store.GetInt(Key(0), 0);
        ASSERT_GE(found, last) << "a reported save is missing";
        ASSERT_LE(found, last + 1);
        for (int i = 0; i < kKeys; ++i) {
            ASSERT_EQ(store.GetInt(Key(i), 0), found) << "half a save";
        }
        if (found > 0) {
            ASSERT_EQ(store.GetString("Last"), std::string(found % 300, 'x'));
        }
        saved = found;
    }
    EXPECT_GE(saved, reported);
    fs::remove_all(dir);
}

}  // namespace
}  // namespace kerbside
