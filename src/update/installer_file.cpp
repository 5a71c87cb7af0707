#include "update/installer_file.h"

#include "update/update_error.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <algorithm>

#ifdef Q_OS_WIN
#include "core/windows_platform.h"

// clang-format off
#include <windows.h>
// clang-format on
#else
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace orvet {

namespace {

const QString kFolderPrefix = QStringLiteral("orvet-update-");

#ifdef Q_OS_WIN
std::wstring native(const QString &path)
{
    return QDir::toNativeSeparators(path).toStdWString();
}

QString lastErrorText()
{
    return QString::fromStdString(windows::systemErrorText(GetLastError()));
}

HANDLE handleOf(void *handle)
{
    return handle ? static_cast<HANDLE>(handle) : INVALID_HANDLE_VALUE;
}
#else
QString errnoText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}
#endif

} // namespace

QString InstallerFile::fileName()
{
    return QStringLiteral("update_installer.exe");
}

InstallerFile::~InstallerFile()
{
    if (_owned)
        _removeAll();
    else
        _close();
}

void InstallerFile::keep()
{
    _owned = false;
    _close();
}

std::unique_ptr<InstallerFile> InstallerFile::openExisting(const QString &path)
{
    std::unique_ptr<InstallerFile> file(new InstallerFile);
    if (!file->_openForReading(path))
        return nullptr;
    file->_path = path;
    return file;
}

bool InstallerFile::write(const char *data, qint64 size)
{
    if (!_writing)
        return false;
    while (size > 0) {
        const qint64 done = _writeSome(data, size);
        if (done <= 0)
            return false;
        data += done;
        size -= done;
    }
    return true;
}

bool InstallerFile::read(std::uint64_t offset, std::size_t size, unsigned char *out) const
{
    while (size > 0) {
        const qint64 done = _readSome(offset, size, out);
        if (done <= 0)
            return false;
        out += done;
        offset += std::uint64_t(done);
        size -= std::size_t(done);
    }
    return true;
}

#ifdef Q_OS_WIN

