#include "QuillmarkBackup.h"

#include "Common/SafeFile.h"
#include "IniFile.h"
#include "Platform.h"
#include "QuillmarkAppState.h"
#include "QuillmarkSave.h"

#include <QDir>
#include <QFileInfo>

const char* const kBackupFolder = "Backup";

namespace {

QString TwoDigits(int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); }

} // namespace

QString FormatBackupStamp(const QString& mask, const QDateTime& when) {
    const QDate date = when.date();
    const QTime time = when.time();
    const struct {
        QLatin1String token;
        QString value;
    } tokens[] = {
        {QLatin1String("%yyyy"), QStringLiteral("%1").arg(date.year(), 4, 10, QLatin1Char('0'))},
        {QLatin1String("%dd"), TwoDigits(date.day())},
        {QLatin1String("%mm"), TwoDigits(date.month())},
        {QLatin1String("%hh"), TwoDigits(time.hour())},
        {QLatin1String("%ii"), TwoDigits(time.minute())},
    };
    QString out;
    const QStringView rest(mask);
    for (qsizetype i = 0; i < rest.size();) {
        bool matched = false;
        if (rest[i] == QLatin1Char('%')) {
            for (const auto& t : tokens) {
                if (rest.mid(i).startsWith(t.token, Qt::CaseInsensitive)) {
                    out += t.value;
                    i += t.token.size();
                    matched = true;
                    break;
                }
            }
        }
        if (!matched)
            out += rest[i++];
    }
    return out;
}

QString BackupFilePath(const QDateTime& when) {
    const QString stamp = FormatBackupStamp(QStringLiteral("%dd-%mm-%yyyy-%hh-%ii"), when);
    return WithProjectExtension(QString::fromUtf8(kBackupFolder) + QLatin1Char('/') + stamp +
                                    QLatin1Char('-') +
                                    QFileInfo(PathFromFile(App().currentFile)).fileName(),
                                true);
}

void EnsureBackupFolder() {
    const QString folder = QString::fromUtf8(kBackupFolder);
    if (!QFileInfo(folder).isDir())
        QDir().mkdir(folder);
}

void BackupTick() {
    if (Prefs().backupEnabled == 0)
        return;
    // A folder deleted while the program runs is made again only at the next start.
    if (!QFileInfo(QString::fromUtf8(kBackupFolder)).isDir())
        return;
    const QString path = BackupFilePath(CurrentPlatform().LocalDateTime());
    QString error;
    AppState& app = App();
    if (WriteFileSafely(path, ProjectDocumentText(), &error)) {
        app.backupFailureReported = false;
        return;
    }
    // A full disk fails again at every tick: one box says it, instead of one box per tick.
    if (app.backupFailureReported)
        return;
    app.backupFailureReported = true;
    ShowMessage(QStringLiteral("Error"),
                QStringLiteral("Couldn not save as:") + path + QLatin1Char('\n') + error);
}
