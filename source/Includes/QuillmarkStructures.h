// The model's records: one notel, the theme, the open project and the preferences. The project
// and the preferences have one global instance each, reached through Project() and Prefs().
// The windows' own state is AppState (QuillmarkAppState.h).
#pragma once

#include "QuillmarkConstants.h"

#include <QHash>
#include <QImage>
#include <QRect>
#include <QString>
#include <QStringList>
#include <array>
#include <unordered_map>
#include <vector>

struct Notel {
    int id = 0;
    int type = 0;
    QString title;
    QString desc;
    QString content;
    int state = 0;
    int x = 0;
    int y = 0;
    int connect_id = -1;
    QString connect_title; // only while an older project is imported; never saved
    // CountWords(content), kept with it by SetNotelContent (Func_Notels.h) for the word total;
    // -1 while a loaded content is not counted yet.
    int words = 0;
};

// Colours are 24-bit values with red in the lowest byte.
using Colour = quint32;

// A notel type's icon. A theme names a picture file for it, which is decoded when a notel of
// the type is first measured or drawn (ThemeTypeSlot, Func_Notels.h) rather than when the
// theme is read: most types are not drawn at all while the program starts. Giving the icon a
// picture drops a file still to be decoded.
class ThemeIcon : public QImage {
public:
    ThemeIcon() = default;
    ThemeIcon& operator=(const QImage& image) {
        QImage::operator=(image);
        file.clear();
        return *this;
    }
    QString file; // the picture still to be decoded; empty once decoded
};

struct NotelType {
    QString name;   // empty: a free slot
    ThemeIcon icon; // null when no icon is loaded
    // Drawing size in pixels; 0 without an icon. While the icon's file is still to be decoded it
    // is the size the theme gives, and it becomes 0 if the file then gives no picture.
    int size = 0;
};

struct Theme {
    QString name;
    QString iconFolder;
    Colour backgroundColour = 0xFFFFFF;
    Colour labelColour = 0;
    Colour textColour = 0;
    Colour selectedColour = 0xFF0000;
    Colour lineColour = 0xFF;
    int labelTransparent = 1;
    QString stateDescription = QStringLiteral("State Description");
    QStringList states;
    std::array<NotelType, THEME_TYPE_SLOTS> types;
};

struct CompilationEntry {
    int position = 0;
    int notelId = 0;
};

// The notel store's index by id, which Func_Notels keeps: the position of the first notel with
// each id. It is copied with the project, so that a project copied back brings its own index.
struct NotelIdIndex {
    std::unordered_map<int, int> first;
    const Notel* data = nullptr; // the list's storage and size when it was last indexed
    size_t size = 0;
    bool valid = false;
};

struct ProjectState {
    // The notel store: list order is the order of drawing, hit testing and saving.
    std::vector<Notel> notels;
    int cursor = -1;     // index of the current notel, -1 for none
    int nextNotelId = 0; // not reset by ResetProject
    NotelIdIndex notelIndex;

    Theme theme;

    std::vector<CompilationEntry> compilationEntries;
    int useDescription = 0; // check box "Beschreibung"
    int useContent = 0;     // check box "Inhalt"

    int workspaceSize = 0; // WORKSPACE_STANDARD and the others
    int boldBaseType = 0;  // not 0: notel titles are drawn bold
    int targetWordCount = 0;
    // The words of every notel's content but the compilation notel's, kept as contents change
    // (ProjectWordTotal in Func_Notels.h adds the notels not counted yet).
    qint64 wordTotal = 0;
    int uncountedNotels = 0;

    // Where each notel's editor was last closed (frame position, inner size), while the project
    // is open; used when editors are placed each by its own.
    QHash<int, QRect> editorPlaces;

    QImage workspacePicture; // null while none exists

    int selectedNotelId = -1; // the notel selected on the workspace, -1 for none
    // The theme a new project gets, and the one drawn when a project's theme is missing.
    QString defaultThemeName = QStringLiteral("Book");

    // Whether anything was changed since the project was created, loaded or saved; set and
    // cleared only through MarkProjectChanged / MarkProjectSaved.
    bool changed = false;
};

struct Preferences {
    QString standardFontName = QStringLiteral("Georgia");
    int standardFontSize = 11;
    QString languageName = QStringLiteral("English");
    int mainWindowX = 0;
    int mainWindowY = 0;
    int mainWindowWidth = 0;
    int mainWindowHeight = 0;
    int compilationWindowX = -1;
    int compilationWindowY = -1;
    int compilationWindowWidth = 0;
    int compilationWindowHeight = 0;
    int notelWindowX = -1;
    int notelWindowY = -1;
    int notelWindowWidth = 0;
    int notelWindowHeight = 0;
    int backupEnabled = 0;
    int backupMinutes = 15;
    int selectConnected = 0; // after an edit, select the notel the edited one is connected to
    int descriptionTips = 0; // the workspace shows a notel's description as its tooltip
    int editorPlacement = EDITOR_PLACE_NONE;
    int editorInFront = 0; // editor windows stay above the main window
    // The one place of every editor (EDITOR_PLACE_ALL): frame position and inner size; a width
    // of 0 means none is stored yet.
    int editorX = -1;
    int editorY = -1;
    int editorWidth = 0;
    int editorHeight = 0;
    std::array<QString, RECENT_FILE_SLOTS> recentFiles;
};

ProjectState& Project();
Preferences& Prefs();

// Records that the project differs from its file; the listeners hear ProjectChange::Changed
// when that is news. Every change of notels, connections, the compilation or the theme, and
// typing in an open editor, comes through here.
void MarkProjectChanged();
// Records that the project matches its file again (created, loaded or saved); backups do not.
void MarkProjectSaved();
// Fresh project, preferences and project listeners; ResetGlobalState() (QuillmarkAppState.h)
// resets these together with the other tables and the windows' state.
void ResetModelState();
