#include "Common/SafeFile.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Below this much unsynced data the disk is not started early: small files are synced at once.
constexpr qint64 kStartWriteBackAfter = 1 << 20;

QString SystemReason() { return QString::fromLocal8Bit(std::strerror(errno)); }

} // namespace

SafeFileWriter::SafeFileWriter(const QString& path) : path_(path), file_(path) {}

bool SafeFileWriter::Fail(const QString& why) {
    file_.cancelWriting();
    error_ = why;
    return false;
}

bool SafeFileWriter::Open() {
    // Unbuffered: the pieces are large already, and a copy into a buffer of Qt's would only
    // delay them.
    if (!file_.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return Fail(file_.errorString());
    return true;
}

bool SafeFileWriter::Write(const char* data, qsizetype size) {
    if (!file_.isOpen())
        return false;
    // Qt names some failed writes (a file size limit, for one) only as an unknown error; the
    // system's reason is clearer.
    errno = 0;
    if (file_.write(data, size) != size)
        return Fail(errno ? SystemReason() : file_.errorString());
    written_ += size;
    if (written_ - handedToDisk_ >= kStartWriteBackAfter) {
        // Only a hint to start writing back; the sync in Commit is what makes the data safe.
        ::sync_file_range(file_.handle(), handedToDisk_, written_ - handedToDisk_,
                          SYNC_FILE_RANGE_WRITE);
        handedToDisk_ = written_;
    }
    return true;
}

bool SafeFileWriter::Commit() {
    if (!file_.isOpen())
        return false;
    errno = 0;
    if (!file_.flush())
        return Fail(errno ? SystemReason() : file_.errorString());
    // The data must be on the disk before the new file replaces the old one.
    if (::fsync(file_.handle()) != 0)
        return Fail(SystemReason());
    if (!file_.commit()) {
        error_ = file_.errorString();
        return false;
    }
    // And the replacement itself, so that after a power loss the folder names the new file.
    const int dir = ::open(QFile::encodeName(QFileInfo(path_).absolutePath()).constData(),
                           O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

bool WriteFileSafely(const QString& path, const QByteArray& data, QString* error) {
    SafeFileWriter file(path);
    const bool written = file.Open() && file.Write(data.constData(), data.size()) && file.Commit();
    if (!written && error)
        *error = file.Error();
    return written;
}
