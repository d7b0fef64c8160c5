#include "Common/SafeFile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

bool WriteFileSafely(const QString& path, const QByteArray& data, QString* error) {
    QSaveFile file(path);
    auto fail = [&](const QString& why) {
        file.cancelWriting();
        if (error)
            *error = why;
        return false;
    };
    if (!file.open(QIODevice::WriteOnly))
        return fail(file.errorString());
    // Qt names some failed writes (a file size limit, for one) only as an unknown error; the
    // system's reason is clearer.
    errno = 0;
    if (file.write(data) != data.size() || !file.flush())
        return fail(errno ? QString::fromLocal8Bit(std::strerror(errno)) : file.errorString());
    // The data must be on the disk before the new file replaces the old one.
    if (::fsync(file.handle()) != 0)
        return fail(QString::fromLocal8Bit(std::strerror(errno)));
    if (!file.commit())
        return fail(file.errorString());
    // And the replacement itself, so that after a power loss the folder names the new file.
    const int dir = ::open(QFile::encodeName(QFileInfo(path).absolutePath()).constData(),
                           O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}
