#include "QuillmarkPreferences.h"

#include "IniFile.h"
#include "QuillmarkStructures.h"

#include <QFileInfo>
#include <QWidget>
#include <cstdio>

namespace {

const QString kFileName = QStringLiteral("quillmark.ini");

struct Geometry {
    int& x;
    int& y;
    int& width;
    int& height;
};

Geometry MainWindowGeometry(Preferences& p) {
    return {p.mainWindowX, p.mainWindowY, p.mainWindowWidth, p.mainWindowHeight};
}
Geometry CompilationGeometry(Preferences& p) {
    return {p.compilationWindowX, p.compilationWindowY, p.compilationWindowWidth,
            p.compilationWindowHeight};
}
Geometry NotelWindowGeometry(Preferences& p) {
    return {p.notelWindowX, p.notelWindowY, p.notelWindowWidth, p.notelWindowHeight};
}

// The defaults are those the fields already hold.
void ReadGeometry(IniFile& ini, const QString& group, Geometry g) {
    ini.SelectGroup(group);
    g.x = ini.ReadInteger(QStringLiteral("x"), g.x);
    g.y = ini.ReadInteger(QStringLiteral("y"), g.y);
    g.width = ini.ReadInteger(QStringLiteral("width"), g.width);
    g.height = ini.ReadInteger(QStringLiteral("height"), g.height);
}

void WriteGeometry(IniFile& ini, Geometry g) {
    ini.WriteInteger(QStringLiteral("x"), g.x);
    ini.WriteInteger(QStringLiteral("y"), g.y);
    ini.WriteInteger(QStringLiteral("width"), g.width);
    ini.WriteInteger(QStringLiteral("height"), g.height);
}

// A window that does not exist keeps the geometry stored for it, so it opens where it was.
void Capture(const QWidget* window, Geometry g) {
    if (!window) return;
    g.x = window->x();
    g.y = window->y();
    g.width = window->width();
    g.height = window->height();
}

QString RecentKey(size_t slot) {
    return QStringLiteral("RecentFile%1").arg(slot);
}

} // namespace

void LoadPreferences() {
    Preferences& p = Prefs();
    p = Preferences{};
    IniFile ini;
    if (!ini.OpenForReading(kFileName)) return;
    ini.SelectGroup(QStringLiteral("Global"));
    p.standardFontName = ini.ReadText(QStringLiteral("StandardFontName"), p.standardFontName);
    p.standardFontSize = ini.ReadInteger(QStringLiteral("StandardFontSize"), p.standardFontSize);
    p.languageName = ini.ReadText(QStringLiteral("Language"), p.languageName);
    ReadGeometry(ini, QStringLiteral("MainWindow"), MainWindowGeometry(p));
    ReadGeometry(ini, QStringLiteral("Compilation"), CompilationGeometry(p));
    ReadGeometry(ini, QStringLiteral("NotelWindow"), NotelWindowGeometry(p));
    ini.SelectGroup(QStringLiteral("Backup"));
    p.backupEnabled = ini.ReadInteger(QStringLiteral("enabled"), p.backupEnabled);
    p.backupMinutes = ini.ReadInteger(QStringLiteral("minutes"), p.backupMinutes);
    ini.SelectGroup(QStringLiteral("Recents"));
    for (size_t slot = 0; slot < p.recentFiles.size(); ++slot)
        p.recentFiles[slot] = ini.ReadText(RecentKey(slot));
    ini.Close();
}

void CaptureWindowGeometry() {
    Preferences& p = Prefs();
    Capture(App().mainWindow, MainWindowGeometry(p));
    Capture(App().compilationWindow, CompilationGeometry(p));
}

void SavePreferences() {
    CaptureWindowGeometry();
    Preferences& p = Prefs();
    IniFile ini;
    if (!ini.CreateForWriting(kFileName)) return;
    ini.SelectGroup(QStringLiteral("Global"));
    ini.WriteText(QStringLiteral("ApplicationName"), QStringLiteral("Quillmark"));
    ini.WriteText(QStringLiteral("Version"), QStringLiteral(QUILLMARK_VERSION_TEXT));
    ini.WriteText(QStringLiteral("StandardFontName"), p.standardFontName);
    ini.WriteInteger(QStringLiteral("StandardFontSize"), p.standardFontSize);
    ini.WriteText(QStringLiteral("Language"), p.languageName);
    ini.SelectGroup(QStringLiteral("MainWindow"));
    ini.WriteComment(QStringLiteral(" This is the Window dimension"));
    ini.WriteComment(QString());
    WriteGeometry(ini, MainWindowGeometry(p));
    ini.SelectGroup(QStringLiteral("Compilation"));
    WriteGeometry(ini, CompilationGeometry(p));
    ini.SelectGroup(QStringLiteral("NotelWindow"));
    WriteGeometry(ini, NotelWindowGeometry(p));
    ini.SelectGroup(QStringLiteral("Backup"));
    ini.WriteInteger(QStringLiteral("enabled"), p.backupEnabled);
    ini.WriteInteger(QStringLiteral("minutes"), p.backupMinutes);
    ini.SelectGroup(QStringLiteral("Recents"));
    for (size_t slot = 0; slot < p.recentFiles.size(); ++slot)
        ini.WriteText(RecentKey(slot), p.recentFiles[slot]);
    // At shutdown there is no window left to tell; standard error keeps the reason.
    QString why;
    if (!ini.Close(&why))
        std::fprintf(stderr, "Quillmark: could not write %s: %s\n",
                     qPrintable(QFileInfo(kFileName).absoluteFilePath()), qPrintable(why));
}
