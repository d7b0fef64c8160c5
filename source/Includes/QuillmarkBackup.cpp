#include "QuillmarkBackup.h"

#include "IniFile.h"
#include "Platform.h"
#include "QuillmarkAppState.h"
#include "QuillmarkSave.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <limits>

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
    if (WriteProjectDocument(path, &error)) {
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

void StartBackupTimer() {
    AppState& app = App();
    if (!app.mainWindow) {
        ShowMessage(QStringLiteral("Error"), QStringLiteral("No Main-Window when init Timer!"));
        Terminate();
    }
    StopBackupTimer();
    // An interval of 0 minutes (or less) runs no timer: a timer firing at the shortest period
    // would write a backup at every turn of the loop. With backups off a timer would only wake
    // the idle program for ticks that write nothing; turning them on starts it.
    if (Prefs().backupMinutes <= 0 || Prefs().backupEnabled == 0)
        return;
    auto* timer = new QTimer(app.mainWindow);
    timer->setObjectName(QStringLiteral("backupTimer%1").arg(BACKUP_TIMER));
    const qint64 ms = app.backupIntervalMsOverride > 0 ? app.backupIntervalMsOverride
                                                       : qint64(Prefs().backupMinutes) * 60000;
    timer->setInterval(static_cast<int>(std::min<qint64>(ms, std::numeric_limits<int>::max())));
    // The timer is no control event, so the event layer has no message for it: the main loop
    // looks at the flag after each wait. A modal dialog or a pop-up menu waits for its own
    // events, so a tick that falls in such a wait is lost, not handled after it.
    QObject::connect(timer, &QTimer::timeout, [] {
        if (QApplication::activeModalWidget() || QApplication::activePopupWidget())
            return;
        App().backupTickPending = true;
    });
    timer->start();
    app.backupTimer = timer;
}

void StopBackupTimer() {
    if (QTimer* timer = App().backupTimer) {
        timer->stop();
        delete timer;
    }
}
