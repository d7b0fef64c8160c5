// The round trip that every INI file must survive: read, written and read again it gives the
// same groups, keys, values and comments, byte for byte from the first write on; a key written
// into the document is read back. Used by the fuzz target and by the tests that replay its
// inputs.
#pragma once

#include "IniFile.h"

#include <QFile>
#include <QString>

namespace iniroundtrip {

inline bool WriteBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// The document `bytes` read from a file in `folder`, as IniFile writes it.
inline QByteArray ReadAndWrite(const QString& folder, const QByteArray& bytes, QString& failure) {
    const QString path = folder + QStringLiteral("/roundtrip.ini");
    if (!WriteBytes(path, bytes)) {
        failure = QStringLiteral("cannot write ") + path;
        return QByteArray();
    }
    IniFile ini;
    if (!ini.OpenForReading(path)) {
        failure = QStringLiteral("cannot read ") + path;
        return QByteArray();
    }
    // Every read the program makes, on whatever the file holds.
    for (const QString& group : {QString(), QStringLiteral("Global"), QStringLiteral("Recents")}) {
        ini.SelectGroup(group);
        if (ini.FirstKey()) {
            while (ini.NextKey()) {
                const QString name = ini.KeyName();
                ini.ReadText(name, QStringLiteral("-"));
                ini.ReadInteger(name, -1);
                ini.KeyValue();
            }
        }
    }
    return ini.DocumentBytes();
}

// Returns an empty text when the round trip holds, otherwise what broke.
inline QString Check(const QString& folder, const QByteArray& bytes) {
    QString failure;
    const QByteArray first = ReadAndWrite(folder, bytes, failure);
    if (!failure.isEmpty())
        return failure;
    const QByteArray second = ReadAndWrite(folder, first, failure);
    if (!failure.isEmpty())
        return failure;
    if (first != second)
        return QStringLiteral("the document changes when it is read back");

    // A value written into the document comes back.
    const QString path = folder + QStringLiteral("/written.ini");
    if (!WriteBytes(path, bytes))
        return QStringLiteral("cannot write ") + path;
    const QString value = QStringLiteral("Gr\u00FC\u00DFe \u201Ezur\u00FCck\u201C");
    {
        IniFile ini;
        if (!ini.OpenForReading(path))
            return QStringLiteral("cannot read ") + path;
        ini.SelectGroup(QStringLiteral("Global"));
        ini.WriteText(QStringLiteral("Language"), value);
        ini.WriteInteger(QStringLiteral("Size"), -2147483647 - 1);
        if (!ini.Close())
            return QStringLiteral("cannot write the changed document");
    }
    IniFile ini;
    if (!ini.OpenForReading(path))
        return QStringLiteral("cannot read the changed document");
    ini.SelectGroup(QStringLiteral("Global"));
    if (ini.ReadText(QStringLiteral("Language")) != value)
        return QStringLiteral("a written text does not come back");
    if (ini.ReadInteger(QStringLiteral("Size"), 0) != -2147483647 - 1)
        return QStringLiteral("a written number does not come back");
    return QString();
}

} // namespace iniroundtrip
