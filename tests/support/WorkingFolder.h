// A temporary working folder for a test: the program resolves Themes/, Languages/, Backup/ and
// quillmark.ini against the current folder, so each test gets its own and leaves the real one
// alone.
#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

class WorkingFolder {
public:
    enum Contents { Empty, ShippedData };

    // Makes the folder the current one; with ShippedData it first receives a copy of the
    // shipped Themes and Languages folders.
    explicit WorkingFolder(Contents contents = ShippedData);
    // Puts the previous current folder back; the folder and everything in it are removed.
    ~WorkingFolder();
    WorkingFolder(const WorkingFolder&) = delete;
    WorkingFolder& operator=(const WorkingFolder&) = delete;

    QString Path(const QString& relative = QString()) const;
    // Writes `bytes` to the file at `relative`, making its folders.
    void Write(const QString& relative, const QByteArray& bytes) const;
    // The bytes of the file at `relative`; empty when it cannot be read.
    QByteArray Read(const QString& relative) const;
    bool Exists(const QString& relative) const;

private:
    QTemporaryDir dir_;
    QString previous_;
};

// Copies the folder `from` with everything in it to `to`.
bool CopyFolder(const QString& from, const QString& to);
