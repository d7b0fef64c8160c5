// Small helpers for tests that read and write files.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

inline QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline bool WriteAll(const QString& path, const QByteArray& data) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}

// Joins lines with CR LF, the last one included.
inline QByteArray CrLfLines(std::initializer_list<const char*> lines) {
    QByteArray out;
    for (const char* line : lines) {
        out.append(line);
        out.append("\r\n");
    }
    return out;
}
