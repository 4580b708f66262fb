#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>
#include <csignal>
#include <filesystem>
#include <fstream>

#include <sqlite3.h>

#include "platform/prefs/PlayerPrefs.h"

namespace kerbside {
namespace {

namespace fs = std::filesystem;

class PrefsStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("kerbside-prefs-" + std::to_string(getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        file = dir / "prefs.sqlite";
    }
    void TearDown() override { fs::remove_all(dir); }

    int CountFilesStartingWith(const std::string& prefix) {
        int n = 0;
        for (const auto& entry : fs::directory_iterator(dir)) {
            n += entry.path().filename().string().rfind(prefix, 0) == 0;
        }
        return n;
    }

    fs::path dir;
    fs::path file;
};

TEST_F(PrefsStoreTest, ValuesAreTypedAndReadsNeverCreateKeys) {
    PrefsStore store;
    store.SetInt("Coins", 1000);
    store.SetFloat("distance", 7.5f);
    store.SetString("Vehicle0", "Unlocked");
    EXPECT_EQ(store.GetInt("Coins"), 1000);
    EXPECT_FLOAT_EQ(store.GetFloat("distance"), 7.5f);
    EXPECT_EQ(store.GetString("Vehicle0"), "Unlocked");
    // A key holds one kind; asking for another kind gives the caller's default.
    EXPECT_EQ(store.GetInt("Vehicle0", -1), -1);
    EXPECT_EQ(store.GetString("Coins", "none"), "none");
    EXPECT_EQ(store.GetInt("Mode", 3), 3);
    EXPECT_FALSE(store.HasKey("Mode"));
    EXPECT_FALSE(store.HasKey("coins"));  // keys are case-sensitive
    store.DeleteKey("Coins");
    EXPECT_FALSE(store.HasKey("Coins"));
}

TEST_F(PrefsStoreTest, SavedValuesComeBackAndUnsavedOnesAreSavedOnClose) {
    {
        PrefsStore store;
        store.Open(file);
        store.SetInt("Coins", 1500);
        store.SetString("Name", "Player");
        ASSERT_TRUE(store.Save());
        store.SetInt("Coins", 1700);  // not saved explicitly: closing saves it
        store.DeleteKey("Name");
    }
    PrefsStore again;
    again.Open(file);
    EXPECT_EQ(again.GetInt("Coins"), 1700);
    EXPECT_FALSE(again.HasKey("Name"));
    EXPECT_FALSE(again.TakeNotice().has_value());
}

TEST_F(PrefsStoreTest, SavedKeysSurviveAKilledProcess) {
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        PrefsStore store;
        store.Open(file);
        store.SetInt("Coins", 4242);
        store.SetString("Vehicle3", "Unlocked");
        store.Save();
        store.SetInt("Unsaved", 1);
        raise(SIGKILL);
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    PrefsStore store;
    store.Open(file);
    EXPECT_EQ(store.GetInt("Coins"), 4242);
    EXPECT_EQ(store.GetString("Vehicle3"), "Unlocked");
    EXPECT_FALSE(store.HasKey("Unsaved"));
}

TEST_F(PrefsStoreTest, DamagedFileIsMovedAsideReportedOnceAndTheStoreStartsEmpty) {
    {
        std::ofstream out(file, std::ios::binary);
        out << "this is not a database, just noise that a crash might leave behind";
    }
    PrefsStore store;
    store.Open(file);
    auto notice = store.TakeNotice();
    ASSERT_TRUE(notice.has_value());
    EXPECT_NE(notice->find("saved progress"), std::string::npos);
    EXPECT_FALSE(store.TakeNotice().has_value());
    EXPECT_FALSE(store.HasKey("Coins"));
    EXPECT_EQ(CountFilesStartingWith("prefs.sqlite.damaged-"), 1);
    // The new store works.
    store.SetInt("Coins", 1000);
    EXPECT_TRUE(store.Save());
    PrefsStore again;
    again.Open(file);
    EXPECT_EQ(again.GetInt("Coins"), 1000);
}

TEST_F(PrefsStoreTest, RowsOfAnUnknownKindAreSkippedButKept) {
    {
        PrefsStore store;
        store.Open(file);
        store.SetInt("Coins", 5);
        store.Save();
    }
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "INSERT INTO prefs VALUES ('Future', 9, x'00ff')", nullptr, nullptr,
                           nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    {
        PrefsStore store;
        store.Open(file);
        EXPECT_EQ(store.GetInt("Coins"), 5);
        EXPECT_FALSE(store.HasKey("Future"));
        store.SetInt("Coins", 6);
        store.Save();
    }
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, "SELECT count(*) FROM prefs WHERE key = 'Future'", -1, &stmt, nullptr);
    ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(stmt, 0), 1);
    sqlite3_finalize(stmt);
    sqlite3_close(db);
}

TEST_F(PrefsStoreTest, KeysWithQuotesAreStoredAsTheyAre) {
    {
        PrefsStore store;
        store.Open(file);
        store.SetString("it's'; DROP TABLE prefs; --", "value with 'quotes'");
        store.Save();
    }
    PrefsStore store;
    store.Open(file);
    EXPECT_EQ(store.GetString("it's'; DROP TABLE prefs; --"), "value with 'quotes'");
}

}  // namespace
}  // namespace kerbside
