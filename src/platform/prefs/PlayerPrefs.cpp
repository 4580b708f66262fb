/*
 * Keeps the player's progress as typed key/value pairs in memory and writes them to an SQLite file
 * when Save is called. Opening takes a lock file, connects, checks the file and merges its rows
 * into `values_`; getters then read from that map, while setters and deletes change it and note
 * the key in `pending_`. Save commits the pending keys in one transaction and, if the file could
 * not be opened earlier, first tries to connect again. Failures don't stop the game: they pass as
 * a PrefsFailure up to Open or Save, which log them and queue a notice for TakeNotice. The static
 * PlayerPrefs functions forward to the store given to Bind, or to a shared fallback store.
 */
#include "platform/prefs/PlayerPrefs.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#include <cctype>
#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <ctime>
#include <limits>
#include <thread>

#include <fmt/format.h>
#include <spdlog/spdlog.h>
#include <sqlite3.h>

namespace kerbside {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// What stopped the store from using its file. `reason` is for the player, `detail` for the log.
struct PrefsFailure {
    // Three of these steer the code: Busy is retried until the deadline and rules out a read
    // without locks, Damaged gets the file moved aside, and OtherCopy at opening turns saving off.
    // The others differ just in the text they carry.
    enum class Fault { None, Damaged, Unmovable, Busy, OtherCopy, Full, SizeLimit, ReadOnly, Io };
    Fault fault = Fault::None;
    std::string reason;
    std::string detail;
    explicit operator bool() const { return fault != Fault::None; }
};

namespace {

using Fault = PrefsFailure::Fault;

// These numbers are stored in the `kind` column, so changing one would make rows in existing files
// read as another type.
enum Kind { kInt = 0, kFloat = 1, kString = 2 };

// A busy file is waited for this long when the game starts, and this long at each save.
constexpr auto kOpenWait = std::chrono::seconds(3);
constexpr auto kSaveWait = std::chrono::seconds(2);

// The time is in UTC and exact to one second, so two calls within the same second give the same
// text; MoveAside adds a counter for that case.
std::string Timestamp() {
    std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm tm{};
    gmtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
    return buf;
}

// Moves the store and its journal files aside under one new name, never overwriting. Either
// the store and its journal both move, or nothing does.
std::optional<fs::path> MoveAside(const fs::path& file, std::string& error) {
    std::string base = file.string() + ".damaged-" + Timestamp();
    std::string target = base;
    std::error_code ec;
    // A rename would replace an existing file, so a free name is looked for first: the plain name,
    // then the same with -1, -2 and so on.
    for (int n = 1; fs::exists(target, ec); ++n) {
        target = base + "-" + std::to_string(n);
    }
    fs::rename(file, target, ec);
    if (ec) {
        error = ec.message();
        return std::nullopt;
    }
    // The -wal file can hold commits that are not in the main file yet, and if left behind it
    // would sit beside the new store made under the old name.
    for (const char* suffix : {"-wal", "-shm"}) {
        const fs::path from = file.string() + suffix;
        if (fs::exists(from, ec)) {
            fs::rename(from, target + suffix, ec);
            // Failing to move the -wal file undoes the first rename, with its own error code so
            // that `error` keeps the real cause. A -shm file that won't move is tolerated, because
            // SQLite can rebuild it.
            if (ec && std::string(suffix) == "-wal") {
                error = ec.message();
                std::error_code back;
                fs::rename(target, file, back);
                return std::nullopt;
            }
        }
    }
    return fs::path(target);
}

// An `err` of 0, which Describe passes when SQLite has no system error to give, ends in the
// default case as Io.
PrefsFailure FromErrno(int err, const fs::path& file, const std::string& detail) {
    switch (err) {
        case ENOSPC:
        case EDQUOT:
            return {Fault::Full, "the disk is full", detail};
        case EFBIG:
            return {Fault::SizeLimit, "the file size limit was reached", detail};
        case EROFS:
        case EACCES:
        case EPERM:
            return {Fault::ReadOnly, file.parent_path().string() + " cannot be written to", detail};
        default:
            return {Fault::Io, "the disk reported an error", detail};
    }
}

// The path in the file's place, or in its folder's, that is not what it should be.
std::optional<std::string> PathInTheWay(const fs::path& file) {
    std::error_code ec;
    if (fs::is_directory(file, ec)) {
        return file.string() + " is a folder, not a file";
    }
    // Climbs to the nearest ancestor that exists and judges that one. For /data/game/prefs.db
    // where /data is a plain file, /data/game does not exist, so the loop goes on to /data and
    // reports it.
    for (fs::path p = file.parent_path(); !p.empty(); p = p.parent_path()) {
        if (fs::exists(p, ec)) {
            if (!fs::is_directory(p, ec)) {
                return p.string() + " is a file, not a folder";
            }
            break;
        }
        // The parent of the root is the root itself, so without this the loop would not end there.
        if (p == p.parent_path()) {
            break;
        }
    }
    return std::nullopt;
}

// The text is fetched before the size because fetching it may convert the value, and the size must
// be that of the converted bytes. Building the string from the size keeps zero bytes inside it; a
// NULL column gives an empty string.
std::string Bytes(sqlite3_stmt* stmt, int column) {
    const unsigned char* text = sqlite3_column_text(stmt, column);
    const int size = sqlite3_column_bytes(stmt, column);
    return text ? std::string(reinterpret_cast<const char*>(text), size) : std::string();
}

// A read-only URI for the file; `immutable` reads without taking any lock (for folders
// nobody can write to, where SQLite cannot make its lock files).
std::string ReadOnlyUri(const fs::path& file, bool immutable) {
    std::string uri = "file:";
    // Characters such as ?, # and % have a meaning in a URI and would cut or change the path, so
    // all but a few plain ones are escaped: "a b?.db" becomes "a%20b%3F.db".
    for (unsigned char c : file.string()) {
        if (std::isalnum(c) || std::strchr("/-._~", c)) {
            uri += static_cast<char>(c);
        } else {
            uri += fmt::format("%{:02X}", c);
        }
    }
    return uri + (immutable ? "?mode=ro&immutable=1" : "?mode=ro");
}

// Separates "no such table" from "could not look". `rc` ends as SQLITE_DONE for both a yes and a
// no, and holds the error code otherwise, so ReadRows can pass it on and a file without the table
// counts as read with no rows.
bool HasPrefsTable(sqlite3* db, int& rc) {
    sqlite3_stmt* stmt = nullptr;
    rc = sqlite3_prepare_v2(db,
                            "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'prefs'",
                            -1, &stmt, nullptr);
    if (rc != SQLITE_OK) {
        return false;
    }
    rc = sqlite3_step(stmt);
    sqlite3_finalize(stmt);
    const bool found = rc == SQLITE_ROW;
    if (rc == SQLITE_ROW || rc == SQLITE_DONE) {
        rc = SQLITE_DONE;
    }
    return found;
}

}  // namespace

PrefsStore* PlayerPrefs::store_ = nullptr;

// Changes still pending get one last try, which may wait for a busy file up to the save deadline.
// This must come before Close, since Commit needs the connection.
PrefsStore::~PrefsStore() {
    if (!pending_.empty()) {
        Save();
    }
    Close();
}

// The database is closed before the lock is let go, so another copy cannot take the lock while
// this one still has the file open. Both members are reset, which makes a second call harmless.
void PrefsStore::Close() {
    if (db_) {
        sqlite3_close(db_);
        db_ = nullptr;
    }
    if (lockFd_ >= 0) {
        ::close(lockFd_);
        lockFd_ = -1;
    }
}

void PrefsStore::Notice(const std::string& text) {
    spdlog::warn("Saved progress: {}", text);
    notices_.push_back(text);
}

// Hands out the oldest notice and removes it, so a caller repeats this until it gets nullopt.
std::optional<std::string> PrefsStore::TakeNotice() {
    if (notices_.empty()) {
        return std::nullopt;
    }
    std::string text = std::move(notices_.front());
    notices_.pop_front();
    return text;
}

// SQLite calls this while a lock is in its way: 0 makes it give up with a busy error, 1 makes it
// try again. It relies on `deadline_`, which Open and Save set before they touch the file.
int PrefsStore::OnBusy(void* store, int) {
    if (Clock::now() >= static_cast<PrefsStore*>(store)->deadline_) {
        return 0;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return 1;
}

// Must run while `db` is still open and before another call on it, because the message and the
// system error are those of its latest failure.
PrefsFailure PrefsStore::Describe(sqlite3* db, int rc) const {
    const std::string detail = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    // The low byte is the primary code, so extended codes fall into the same cases: 517 & 0xff is
    // 5, which is SQLITE_BUSY.
    switch (rc & 0xff) {
        case SQLITE_NOTADB:
        case SQLITE_CORRUPT:
            return {Fault::Damaged, "the file is damaged", detail};
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            return {Fault::Busy, "the file is in use by another program", detail};
        case SQLITE_FULL:
            return {Fault::Full, "the disk is full", detail};
        case SQLITE_READONLY:
        case SQLITE_PERM:
            return {Fault::ReadOnly, file_.string() + " cannot be written to", detail};
        // Failures to open, read or write land here, and the system's error number tells a full
        // disk or a forbidden folder from other trouble.
        default: {
            const int err = db ? sqlite3_system_errno(db) : 0;
            return FromErrno(err, file_,
                             detail + (err ? ": " + std::string(std::strerror(err)) : ""));
        }
    }
}

// Starts from nothing: changes still pending for an earlier file are dropped, not saved. The
// outcome is not returned but left in `access_`, `problem_` and the notices.
void PrefsStore::Open(const std::filesystem::path& file) {
    Close();
    values_.clear();
    pending_.clear();
    notices_.clear();
    problem_.clear();
    blind_ = false;
    blindReads_.clear();
    writtenAt_.clear();
    file_ = file;
    deadline_ = Clock::now() + kOpenWait;
    const PrefsFailure failure = ConnectOrSetAside();
    if (!failure) {
        access_ = Access::Saving;
        return;
    }
    spdlog::error("Saved progress: {} cannot be opened for writing: {} ({})", file_.string(),
                  failure.reason, failure.detail);
    problem_ = failure.reason;
    if (failure.fault == Fault::OtherCopy) {
        access_ = Access::OtherCopy;
        // The other copy may be writing at this moment, so the read must respect its locks.
        ReadSnapshot(false);
        Notice(
            "Another copy of the game is running with this data folder, so this copy will not "
            "save progress.");
        return;
    }
    access_ = Access::Retrying;
    std::error_code ec;
    // With no file there is no earlier progress to miss, so the store is not marked blind and the
    // player is told just about saving.
    if (!fs::exists(file_, ec)) {
        Notice("Your progress cannot be saved right now: " + failure.reason +
               ". The game keeps trying.");
        return;
    }
    // A busy file may be halfway through another program's write: only a locked read is safe.
    if (ReadSnapshot(failure.fault != Fault::Busy)) {
        Notice("Your progress cannot be saved right now: " + failure.reason +
               ". You can play on with your saved progress; the game keeps trying to save it.");
    } else {
        // From here until a connection succeeds, reads and writes are numbered by `clock_`, so
        // that Adopt can tell which changes were made after the game had read a wrong first-run
        // value.
        blind_ = true;
        Notice("Your saved progress cannot be read right now: " + failure.reason +
               ". It is left as it is; the game starts with first-run values and keeps trying "
               "to open it.");
    }
}

// The caller must have set `deadline_`, which limits the retries here as well as the waits inside
// SQLite.
PrefsFailure PrefsStore::ConnectOrSetAside() {
    PrefsFailure failure = Connect();
    // SQLite gives up at once where waiting could deadlock (another program's write on a
    // rollback journal); those are waited out here.
    while (failure.fault == Fault::Busy && Clock::now() < deadline_) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        failure = Connect();
    }
    if (failure.fault != Fault::Damaged) {
        return failure;
    }
    spdlog::error("Saved progress: {} is damaged: {}", file_.string(), failure.detail);
    std::string error;
    // The lock file is not moved, so the lock stays held and also covers the new store made at the
    // old path.
    const auto aside = MoveAside(file_, error);
    if (!aside) {
        return {Fault::Unmovable, "the damaged file could not be set aside (" + error + ")",
                failure.detail};
    }
    Notice(
        "Your saved progress could not be read, so the game starts afresh. The old file was kept "
        "as " +
        aside->filename().string() + ".");
    // One more try, now with the damaged file gone, creates an empty store. Whatever this attempt
    // returns is final, so a second damaged result does not move anything again.
    return Connect();
}

// Makes one attempt, and sets `db_` and merges the rows after all the checks have passed. A failed
// attempt leaves `values_` and `pending_` untouched, but keeps a lock it has won for the next
// attempt.
PrefsFailure PrefsStore::Connect() {
    if (auto problem = PathInTheWay(file_)) {
        return {Fault::ReadOnly, *problem, "path in the way"};
    }
    std::error_code ec;
    if (!file_.parent_path().empty()) {
        fs::create_directories(file_.parent_path(), ec);
        if (ec) {
            return FromErrno(ec.value(), file_, ec.message());
        }
    }
    // A lock from an earlier attempt is kept, because locking the file again through a second
    // descriptor would clash with our own lock.
    if (lockFd_ < 0) {
        const std::string lockPath = file_.string() + ".lock";
        // O_CLOEXEC keeps programs started by the game from inheriting the descriptor and holding
        // the lock after the game has ended.
        int fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        // Locking does not need write access, so a lock file that can just be read still serves.
        if (fd < 0) {
            fd = ::open(lockPath.c_str(), O_RDONLY | O_CLOEXEC);
        }
        // Without a lock file (a folder nobody can write to) nothing can be saved here anyway.
        if (fd >= 0) {
            if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
                lockFd_ = fd;
            } else {
                // `close` may overwrite errno, so it is saved first. EWOULDBLOCK means someone
                // else holds the lock; after other errors the store carries on without one.
                const int err = errno;
                ::close(fd);
                if (err == EWOULDBLOCK) {
                    return {Fault::OtherCopy, "another copy of the game is using this data folder",
                            lockPath + " is locked"};
                }
            }
        }
    }
    sqlite3* db = nullptr;
    int rc =
        sqlite3_open_v2(file_.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    // The failure passed in is built before this closes `db`, so Describe can still ask the
    // connection for its message. SQLite can hand back a handle even when opening fails, so that
    // path closes it too.
    auto fail = [&](PrefsFailure failure) {
        sqlite3_close(db);
        return failure;
    };
    if (rc != SQLITE_OK) {
        return fail(Describe(db, rc));
    }
    // SQLite may open a file it cannot write to as read-only and still report success, which would
    // otherwise surface at the first write.
    if (sqlite3_db_readonly(db, "main") == 1) {
        return fail({Fault::ReadOnly, file_.string() + " is read-only", "opened read-only"});
    }
    sqlite3_busy_handler(db, &PrefsStore::OnBusy, this);
    // WAL lets others read while a save is written, and FULL syncs at each commit so that a
    // finished save survives a power cut. Opening does not read the file's content, so a file that
    // is no database shows up from here on. The busy handler is set first because these steps can
    // already meet a lock.
    for (const char* sql : {"PRAGMA journal_mode=WAL", "PRAGMA synchronous=FULL"}) {
        if ((rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr)) != SQLITE_OK) {
            return fail(Describe(db, rc));
        }
    }
    sqlite3_stmt* check = nullptr;
    rc = sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &check, nullptr);
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(check);
    }
    // A sound file gives a single row reading "ok"; otherwise the rows describe problems, and the
    // first is enough. The text must be taken before the statement is finalized.
    const bool intact = rc == SQLITE_ROW && Bytes(check, 0) == "ok";
    sqlite3_finalize(check);
    if (rc == SQLITE_ROW && !intact) {
        return fail({Fault::Damaged, "the file is damaged", "failed its integrity check"});
    }
    if (rc != SQLITE_ROW) {
        return fail(Describe(db, rc));
    }
    // `value` has no declared type, so SQLite keeps numbers and texts as they were bound.
    rc = sqlite3_exec(db,
                      "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, "
                      "kind INTEGER NOT NULL, value NOT NULL)",
                      nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        return fail(Describe(db, rc));
    }
    // Rows go into a separate map, so a read that fails halfway does not leave a mix in `values_`.
    std::map<std::string, Value> stored;
    if ((rc = ReadRows(db, stored)) != SQLITE_DONE) {
        return fail(Describe(db, rc));
    }
    db_ = db;
    Adopt(std::move(stored));
    return {};
}