std::unique_ptr<InstallerFile> InstallerFile::create(const QString &temporaryDirectory)
{
    std::unique_ptr<InstallerFile> file(new InstallerFile);
    // A name nobody can guess, made here and nowhere else: CreateDirectoryW
    // fails on one that exists already.
    for (int attempt = 0;; ++attempt) {
        const QString candidate =
            temporaryDirectory + u'/' + kFolderPrefix +
            QString::number(QRandomGenerator::system()->generate64(), 16).rightJustified(16, u'0');
        if (CreateDirectoryW(native(candidate).c_str(), nullptr)) {
            file->_directory = candidate;
            break;
        }
        if (GetLastError() != ERROR_ALREADY_EXISTS || attempt == 7)
            throw UpdateError(
                QStringLiteral("impossible de créer un dossier dans %1 (%2)")
                    .arg(QDir::toNativeSeparators(temporaryDirectory), lastErrorText()));
    }
    file->_owned = true;
    // Not shared for deleting: nobody may rename it (and so send the
    // installer's name elsewhere) while it is held.
    const HANDLE folder = CreateFileW(native(file->_directory).c_str(), FILE_LIST_DIRECTORY,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                      FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (folder == INVALID_HANDLE_VALUE)
        throw UpdateError(QStringLiteral("impossible d’ouvrir le dossier %1 (%2)")
                              .arg(QDir::toNativeSeparators(file->_directory), lastErrorText()));
    file->_folderHandle = folder;
    file->_path = file->_directory + u'/' + fileName();
    // Shared for reading only: no one else may write, rename or delete it
    // while it is being received.
    const HANDLE handle =
        CreateFileW(native(file->_path).c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ,
                    nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_WRITE_THROUGH, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        throw UpdateError(QStringLiteral("impossible d’écrire %1 (%2)")
                              .arg(QDir::toNativeSeparators(file->_path), lastErrorText()));
    file->_handle = handle;
    file->_writing = true;
    return file;
}

bool InstallerFile::_openForReading(const QString &path)
{
    const HANDLE handle = CreateFileW(native(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return false;
    _handle = handle;
    return true;
}

qint64 InstallerFile::_writeSome(const char *data, qint64 size)
{
    const DWORD piece = DWORD(std::min<qint64>(size, 1 << 30));
    DWORD done = 0;
    if (!WriteFile(handleOf(_handle), data, piece, &done, nullptr) || done == 0) {
        _error = lastErrorText();
        return -1;
    }
    return done;
}

bool InstallerFile::finishWriting()
{
    if (!_writing)
        return false;
    _writing = false;
    BY_HANDLE_FILE_INFORMATION written{};
    const bool flushed = FlushFileBuffers(handleOf(_handle)) &&
                         GetFileInformationByHandle(handleOf(_handle), &written);
    if (!flushed) {
        _error = QStringLiteral("impossible d’écrire %1 (%2)")
                     .arg(QDir::toNativeSeparators(_path), lastErrorText());
        return false;
    }
    CloseHandle(handleOf(_handle));
    _handle = nullptr;

    // A program open for writing cannot be started: the written handle gives
    // way to one that reads, shared for reading only. Nobody may write,
    // rename or delete the file from now on; and it must be the file just
    // written, not one put in its place.
    const HANDLE held =
        CreateFileW(native(_path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                    FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (held == INVALID_HANDLE_VALUE) {
        _error = GetLastError() == ERROR_SHARING_VIOLATION
                     ? QStringLiteral("le programme d’installation est ouvert par un autre "
                                      "programme")
                     : QStringLiteral("impossible de lire %1 (%2)")
                           .arg(QDir::toNativeSeparators(_path), lastErrorText());
        return false;
    }
    _handle = held;
    BY_HANDLE_FILE_INFORMATION now{};
    if (!GetFileInformationByHandle(held, &now) ||
        now.dwVolumeSerialNumber != written.dwVolumeSerialNumber ||
        now.nFileIndexHigh != written.nFileIndexHigh ||
        now.nFileIndexLow != written.nFileIndexLow ||
        (now.dwFileAttributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY))) {
        _error = QStringLiteral("le programme d’installation a été remplacé après son "
                                "téléchargement");
        return false;
    }
    return true;
}

std::uint64_t InstallerFile::size() const
{
    LARGE_INTEGER value{};
    return GetFileSizeEx(handleOf(_handle), &value) ? std::uint64_t(value.QuadPart) : 0;
}

qint64 InstallerFile::_readSome(std::uint64_t offset, std::size_t size, unsigned char *out) const
{
    OVERLAPPED at{};
    at.Offset = DWORD(offset & 0xffffffffu);
    at.OffsetHigh = DWORD(offset >> 32);
    const DWORD piece = DWORD(std::min<std::size_t>(size, 1 << 30));
    DWORD done = 0;
    if (!ReadFile(handleOf(_handle), out, piece, &done, &at))
        return -1;
    return done;
}

QString InstallerFile::launchPath() const
{
    return _path;
}

void *InstallerFile::nativeHandle() const
{
    return _handle;
}

void InstallerFile::_close()
{
    if (_handle)
        CloseHandle(handleOf(_handle));
    _handle = nullptr;
    if (_folderHandle)
        CloseHandle(handleOf(_folderHandle));
    _folderHandle = nullptr;
}

void InstallerFile::_removeAll()
{
    _close();
    DeleteFileW(native(_path).c_str());
    RemoveDirectoryW(native(_directory).c_str());
}

#else

std::unique_ptr<InstallerFile> InstallerFile::create(const QString &temporaryDirectory)
{
    std::unique_ptr<InstallerFile> file(new InstallerFile);
    // mkdtemp: a new folder of an unpredictable name, mode 0700.
    QByteArray folder = QFile::encodeName(temporaryDirectory + u'/' + kFolderPrefix) + "XXXXXX";
    if (!::mkdtemp(folder.data()))
        throw UpdateError(QStringLiteral("impossible de créer un dossier dans %1 (%2)")
                              .arg(temporaryDirectory, errnoText(errno)));
    file->_directory = QFile::decodeName(folder);
    file->_path = file->_directory + u'/' + fileName();
    file->_owned = true;
    // O_EXCL and O_NOFOLLOW: a file of our own, not one planted in its place
    // nor a link to one.
    const int descriptor = ::open(QFile::encodeName(file->_path).constData(),
                                  O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, S_IRWXU);
    if (descriptor < 0)
        throw UpdateError(
            QStringLiteral("impossible d’écrire %1 (%2)").arg(file->_path, errnoText(errno)));
    file->_descriptor = descriptor;
    file->_writing = true;
    return file;
}

bool InstallerFile::_openForReading(const QString &path)
{
    _descriptor = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    return _descriptor >= 0;
}

qint64 InstallerFile::_writeSome(const char *data, qint64 size)
{
    for (;;) {
        const ssize_t done = ::write(_descriptor, data, std::size_t(size));
        if (done < 0 && errno == EINTR)
            continue;
        if (done <= 0)
            _error = errnoText(done < 0 ? errno : ENOSPC);
        return done;
    }
}

bool InstallerFile::finishWriting()
{
    if (!_writing)
        return false;
    _writing = false; // the same descriptor reads it from now on
    return true;
}

std::uint64_t InstallerFile::size() const
{
    struct stat info
    {
    };
    return ::fstat(_descriptor, &info) == 0 ? std::uint64_t(info.st_size) : 0;
}

qint64 InstallerFile::_readSome(std::uint64_t offset, std::size_t size, unsigned char *out) const
{
    for (;;) {
        const ssize_t done = ::pread(_descriptor, out, size, off_t(offset));
        if (done < 0 && errno == EINTR)
            continue;
        return done;
    }
}

QString InstallerFile::launchPath() const
{
    // The parent's entry: a child started from here opens it before it runs,
    // whatever name the file has by then.
    return QStringLiteral("/proc/%1/fd/%2").arg(::getpid()).arg(_descriptor);
}

void *InstallerFile::nativeHandle() const
{
    return reinterpret_cast<void *>(qintptr(_descriptor));
}

void InstallerFile::_close()
{
    if (_descriptor >= 0)
        ::close(_descriptor);
    _descriptor = -1;
}

void InstallerFile::_removeAll()
{
    _close();
    ::unlink(QFile::encodeName(_path).constData());
    ::rmdir(QFile::encodeName(_directory).constData());
}

#endif

} // namespace orvet
