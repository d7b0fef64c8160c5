// Replacing a file in one step, so that the file on disk is always either the old or the new
// version, also after a crash or a power loss.
#pragma once

#include <QByteArray>
#include <QSaveFile>
#include <QString>

// Writes `data` to a temporary file beside `path`, syncs it to the disk, renames it over `path`
// and syncs the folder. On failure `path` is unchanged, false is returned and `error` says why.
bool WriteFileSafely(const QString& path, const QByteArray& data, QString* error = nullptr);

// The same in pieces, for a file made while it is written: Open, Write as often as needed,
// Commit. The disk starts on each piece at once, so that the final sync has little left to
// wait for. A writer destroyed without a successful Commit leaves `path` as it was and removes
// its temporary file.
class SafeFileWriter {
public:
    explicit SafeFileWriter(const QString& path);
    bool Open();
    bool Write(const char* data, qsizetype size);
    bool Commit();
    // Why the last step failed.
    const QString& Error() const { return error_; }

private:
    bool Fail(const QString& why);

    QString path_;
    QSaveFile file_;
    QString error_;
    qint64 written_ = 0;
    qint64 handedToDisk_ = 0;
};