// Tries a normal read-only connection and then, if locks may be ignored, an immutable one.
// `values_` is replaced on success and otherwise left as it was.
bool PrefsStore::ReadSnapshot(bool ignoreLocks) {
    for (bool immutable : {false, true}) {
        if (immutable && !ignoreLocks) {
            break;
        }
        sqlite3* db = nullptr;
        std::map<std::string, Value> stored;
        int rc = sqlite3_open_v2(ReadOnlyUri(file_, immutable).c_str(), &db,
                                 SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
        if (rc == SQLITE_OK) {
            sqlite3_busy_handler(db, &PrefsStore::OnBusy, this);
            rc = ReadRows(db, stored);
        }
        sqlite3_close(db);
        if (rc == SQLITE_DONE) {
            values_ = std::move(stored);
            spdlog::info("Saved progress: read {} keys from {} without saving to it",
                         values_.size(), file_.string());
            return true;
        }
    }
    return false;
}

// Returns SQLITE_DONE when all rows were read, also when there is no table; other codes are
// errors, and `out` may then be partly filled.
int PrefsStore::ReadRows(sqlite3* db, std::map<std::string, Value>& out) {
    int rc = SQLITE_OK;
    if (!HasPrefsTable(db, rc)) {
        return rc;
    }
    sqlite3_stmt* rows = nullptr;
    if ((rc = sqlite3_prepare_v2(db, "SELECT key, kind, value FROM prefs", -1, &rows, nullptr)) !=
        SQLITE_OK) {
        return rc;
    }
    while ((rc = sqlite3_step(rows)) == SQLITE_ROW) {
        const std::string key = Bytes(rows, 0);
        // The type is taken before the value is read, since reading may convert it and the type is
        // undefined after that.
        const int type = sqlite3_column_type(rows, 2);
        const char* expected = nullptr;
        switch (sqlite3_column_int(rows, 1)) {
            case kInt: {
                // The value is read as 64 bits so that one too large can be noticed: 3000000000 is
                // above 2147483647 and is marked unreadable, where a plain cast would give
                // -1294967296.
                const sqlite3_int64 v = sqlite3_column_int64(rows, 2);
                if (type == SQLITE_INTEGER && v >= std::numeric_limits<int>::min() &&
                    v <= std::numeric_limits<int>::max()) {
                    out[key] = static_cast<int>(v);
                } else {
                    expected = "a whole number within 32 bits";
                }
                break;
            }
            case kFloat: {
                // Whole numbers are accepted too. The bound matters because converting a double
                // beyond the float range, such as 1e39, is undefined.
                const double v = sqlite3_column_double(rows, 2);
                if ((type == SQLITE_FLOAT || type == SQLITE_INTEGER) && std::isfinite(v) &&
                    std::fabs(v) <= FLT_MAX) {
                    out[key] = static_cast<float>(v);
                } else {
                    expected = "a finite float";
                }
                break;
            }
            case kString:
                if (type == SQLITE_TEXT || type == SQLITE_BLOB) {
                    out[key] = Bytes(rows, 2);
                } else {
                    expected = "a text";
                }
                break;
            default:
                // Left in the file untouched: Save only ever writes keys that changed.
                spdlog::warn("Saved progress: key '{}' has an unknown kind and is ignored", key);
        }
        if (expected) {
            // The key stays known, so HasKey is true while the getters return their defaults. It
            // is not pending, so the row in the file keeps its value until the game sets or
            // deletes the key.
            out[key] = Unreadable{};
            const std::string shown = type == SQLITE_BLOB
                                          ? fmt::format("{} bytes", sqlite3_column_bytes(rows, 2))
                                          : fmt::format("'{:.40}'", Bytes(rows, 2));
            spdlog::warn("Saved progress: '{}' holds {}, not {}; it reads as the default", key,
                         shown, expected);
        }
    }
    sqlite3_finalize(rows);
    return rc;
}

// Merges the file's rows with this run's changes. Say the file holds coins = 500 and the blind run
// read coins (1), then set it to 10 (2): `stale` is 1, the write at 2 came later, and 500 is kept.
// A write numbered before that read would win over the file.
void PrefsStore::Adopt(std::map<std::string, Value> stored) {
    // The first read from memory that the file now contradicts: writes after it were made on
    // progress the run could not see, and give way where the file has a value of its own.
    std::uint64_t stale = std::numeric_limits<std::uint64_t>::max();
    if (blind_) {
        for (const auto& [key, at] : blindReads_) {
            // A read of a key that the file lacks got the right answer, so it does not make later
            // writes stale.
            if (stored.contains(key)) {
                stale = std::min(stale, at);
            }
        }
    }
    for (auto it = pending_.begin(); it != pending_.end();) {
        const std::string& key = *it;
        auto written = writtenAt_.find(key);
        if (written != writtenAt_.end() && written->second > stale && stored.contains(key)) {
            spdlog::warn(
                "Saved progress: kept the saved '{}'; this run changed it after reading progress "
                "that could not be opened then",
                key);
            it = pending_.erase(it);
            continue;
        }
        auto mine = values_.find(key);
        // A pending key without a value is a deletion, so the file's value must not come back.
        // Surviving keys stay in `pending_` for Commit to write.
        if (mine == values_.end()) {
            stored.erase(key);
        } else {
            stored[key] = mine->second;
        }
        ++it;
    }
    values_ = std::move(stored);
    blind_ = false;
    blindReads_.clear();
    writtenAt_.clear();
}

// Though const, this records reads while the store is blind, and HasKey counts as one. The first
// read of a key keeps its number, and keys already written in this run are skipped because they
// return the run's own value. The pointer holds until that entry is removed or the map is
// replaced.
const PrefsStore::Value* PrefsStore::Find(const std::string& key) const {
    if (blind_ && !writtenAt_.contains(key)) {
        blindReads_.try_emplace(key, ++clock_);
    }
    auto it = values_.find(key);
    return it == values_.end() ? nullptr : &it->second;
}

bool PrefsStore::HasKey(const std::string& key) const {
    return Find(key) != nullptr;
}

// Types are not converted: a key last written by SetFloat gives the default here, just like a
// missing or unreadable one.
int PrefsStore::GetInt(const std::string& key, int defaultValue) const {
    const Value* v = Find(key);
    const int* i = v ? std::get_if<int>(v) : nullptr;
    return i ? *i : defaultValue;
}

float PrefsStore::GetFloat(const std::string& key, float defaultValue) const {
    const Value* v = Find(key);
    const float* f = v ? std::get_if<float>(v) : nullptr;
    return f ? *f : defaultValue;
}

std::string PrefsStore::GetString(const std::string& key, const std::string& defaultValue) const {
    const Value* v = Find(key);
    const std::string* s = v ? std::get_if<std::string>(v) : nullptr;
    return s ? *s : defaultValue;
}

// `pending_` holds keys, not values, so setting a key ten times between saves writes one row with
// the last value.
void PrefsStore::SetValue(const std::string& key, Value value) {
    values_[key] = std::move(value);
    pending_.insert(key);
    if (blind_) {
        writtenAt_[key] = ++clock_;
    }
}

void PrefsStore::SetInt(const std::string& key, int value) {
    SetValue(key, value);
}

void PrefsStore::SetFloat(const std::string& key, float value) {
    // SQLite stores NaN as NULL, which the NOT NULL column refuses, and that would fail the
    // transaction for the other keys too. An infinity would be stored but come back as unreadable.
    if (!std::isfinite(value)) {
        spdlog::warn("Saved progress: '{}' not written: {} is not a finite number", key, value);
        return;
    }
    SetValue(key, value);
}

void PrefsStore::SetString(const std::string& key, const std::string& value) {
    SetValue(key, value);
}

// A deletion is a key in `pending_` with no entry in `values_`. A key that has no value here adds
// nothing to save.
void PrefsStore::DeleteKey(const std::string& key) {
    if (values_.erase(key) > 0) {
        pending_.insert(key);
        if (blind_) {
            writtenAt_[key] = ++clock_;
        }
    }
}

bool PrefsStore::Save() {
    // Nothing is written in this mode, so the list is emptied to keep it from growing.
    if (access_ == Access::Memory) {
        pending_.clear();
        return true;
    }
    // Without changes the answer is true in the other modes as well, and no attempt is made to
    // reconnect.
    if (pending_.empty()) {
        return true;
    }
    if (access_ == Access::OtherCopy) {
        return false;
    }
    // One deadline covers both reconnecting and committing, so their waits share it.
    deadline_ = Clock::now() + kSaveWait;
    PrefsFailure failure;
    if (access_ == Access::Retrying) {
        failure = ConnectOrSetAside();
        if (!failure) {
            // Set before the commit: if that fails, the connection is kept and the next save goes
            // straight to Commit.
            access_ = Access::Saving;
            spdlog::info("Saved progress: {} is open for saving again", file_.string());
        }
    }
    if (!failure) {
        failure = Commit();
    }
    if (failure) {
        ReportSaveFailure(failure);
        return false;
    }
    // `problem_` is set by a failed Open or save, so the good news is given once, after trouble
    // the player was told about.
    if (!problem_.empty()) {
        problem_.clear();
        Notice("Your progress is saved again.");
    }
    return true;
}

// Writes all pending keys or none of them. `pending_` is cleared after COMMIT succeeds, so a
// failure at an earlier step leaves the changes for the next save.
PrefsFailure PrefsStore::Commit() {
    // IMMEDIATE takes the write lock at the start, so waiting for another writer happens here and
    // not halfway through the rows.
    int rc = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        return Describe(db_, rc);
    }
    sqlite3_stmt* upsert = nullptr;
    sqlite3_stmt* remove = nullptr;
    rc = sqlite3_prepare_v2(db_, "INSERT OR REPLACE INTO prefs (key, kind, value) VALUES (?, ?, ?)",
                            -1, &upsert, nullptr);
    if (rc == SQLITE_OK) {
        rc = sqlite3_prepare_v2(db_, "DELETE FROM prefs WHERE key = ?", -1, &remove, nullptr);
    }
    for (auto it = pending_.begin(); rc == SQLITE_OK && it != pending_.end(); ++it) {
        const std::string& key = *it;
        auto found = values_.find(key);
        sqlite3_stmt* stmt = found == values_.end() ? remove : upsert;
        // The two statements are reused for all keys, and one that has been stepped must be reset
        // before it can be bound again.
        sqlite3_reset(stmt);
        sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        if (found != values_.end()) {
            // Keys become pending through the setters or DeleteKey, so a value found here is an
            // int, a float or a string and not Unreadable.
            const Value& v = found->second;
            if (const int* i = std::get_if<int>(&v)) {
                sqlite3_bind_int(stmt, 2, kInt);
                sqlite3_bind_int(stmt, 3, *i);
            } else if (const float* f = std::get_if<float>(&v)) {
                sqlite3_bind_int(stmt, 2, kFloat);
                sqlite3_bind_double(stmt, 3, *f);
            } else if (const std::string* s = std::get_if<std::string>(&v)) {
                sqlite3_bind_int(stmt, 2, kString);
                sqlite3_bind_text(stmt, 3, s->data(), static_cast<int>(s->size()),
                                  SQLITE_TRANSIENT);
            }
        }
        rc = sqlite3_step(stmt);
        rc = rc == SQLITE_DONE ? SQLITE_OK : rc;
    }
    PrefsFailure failure;
    if (rc != SQLITE_OK) {
        // Taken before the statements are finalized and the transaction rolled back, as those
        // calls could replace the error message.
        failure = Describe(db_, rc);
    }
    sqlite3_finalize(upsert);
    sqlite3_finalize(remove);
    if (!failure && (rc = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr)) != SQLITE_OK) {
        failure = Describe(db_, rc);
    }
    // On some errors, such as a full disk, SQLite may already have rolled back by itself.
    // Autocommit is then on again and there is no transaction left to end.
    if (failure && !sqlite3_get_autocommit(db_)) {
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    if (!failure) {
        pending_.clear();
    }
    return failure;
}

// Each failure is logged, but the player is told about the first in a row, or not at all if Open
// already announced the problem. `problem_` keeps the latest reason and is cleared by the next
// successful save.
void PrefsStore::ReportSaveFailure(const PrefsFailure& failure) {
    spdlog::error("Saved progress: {} changes not saved: {} ({}); kept for the next save",
                  pending_.size(), failure.reason, failure.detail);
    if (problem_.empty()) {
        Notice("Your progress could not be saved: " + failure.reason + ". The game keeps trying.");
    }
    problem_ = failure.reason;
}

// Values set while no store is bound stay in the fallback and are not carried over to a store
// bound later.
PrefsStore& PlayerPrefs::Store() {
    static PrefsStore memoryOnly;
    return store_ ? *store_ : memoryOnly;
}

// The pointer is kept without taking ownership, so the store must outlive its use here or be
// unbound with nullptr first.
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
// The result is dropped; callers learn of a failed save through the store's notices.
void PlayerPrefs::Save() {
    Store().Save();
}

}  // namespace kerbside
