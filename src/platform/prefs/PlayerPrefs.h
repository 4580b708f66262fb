#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <variant>

struct sqlite3;

namespace kerbside {

// The saved progress: int, float and string values by key. Reads never create keys; writes
// stay in memory until Save commits all of them in one transaction. Backed by one SQLite file
// (WAL journal, synchronous FULL), or by memory alone when no file is opened.
class PrefsStore {
public:
    PrefsStore() = default;
    ~PrefsStore();
    PrefsStore(const PrefsStore&) = delete;
    PrefsStore& operator=(const PrefsStore&) = delete;

    // Opens or creates the file. A damaged or unreadable file is moved aside (never deleted)
    // and the store starts empty; the returned notice says so, once.
    void Open(const std::filesystem::path& file);
    bool isOpen() const { return db_ != nullptr; }
    // A message for the player about a store that had to be set aside; empty after one read.
    std::optional<std::string> TakeRecoveryNotice();

    bool HasKey(const std::string& key) const;
    int GetInt(const std::string& key, int defaultValue = 0) const;
    float GetFloat(const std::string& key, float defaultValue = 0.0f) const;
    std::string GetString(const std::string& key, const std::string& defaultValue = "") const;
    void SetInt(const std::string& key, int value);
    void SetFloat(const std::string& key, float value);
    void SetString(const std::string& key, const std::string& value);
    void DeleteKey(const std::string& key);
    // Commits pending writes; false (and the writes kept pending) if the disk refused them.
    bool Save();

private:
    using Value = std::variant<int, float, std::string>;
    bool OpenFile(const std::filesystem::path& file);
    void Close();
    void SetValue(const std::string& key, Value value);

    std::map<std::string, Value> values_;
    std::set<std::string> pending_;
    sqlite3* db_ = nullptr;
    std::optional<std::string> notice_;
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
