#pragma once

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

#include <sqlite3.h>

namespace kerbside::testing {

// Another program holding a lock on a SQLite file. It runs in a child process, so the lock is
// as real to the process under test as one held by any other program.
class StoreLock {
public:
    enum class Kind {
        Exclusive,       // exclusive locking mode: nobody else may even read
        Writer,          // in the middle of a write
        RollbackWriter,  // switched to a rollback journal, in the middle of a write
    };

    // Holds the lock until Release, or for `holdMs` milliseconds when that is not negative.
    StoreLock(const std::filesystem::path& file, Kind kind, int holdMs = -1) {
        int ready[2], release[2];
        // Close-on-exec, so a program started meanwhile cannot keep the lock holder waiting.
        if (pipe2(ready, O_CLOEXEC) != 0 || pipe2(release, O_CLOEXEC) != 0) {
            throw std::runtime_error("pipe");
        }
        child_ = fork();
        if (child_ == 0) {
            close(ready[0]);
            close(release[1]);
            sqlite3* db = nullptr;
            const char* sql =
                kind == Kind::Exclusive ? "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; "
                                          "SELECT count(*) FROM sqlite_master;"
                : kind == Kind::Writer  ? "BEGIN IMMEDIATE; CREATE TABLE IF NOT EXISTS other (x);"
                                        : "PRAGMA journal_mode=DELETE; BEGIN IMMEDIATE; "
                                          "CREATE TABLE IF NOT EXISTS other (x);";
            if (sqlite3_open(file.c_str(), &db) != SQLITE_OK ||
                sqlite3_busy_timeout(db, 1000) != SQLITE_OK ||
                sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) {
                _exit(2);
            }
            char byte = 'k';
            if (write(ready[1], &byte, 1) != 1) {
                _exit(3);
            }
            if (holdMs >= 0) {
                usleep(static_cast<useconds_t>(holdMs) * 1000);
            } else {
                while (read(release[0], &byte, 1) > 0) {
                }
            }
            _exit(0);  // the lock ends with the process
        }
        close(ready[1]);
        close(release[0]);
        release_ = release[1];
        char byte = 0;
        const bool held = read(ready[0], &byte, 1) == 1;
        close(ready[0]);
        if (!held) {
            Release();
            throw std::runtime_error("the lock holder could not take its lock");
        }
    }
    StoreLock(const StoreLock&) = delete;
    StoreLock& operator=(const StoreLock&) = delete;
    ~StoreLock() { Release(); }

    void Release() {
        if (release_ >= 0) {
            close(release_);
            release_ = -1;
        }
        if (child_ > 0) {
            int status = 0;
            waitpid(child_, &status, 0);
            child_ = -1;
        }
    }

private:
    pid_t child_ = -1;
    int release_ = -1;
};

}  // namespace kerbside::testing
