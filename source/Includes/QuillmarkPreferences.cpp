/*
 * Keeps the program's preferences in the quillmark.ini file. LoadPreferences resets the shared
 * Prefs() record to its defaults and then overwrites each field the file holds; SavePreferences
 * writes every field back. Both go through IniFile, where SelectGroup sets the group that later
 * reads and writes use, so the order of calls decides which group each key lives in. The four
 * window geometries share one read routine and one write routine through Geometry, a bundle of
 * references into the record.
 */
#include "QuillmarkPreferences.h"

#include "IniFile.h"
#include "QuillmarkStructures.h"
#include "QuillmarkVersion.h"

#include <QFileInfo>
#include <algorithm>
#include <cstdio>
#include <initializer_list>

namespace {

const QString kFileName = QStringLiteral("quillmark.ini");

// Holds references, not copies, so passing it by value still lets ReadGeometry change the
// Preferences fields; it must not outlive the record it was made from.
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
Geometry EditorGeometry(Preferences& p) {
    return {p.editorX, p.editorY, p.editorWidth, p.editorHeight};
}

// A choice among a few values: anything else in the file reads as the default.
int OneOf(int value, std::initializer_list<int> allowed, int otherwise) {
    // For example, a Placement of 7 in the file is not in the list, so EDITOR_PLACE_NONE is
    // returned.
    return std::find(allowed.begin(), allowed.end(), value) != allowed.end() ? value : otherwise;
}

// The defaults are those the fields already hold.
void ReadGeometry(IniFile& ini, const QString& group, Geometry g) {
    // The group stays selected after return, so the caller's following reads come from it.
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

// Slot 0 gives the key "RecentFile0", slot 1 gives "RecentFile1", and so on.
QString RecentKey(size_t slot) { return QStringLiteral("RecentFile%1").arg(slot); }

} // namespace

void LoadPreferences() {
    Preferences& p = Prefs();
    // Resetting first means a missing or unreadable file leaves pure defaults, and any key absent
    // from the file keeps its default.
    p = Preferences{};
    IniFile ini;
    if (!ini.OpenForReading(kFileName))
        return;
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
    ini.SelectGroup(QStringLiteral("Workspace"));
    // These flags default to 0 whatever the reset record held, and any nonzero value in the file
    // reads as 1.
    p.selectConnected = ini.ReadInteger(QStringLiteral("SelectConnected"), 0) != 0 ? 1 : 0;
    p.descriptionTips = ini.ReadInteger(QStringLiteral("DescriptionTips"), 0) != 0 ? 1 : 0;
    ReadGeometry(ini, QStringLiteral("Editor"), EditorGeometry(p));
    // This is read after ReadGeometry, so the Editor group is still selected, which matches where
    // SavePreferences writes Placement and InFront.
    p.editorPlacement =
        OneOf(ini.ReadInteger(QStringLiteral("Placement"), p.editorPlacement),
              {EDITOR_PLACE_NONE, EDITOR_PLACE_ALL, EDITOR_PLACE_EACH}, EDITOR_PLACE_NONE);
    p.editorInFront = ini.ReadInteger(QStringLiteral("InFront"), 0) != 0 ? 1 : 0;
    ini.SelectGroup(QStringLiteral("Recents"));
    // Keys are read without a default, so an absent slot takes whatever ReadText returns for a
    // missing key.
    for (size_t slot = 0; slot < p.recentFiles.size(); ++slot)
        p.recentFiles[slot] = ini.ReadText(RecentKey(slot));
    ini.Close();
}

void SavePreferences() {
    Preferences& p = Prefs();
    IniFile ini;
    // If the file cannot be created, nothing is saved and no reason is reported.
    if (!ini.CreateForWriting(kFileName))
        return;
    ini.SelectGroup(QStringLiteral("Global"));
    // ApplicationName and Version are written for whoever reads the file; LoadPreferences does not
    // read them back.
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
    ini.SelectGroup(QStringLiteral("Workspace"));
    ini.WriteInteger(QStringLiteral("SelectConnected"), p.selectConnected);
    ini.WriteInteger(QStringLiteral("DescriptionTips"), p.descriptionTips);
    ini.SelectGroup(QStringLiteral("Editor"));
    // Placement and InFront go under Editor, ahead of its geometry, which is the group
    // LoadPreferences reads them from.
    ini.WriteInteger(QStringLiteral("Placement"), p.editorPlacement);
    ini.WriteInteger(QStringLiteral("InFront"), p.editorInFront);
    WriteGeometry(ini, EditorGeometry(p));
    ini.SelectGroup(QStringLiteral("Recents"));
    for (size_t slot = 0; slot < p.recentFiles.size(); ++slot)
        ini.WriteText(RecentKey(slot), p.recentFiles[slot]);
    // At shutdown there is no window left to tell; standard error keeps the reason.
    QString why;
    // Close reports failure and fills `why` with the reason; only then is the absolute path
    // printed.
    if (!ini.Close(&why))
        std::fprintf(stderr, "Quillmark: could not write %s: %s\n",
                     qPrintable(QFileInfo(kFileName).absoluteFilePath()), qPrintable(why));
}
