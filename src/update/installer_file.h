#pragma once

#include <QString>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>

namespace orvet {

// One downloaded installer, held open from its creation through its check
// to its start, so that what is checked is what is run.
//
// The file is made anew, in a folder made anew with an unpredictable name
// inside the user's temporary directory, private to the user (mode 0700
// off Windows; on Windows the user's own temporary folder):
// - elsewhere than on Windows, one descriptor (O_EXCL, O_NOFOLLOW) serves
//   the download, the check and, through launchPath(), the start: the file
//   is never opened again by its name;
// - on Windows a program open for writing cannot be started, so the
//   download's handle (shared for reading only, written through) gives way,
//   once the download is complete, to a read handle shared for reading only,
//   opened by the name and refused unless it is the file written (same
//   volume and file index). From then on nobody may write, rename or delete
//   the file, nor rename its folder (held too), until it is released; the
//   check reads it through that handle and the start finds it by its name.
class InstallerFile
{
public:
    // The file's name inside its folder.
    static QString fileName();

    // A new folder in `temporaryDirectory` and in it the new, empty file,
    // open for writing. Throws UpdateError (French text) when either cannot
    // be made.
    static std::unique_ptr<InstallerFile> create(const QString &temporaryDirectory);
    // An existing file, open for reading and held as a checked installer is
    // (it is neither written nor deleted here); nothing when it cannot be
    // opened.
    static std::unique_ptr<InstallerFile> openExisting(const QString &path);

    // Closes the file; one made by create() is deleted with its folder,
    // unless keep() was called.
    ~InstallerFile();
    InstallerFile(const InstallerFile &) = delete;
    InstallerFile &operator=(const InstallerFile &) = delete;

    [[nodiscard]] const QString &path() const { return _path; }
    // The folder made for it (empty for openExisting()).
    [[nodiscard]] const QString &directory() const { return _directory; }

    // Appends to the file while it is written; false on a failure
    // (errorString() says why).
    bool write(const char *data, qint64 size);
    // The download is complete: the file is flushed and, from now on, read
    // only and held against changes. False on a failure, or when the file is
    // no longer the one written (errorString() says why).
    bool finishWriting();

    [[nodiscard]] std::uint64_t size() const;
    // `size` bytes at `offset`, read through the held handle; false when the
    // file is shorter or cannot be read.
    bool read(std::uint64_t offset, std::size_t size, unsigned char *out) const;

    // The name under which a program started now runs this very file: its
    // path on Windows, where the hold keeps the name bound to it; elsewhere
    // the descriptor's entry under /proc, whatever its path names meanwhile.
    [[nodiscard]] QString launchPath() const;
    // Windows: the file's HANDLE; elsewhere its descriptor.
    [[nodiscard]] void *nativeHandle() const;

    // Releases the hold and leaves the file and its folder in place (the
    // installer has run).
    void keep();

    [[nodiscard]] const QString &errorString() const { return _error; }

private:
    InstallerFile() = default;
    // The platform's part of openExisting(), write() and read(): the file
    // opened; one call to the system, giving the bytes done, none (0 or
    // less) on a failure or at the end of the file (a write sets _error).
    bool _openForReading(const QString &path);
    qint64 _writeSome(const char *data, qint64 size);
    qint64 _readSome(std::uint64_t offset, std::size_t size, unsigned char *out) const;
    void _close();
    void _removeAll();

    QString _path;
    QString _directory;
    QString _error;
    bool _owned = false;   // made by create(): deleted on destruction
    bool _writing = false; // before finishWriting()
#ifdef Q_OS_WIN
    void *_handle = nullptr;
    // The folder, held against renames and deletes while the file is in it.
    void *_folderHandle = nullptr;
#endif
    int _descriptor = -1;
};

} // namespace orvet
