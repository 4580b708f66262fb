#include "platform/prefs/PlayerPrefs.h"

#include <chrono>
#include <ctime>

#include <spdlog/spdlog.h>
#include <sqlite3.h>

namespace kerbside {
namespace {

enum Kind { kInt = 0, kFloat = 1, kString = 2 };

bool Exec(sqlite3* db, const char* sql) {
    char* error = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        spdlog::error("Saved progress: '{}' failed: {}", sql, error ? error : "unknown error");
        sqlite3_free(error);
        return false;
    }
    return true;
}

std::string Timestamp() {
    std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm tm{};
    gmtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
    return buf;
}

// Moves the store and its journal files aside under one new name, never overwriting.
std::filesystem::path MoveAside(const std::filesystem::path& file) {
    namespace fs = std::filesystem;
    std::string base = file.string() + ".damaged-" + Timestamp();
    std::string target = base;
    for (int n = 1; fs::exists(target); ++n) {
        target = base + "-" + std::to_string(n);
    }
    std::error_code ec;
    for (const char* suffix : {"", "-wal", "-shm"}) {
        fs::path from = file.string() + suffix;
        if (fs::exists(from, ec)) {
            fs::rename(from, target + suffix, ec);
            if (ec) {
                spdlog::error("Saved progress: could not move {} aside: {}", from.string(),
                              ec.message());
            }
        }
    }
    return target;
}

}  // namespace

PrefsStore* PlayerPrefs::store_ = nullptr;

PrefsStore::~PrefsStore() {
    if (!pending_.empty()) {
        Save();
    }
    Close();
}

void PrefsStore::Close() {
    if (db_) {
        sqlite3_close(db_);
        db_ = nullptr;
    }
}

void PrefsStore::Open(const std::filesystem::path& file) {
    Close();
    values_.clear();
    pending_.clear();
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    if (OpenFile(file)) {
        return;
    }
    Close();
    values_.clear();
    std::filesystem::path aside = MoveAside(file);
    notice_ =
        "Your saved progress could not be read, so the game starts afresh. The old file "
        "was kept as " +
        aside.filename().string() + ".";
    spdlog::warn(
        "Saved progress in {} was damaged; moved aside to {}; starting from first-run "
        "values",
        file.string(), aside.string());
    if (!OpenFile(file)) {
        Close();
        values_.clear();
        spdlog::error("Saved progress: {} cannot be created; progress is kept in memory only",
                      file.string());
    }
}

bool PrefsStore::OpenFile(const std::filesystem::path& file) {
    if (sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
        SQLITE_OK) {
        spdlog::error("Saved progress: cannot open {}: {}", file.string(),
                      db_ ? sqlite3_errmsg(db_) : "out of memory");
        return false;
    }
    sqlite3_busy_timeout(db_, 2000);
    if (!Exec(db_, "PRAGMA journal_mode=WAL") || !Exec(db_, "PRAGMA synchronous=FULL")) {
        return false;
    }
    sqlite3_stmt* check = nullptr;
    bool ok = sqlite3_prepare_v2(db_, "PRAGMA quick_check", -1, &check, nullptr) == SQLITE_OK &&
              sqlite3_step(check) == SQLITE_ROW &&
              std::string(reinterpret_cast<const char*>(sqlite3_column_text(check, 0))) == "ok";
    sqlite3_finalize(check);
    if (!ok) {
        spdlog::error("Saved progress: {} failed its integrity check", file.string());
        return false;
    }
    if (!Exec(db_,
              "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, "
              "kind INTEGER NOT NULL, value NOT NULL)")) {
        return false;
    }
    sqlite3_stmt* rows = nullptr;
    if (sqlite3_prepare_v2(db_, "SELECT key, kind, value FROM prefs", -1, &rows, nullptr) !=
        SQLITE_OK) {
        return false;
    }
    int rc;
    while ((rc = sqlite3_step(rows)) == SQLITE_ROW) {
        const unsigned char* keyText = sqlite3_column_text(rows, 0);
        std::string key = keyText ? reinterpret_cast<const char*>(keyText) : "";
        switch (sqlite3_column_int(rows, 1)) {
            case kInt:
                values_[key] = sqlite3_column_int(rows, 2);
                break;
            case kFloat:
                values_[key] = static_cast<float>(sqlite3_column_double(rows, 2));
                break;
            case kString: {
                const unsigned char* text = sqlite3_column_text(rows, 2);
                values_[key] = std::string(text ? reinterpret_cast<const char*>(text) : "");
                break;
            }
            default:
                // Left in the file untouched: Save only ever writes keys that changed.
                spdlog::warn("Saved progress: key '{}' has an unknown kind and is ignored", key);
        }
    }
    sqlite3_finalize(rows);
    return rc == SQLITE_DONE;
}

std::optional<std::string> PrefsStore::TakeRecoveryNotice() {
    return std::exchange(notice_, {});
}

