/*
 * Checks the preferences store against real files: typed reads, saving and reopening, a killed
 * process, a damaged file and rows the store cannot read. Most tests write through one store in an
 * inner block, whose end closes it, and then open a second store on the same path, so that what is
 * read back has come from the file. Some open the file with plain SQLite in between, to plant rows
 * or to count what a later save left there.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>
#include <cfloat>
#include <climits>
#include <cmath>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>

#include <sqlite3.h>

#include "platform/prefs/PlayerPrefs.h"

namespace kerbside {
namespace {

namespace fs = std::filesystem;

class PrefsStoreTest : public ::testing::Test {
protected:
    // The process id and test name keep tests that run at the same time out of each other's files.
    // Clearing first removes what an earlier run with the same id may have left.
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
            // Searching backwards from position 0 can match only at the start, so this is a
            // starts-with test; each match adds 1.
            n += entry.path().filename().string().rfind(prefix, 0) == 0;
        }
        return n;
    }

    fs::path dir;
    fs::path file;
};

TEST_F(PrefsStoreTest, ValuesAreTypedAndReadsNeverCreateKeys) {
    // No file is opened here: typing, defaults and deletion have to work on the values held in
    // memory.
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
        // The deletion is pending as well, so closing has to carry it into the file along with the
        // new number.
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
        // SIGKILL runs no destructors, so the save on closing cannot happen and the last key must
        // be missing afterwards. The _exit below is reached only if the signal did not end the
        // child, and the parent's WIFSIGNALED check would then fail.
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
        // Plain text lacks the header an SQLite file starts with, so it cannot be read as a
        // database.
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
    // The first store is still open here, so the value must have reached the file through Save,
    // not through closing.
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
    // Written behind the store's back, after the block above has created the table and closed its
    // connection.
    ASSERT_EQ(sqlite3_exec(db, "INSERT INTO prefs VALUES ('Future', 9, x'00ff')", nullptr, nullptr,
                           nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    {
        PrefsStore store;
        store.Open(file);
        EXPECT_EQ(store.GetInt("Coins"), 5);
        EXPECT_FALSE(store.HasKey("Future"));
        // The changed value gives Save something to write; a save that rewrote the table from the
        // keys in memory would lose the planted row.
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
        // Pasted into SQL text, this key would end its string at a quote and drop the table.
        store.SetString("it's'; DROP TABLE prefs; --", "value with 'quotes'");
        store.Save();
    }
    PrefsStore store;
    store.Open(file);
    EXPECT_EQ(store.GetString("it's'; DROP TABLE prefs; --"), "value with 'quotes'");
}

TEST_F(PrefsStoreTest, EveryValueComesBackExactly) {
    // The length is given (6 + 1 + 5 = 12) because a string built from the literal alone would
    // stop at the NUL.
    const std::string withNul("before\0after", 12);
    const std::string allBytes = [] {
        std::string s;
        for (int c = 0; c < 256; ++c) {
            s += static_cast<char>(c);
        }
        return s;
    }();
    const int ints[] = {0, -1, 1000, INT_MAX, INT_MIN};
    // Includes negative zero and the smallest subnormal, which a detour through rounded text or a
    // flush to zero would alter.
    const float floats[] = {0.1f, -0.0f, FLT_MAX, -FLT_MAX, FLT_MIN, FLT_TRUE_MIN, 1.0f / 3.0f};
    const std::string strings[] = {"", withNul, allBytes, "Bus \u00e9\u6f22",
                                   std::string(70000, 'k')};
    {
        PrefsStore store;
        store.Open(file);
        for (std::size_t i = 0; i < std::size(ints); ++i) {
            store.SetInt("int" + std::to_string(i), ints[i]);
        }
        for (std::size_t i = 0; i < std::size(floats); ++i) {
            store.SetFloat("float" + std::to_string(i), floats[i]);
        }
        for (std::size_t i = 0; i < std::size(strings); ++i) {
            store.SetString("string" + std::to_string(i), strings[i]);
        }
        store.SetString(withNul, "a key with a NUL");
        ASSERT_TRUE(store.Save());
    }
    PrefsStore store;
    store.Open(file);
    for (std::size_t i = 0; i < std::size(ints); ++i) {
        // The default of 7 is not among the stored numbers, so a missing key cannot pass for a
        // value that came back.
        EXPECT_EQ(store.GetInt("int" + std::to_string(i), 7), ints[i]) << i;
    }
    for (std::size_t i = 0; i < std::size(floats); ++i) {
        const float back = store.GetFloat("float" + std::to_string(i), 7.0f);
        // Compared byte by byte, because == holds -0.0 and 0.0 to be equal.
        EXPECT_EQ(std::memcmp(&back, &floats[i], sizeof back), 0) << i << ": " << back;
    }
    for (std::size_t i = 0; i < std::size(strings); ++i) {
        EXPECT_TRUE(store.GetString("string" + std::to_string(i)) == strings[i]) << i;
    }
    EXPECT_EQ(store.GetString(withNul), "a key with a NUL");
    // The key with a NUL must not have been cut to its first six characters.
    EXPECT_FALSE(store.HasKey("before"));
}

TEST_F(PrefsStoreTest, FloatsThatAreNotFiniteAreRefusedAndTheRestIsSaved) {
    {
        PrefsStore store;
        store.Open(file);
        store.SetFloat("distance", 7.5f);
        ASSERT_TRUE(store.Save());
        for (float bad : {std::nanf(""), INFINITY, -INFINITY}) {
            // One key already has a value and the other does not exist: a refused write must leave
            // the first at 7.5 and must not create the second.
            store.SetFloat("distance", bad);
            store.SetFloat("rotationXAxis", bad);
        }
        store.SetInt("Coins", 1200);
        EXPECT_FLOAT_EQ(store.GetFloat("distance"), 7.5f);
        EXPECT_FALSE(store.HasKey("rotationXAxis"));
        EXPECT_TRUE(store.Save());
    }
    PrefsStore again;
    again.Open(file);
    EXPECT_EQ(again.GetInt("Coins"), 1200);
    EXPECT_FLOAT_EQ(again.GetFloat("distance"), 7.5f);
}

TEST_F(PrefsStoreTest, StoredValuesNotOfTheirKindReadAsTheDefaultAndStayInTheFile) {
    struct Row {
        int kind;
        const char* literal;
    };
    // Each row pairs a kind with a value that does not fit it. Kind 0 gets a fraction, text, a
    // blob and numbers outside int, such as -2147483649, one below INT_MIN; kind 1 gets text, a
    // blob and 1e39, past FLT_MAX of about 3.4e38; kind 2 gets bare numbers. A silent conversion
    // could turn 2.9 into 2 or '12abc' into 12.
    const Row rows[] = {
        {0, "2.9"},   {0, "'12abc'"}, {0, "99999999999"}, {0, "-2147483649"}, {0, "x'0102'"},
        {1, "'abc'"}, {1, "1e39"},    {1, "x'00'"},       {2, "5"},           {2, "2.5"},
    };
    {
        PrefsStore store;
        store.Open(file);
        store.SetInt("Coins", 5);
        ASSERT_TRUE(store.Save());
    }
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        const std::string sql = "INSERT INTO prefs VALUES ('bad" + std::to_string(i) + "', " +
                                std::to_string(rows[i].kind) + ", " + rows[i].literal + ")";
        ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sql;
    }
    sqlite3_close(db);
    {
        PrefsStore store;
        store.Open(file);
        for (std::size_t i = 0; i < std::size(rows); ++i) {
            const std::string key = "bad" + std::to_string(i);
            SCOPED_TRACE(rows[i].literal);
            // Unlike a row of an unknown kind, the key counts as present, yet reading it as any of
            // the three kinds gives the caller's default.
            EXPECT_TRUE(store.HasKey(key));
            EXPECT_EQ(store.GetInt(key, 7), 7);
            EXPECT_EQ(store.GetFloat(key, 7.0f), 7.0f);
            EXPECT_EQ(store.GetString(key, "seven"), "seven");
        }
        EXPECT_EQ(store.GetInt("Coins"), 5);
        store.SetInt("Coins", 6);
        ASSERT_TRUE(store.Save());
    }
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, "SELECT count(*) FROM prefs WHERE key LIKE 'bad%'", -1, &stmt, nullptr);
    ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
    // Compared with the size of the table above, so a single row dropped or replaced by the save
    // shows up.
    EXPECT_EQ(sqlite3_column_int(stmt, 0), static_cast<int>(std::size(rows)));
    sqlite3_finalize(stmt);
    sqlite3_close(db);
}

}  // namespace
}  // namespace kerbside
