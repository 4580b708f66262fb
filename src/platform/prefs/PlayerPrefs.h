#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <variant>

struct sqlite3;

namespace kerbside {

struct PrefsFailure;

// The saved progress: int, float and string values by key. Reads never create keys; writes
// stay in memory until Save commits all of them in one transaction. Backed by one SQLite file
// (WAL journal, synchronous FULL), or by memory alone when no file is opened.
//
// Only a file that is not a database or fails its integrity check counts as damaged: it is
// moved aside (never deleted) and the store starts empty. A file that is busy, on a full or
// failing disk, or in a folder that cannot be written is left as it is; the store plays on
// what it could read and every later Save tries the file again. One store at a time holds a
// data folder (a lock file beside the store); another store opened on it reads what it can and
// never saves.
class PrefsStore {
public:
    enum class Access {
        Memory,     // no file: nothing is ever written
        Saving,     // the file is open and saves go to it
        Retrying,   // the file could not be opened for writing; each Save tries again
        OtherCopy,  // another copy of the game holds the data folder; this one never saves
    };

    PrefsStore() = default;
    ~PrefsStore();
    PrefsStore(const PrefsStore&) = delete;
    PrefsStore& operator=(const PrefsStore&) = delete;

    void Open(const std::filesystem::path& file);
    Access access() const { return access_; }
    // Messages for the player about the store, oldest first, each handed out once: a file set
    // aside, saves that cannot be made and why, saves that work again.
    std::optional<std::string> TakeNotice();
    // Changes not yet in the file, and why the last attempt to write them failed.
    bool hasUnsavedChanges() const { return !pending_.empty(); }
    const std::string& saveProblem() const { return problem_; }

    bool HasKey(const std::string& key) const;
    int GetInt(const std::string& key, int defaultValue = 0) const;
    float GetFloat(const std::string& key, float defaultValue = 0.0f) const;
    std::string GetString(const std::string& key, const std::string& defaultValue = "") const;
    void SetInt(const std::string& key, int value);
    // Only finite values are stored; NaN and infinities are refused with a warning.
    void SetFloat(const std::string& key, float value);
    void SetString(const std::string& key, const std::string& value);
    void DeleteKey(const std::string& key);
    // Commits pending writes; false (and the writes kept pending) if they could not be written.
    bool Save();

private:
    // A row whose value is not one of its kind (2.9 or 99999999999 as an int): the key is
    // there, every read gives the caller's default, and the row is left in the file.
    struct Unreadable {};
    using Value = std::variant<int, float, std::string, Unreadable>;

    PrefsFailure Connect();
    PrefsFailure ConnectOrSetAside();
    PrefsFailure Describe(sqlite3* db, int rc) const;
    bool ReadSnapshot(bool ignoreLocks);
    static int ReadRows(sqlite3* db, std::map<std::string, Value>& out);
    void Adopt(std::map<std::string, Value> stored);
    PrefsFailure Commit();
    void ReportSaveFailure(const PrefsFailure& failure);
    void Notice(const std::string& text);
    void Close();
    void SetValue(const std::string& key, Value value);
    const Value* Find(const std::string& key) const;
    static int OnBusy(void* store, int attempts);

    std::filesystem::path file_;
    std::map<std::string, Value> values_;
    std::set<std::string> pending_;
    sqlite3* db_ = nullptr;
    int lockFd_ = -1;
    Access access_ = Access::Memory;
    std::string problem_;
    std::deque<std::string> notices_;
    std::chrono::steady_clock::time_point deadline_{};

    // While nothing of the file could be read, reads answer from memory alone. Each such read
    // of a key this run has not written is noted; when the file opens later, a write made after
    // a read that the file contradicts gives way to the saved value.
    bool blind_ = false;
    mutable std::uint64_t clock_ = 0;
    mutable std::map<std::string, std::uint64_t> blindReads_;
    std::map<std::string, std::uint64_t> writtenAt_;
};

// The game's access to the store of the running engine.
class PlayerPrefs {
public:
    static bool HasKey(const std::string& key);
    static int GetInt(const std::string& key, int defaultValue = 0);
    static float GetFloat(const std::string& key, float defaultValue = 0.0f);
    static std::string GetString(const std::string& key, const std::string& defaultValue = "");
    static void SetInt(const std::string& key, int value);
    static void SetFloat(const std::string& key, float value);
    static void SetString(const std::string& key, const std::string& value);
    static void DeleteKey(const std::string& key);
    static void Save();

    static PrefsStore& Store();
    static void Bind(PrefsStore* store);

private:
    static PrefsStore* store_;
};

}  // namespace kerbside