bool PrefsStore::HasKey(const std::string& key) const {
    return values_.contains(key);
}

int PrefsStore::GetInt(const std::string& key, int defaultValue) const {
    auto it = values_.find(key);
    if (it == values_.end()) {
        return defaultValue;
    }
    const int* v = std::get_if<int>(&it->second);
    return v ? *v : defaultValue;
}

float PrefsStore::GetFloat(const std::string& key, float defaultValue) const {
    auto it = values_.find(key);
    if (it == values_.end()) {
        return defaultValue;
    }
    const float* v = std::get_if<float>(&it->second);
    return v ? *v : defaultValue;
}

std::string PrefsStore::GetString(const std::string& key, const std::string& defaultValue) const {
    auto it = values_.find(key);
    if (it == values_.end()) {
        return defaultValue;
    }
    const std::string* v = std::get_if<std::string>(&it->second);
    return v ? *v : defaultValue;
}

void PrefsStore::SetValue(const std::string& key, Value value) {
    values_[key] = std::move(value);
    pending_.insert(key);
}

void PrefsStore::SetInt(const std::string& key, int value) {
    SetValue(key, value);
}
void PrefsStore::SetFloat(const std::string& key, float value) {
    SetValue(key, value);
}
void PrefsStore::SetString(const std::string& key, const std::string& value) {
    SetValue(key, value);
}

void PrefsStore::DeleteKey(const std::string& key) {
    if (values_.erase(key) > 0) {
        pending_.insert(key);
    }
}

bool PrefsStore::Save() {
    if (!db_) {
        pending_.clear();
        return true;
    }
    if (pending_.empty()) {
        return true;
    }
    if (!Exec(db_, "BEGIN IMMEDIATE")) {
        return false;
    }
    sqlite3_stmt* upsert = nullptr;
    sqlite3_stmt* remove = nullptr;
    bool ok =
        sqlite3_prepare_v2(db_, "INSERT OR REPLACE INTO prefs (key, kind, value) VALUES (?, ?, ?)",
                           -1, &upsert, nullptr) == SQLITE_OK &&
        sqlite3_prepare_v2(db_, "DELETE FROM prefs WHERE key = ?", -1, &remove, nullptr) ==
            SQLITE_OK;
    for (auto it = pending_.begin(); ok && it != pending_.end(); ++it) {
        const std::string& key = *it;
        auto found = values_.find(key);
        sqlite3_stmt* stmt = found == values_.end() ? remove : upsert;
        sqlite3_reset(stmt);
        sqlite3_bind_text(stmt, 1, key.c_str(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        if (found != values_.end()) {
            const Value& v = found->second;
            if (const int* i = std::get_if<int>(&v)) {
                sqlite3_bind_int(stmt, 2, kInt);
                sqlite3_bind_int(stmt, 3, *i);
            } else if (const float* f = std::get_if<float>(&v)) {
                sqlite3_bind_int(stmt, 2, kFloat);
                sqlite3_bind_double(stmt, 3, *f);
            } else {
                const std::string& s = std::get<std::string>(v);
                sqlite3_bind_int(stmt, 2, kString);
                sqlite3_bind_text(stmt, 3, s.c_str(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
            }
        }
        ok = sqlite3_step(stmt) == SQLITE_DONE;
    }
    if (!ok) {
        spdlog::error("Saved progress: writing failed: {}", sqlite3_errmsg(db_));
    }
    sqlite3_finalize(upsert);
    sqlite3_finalize(remove);
    if (!ok || !Exec(db_, "COMMIT")) {
        Exec(db_, "ROLLBACK");
        return false;
    }
    pending_.clear();
    return true;
}

PrefsStore& PlayerPrefs::Store() {
    static PrefsStore memoryOnly;
    return store_ ? *store_ : memoryOnly;
}

void PlayerPrefs::Bind(PrefsStore* store) {
    store_ = store;
}

bool PlayerPrefs::HasKey(const std::string& key) {
    return Store().HasKey(key);
}
int PlayerPrefs::GetInt(const std::string& key, int d) {
    return Store().GetInt(key, d);
}
float PlayerPrefs::GetFloat(const std::string& key, float d) {
    return Store().GetFloat(key, d);
}
std::string PlayerPrefs::GetString(const std::string& key, const std::string& d) {
    return Store().GetString(key, d);
}
void PlayerPrefs::SetInt(const std::string& key, int v) {
    Store().SetInt(key, v);
}
void PlayerPrefs::SetFloat(const std::string& key, float v) {
    Store().SetFloat(key, v);
}
void PlayerPrefs::SetString(const std::string& key, const std::string& v) {
    Store().SetString(key, v);
}
void PlayerPrefs::DeleteKey(const std::string& key) {
    Store().DeleteKey(key);
}
void PlayerPrefs::Save() {
    Store().Save();
}

}  // namespace kerbside
