/*
 * Registers a wrapper around SQLite's default file layer and makes it the default in its place.
 * Each file opened through it gets a record that points to the real file, and the functions in the
 * method table either forward to that file or return an error, depending on one fault setting
 * shared by the whole process. Files opened before the first Set are not wrapped, so Set must come
 * first, even with None, if a fault is to strike them later.
 */
#pragma once

#include <cerrno>
#include <cstring>

#include <sqlite3.h>

namespace kerbside::testing {

// Puts a disk that fills up or fails under every SQLite file the process opens: the default
// file layer is wrapped so that, while a fault is set, writes, syncs, truncation and the shared
// memory index fail as they do on a full or failing disk. Reads always work.
class FaultyDisk {
public:
    enum class Fault { None, Full, Io };

    // Clears the remembered errno, so a code from an earlier fault is not reported under the new
    // setting. Files already open through the wrapper feel the change at their next call.
    static void Set(Fault fault) {
        Install();
        fault_ = fault;
        lastErrno_ = 0;
    }

private:
    // SQLite sees this record as a plain sqlite3_file, so base has to stay the first member; the
    // casts in Real and Open rely on it.
    struct File {
        sqlite3_file base;
        sqlite3_file* real;
    };

    static sqlite3_file* Real(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real; }
    // Full overrides the caller's code: a failing Write gives SQLITE_FULL under Full but
    // SQLITE_IOERR_WRITE under Io.
    static int Failure(int ioCode) {
        lastErrno_ = fault_ == Fault::Full ? ENOSPC : EIO;
        return fault_ == Fault::Full ? SQLITE_FULL : ioCode;
    }

    static int Close(sqlite3_file* f) { return Real(f)->pMethods->xClose(Real(f)); }
    static int Read(sqlite3_file* f, void* buf, int n, sqlite3_int64 off) {
        return Real(f)->pMethods->xRead(Real(f), buf, n, off);
    }
    static int Write(sqlite3_file* f, const void* buf, int n, sqlite3_int64 off) {
        if (fault_ != Fault::None) {
            return Failure(SQLITE_IOERR_WRITE);
        }
        return Real(f)->pMethods->xWrite(Real(f), buf, n, off);
    }
    static int Truncate(sqlite3_file* f, sqlite3_int64 size) {
        if (fault_ != Fault::None) {
            return Failure(SQLITE_IOERR_TRUNCATE);
        }
        return Real(f)->pMethods->xTruncate(Real(f), size);
    }
    // Goes through under Full; only Io makes it fail.
    static int Sync(sqlite3_file* f, int flags) {
        if (fault_ == Fault::Io) {
            return Failure(SQLITE_IOERR_FSYNC);
        }
        return Real(f)->pMethods->xSync(Real(f), flags);
    }
    static int FileSize(sqlite3_file* f, sqlite3_int64* size) {
        return Real(f)->pMethods->xFileSize(Real(f), size);
    }
    static int Lock(sqlite3_file* f, int level) { return Real(f)->pMethods->xLock(Real(f), level); }
    static int Unlock(sqlite3_file* f, int level) {
        return Real(f)->pMethods->xUnlock(Real(f), level);
    }
    static int CheckReservedLock(sqlite3_file* f, int* out) {
        return Real(f)->pMethods->xCheckReservedLock(Real(f), out);
    }
    static int FileControl(sqlite3_file* f, int op, void* arg) {
        return Real(f)->pMethods->xFileControl(Real(f), op, arg);
    }
    static int SectorSize(sqlite3_file* f) { return Real(f)->pMethods->xSectorSize(Real(f)); }
    static int DeviceCharacteristics(sqlite3_file* f) {
        return Real(f)->pMethods->xDeviceCharacteristics(Real(f));
    }
    static int ShmMap(sqlite3_file* f, int region, int size, int extend, void volatile** out) {
        if (fault_ != Fault::None) {
            *out = nullptr;
            // Set here and not through Failure, because both faults return the same code from this
            // function and differ only in the errno left behind.
            lastErrno_ = fault_ == Fault::Full ? ENOSPC : EIO;
            return SQLITE_IOERR_SHMSIZE;
        }
        return Real(f)->pMethods->xShmMap(Real(f), region, size, extend, out);
    }
    static int ShmLock(sqlite3_file* f, int offset, int n, int flags) {
        return Real(f)->pMethods->xShmLock(Real(f), offset, n, flags);
    }
    static void ShmBarrier(sqlite3_file* f) { Real(f)->pMethods->xShmBarrier(Real(f)); }
    static int ShmUnmap(sqlite3_file* f, int deleteFlag) {
        return Real(f)->pMethods->xShmUnmap(Real(f), deleteFlag);
    }
    static int Fetch(sqlite3_file*, sqlite3_int64, int, void** out) {
        *out = nullptr;  // no memory-mapped reads: every read goes through Read
        return SQLITE_OK;
    }
    static int Unfetch(sqlite3_file* f, sqlite3_int64 off, void* p) {
        return Real(f)->pMethods->xUnfetch(Real(f), off, p);
    }

    static int Open(sqlite3_vfs* vfs, sqlite3_filename name, sqlite3_file* f, int flags,
                    int* outFlags) {
        static const sqlite3_io_methods methods = {3,
                                                   Close,
                                                   Read,
                                                   Write,
                                                   Truncate,
                                                   Sync,
                                                   FileSize,
                                                   Lock,
                                                   Unlock,
                                                   CheckReservedLock,
                                                   FileControl,
                                                   SectorSize,
                                                   DeviceCharacteristics,
                                                   ShmMap,
                                                   ShmLock,
                                                   ShmBarrier,
                                                   ShmUnmap,
                                                   Fetch,
                                                   Unfetch};
        File* file = reinterpret_cast<File*>(f);
        // SQLite allocates szOsFile bytes for f, and Install sized that for both records, so the
        // real file's record sits right behind this one.
        file->real = reinterpret_cast<sqlite3_file*>(file + 1);
        sqlite3_vfs* real = static_cast<sqlite3_vfs*>(vfs->pAppData);
        const int rc = real->xOpen(real, name, file->real, flags, outFlags);
        // SQLite calls xClose whenever pMethods is set, even after a failed open. Passing on the
        // real file's null keeps it from closing a file that was not opened.
        file->base.pMethods = file->real->pMethods ? &methods : nullptr;
        return rc;
    }
    static int GetLastError(sqlite3_vfs*, int, char*) { return lastErrno_ ? lastErrno_ : errno; }

    static void Install() {
        static bool installed = false;
        // A second pass would find this wrapper as the default and make it its own real layer, so
        // Open would call itself without end.
        if (installed) {
            return;
        }
        installed = true;
        static sqlite3_vfs vfs;
        sqlite3_vfs* real = sqlite3_vfs_find(nullptr);
        // The copy keeps the functions not replaced below. The object is static because SQLite
        // holds on to its address.
        vfs = *real;
        vfs.zName = "faulty-disk";
        vfs.szOsFile = static_cast<int>(sizeof(File)) + real->szOsFile;
        vfs.pAppData = real;
        vfs.xOpen = Open;
        vfs.xGetLastError = GetLastError;
        sqlite3_vfs_register(&vfs, 1);
    }

    static inline Fault fault_ = Fault::None;
    static inline int lastErrno_ = 0;
};

}  // namespace kerbside::testing
