/*
 * Carries out the main window's menu and shortcut commands on the project, the app state and the
 * platform layer. Every command that replaces or ends the open project asks MayDiscardProject
 * first and stops when it refuses. It also refuses while its own save question is still open.
 * Saving commits the open editors before the project is written, and quitting only sets the flag
 * the main loop polls.
 */
#include "QuillmarkCommands.h"

#include "AboutWindow.h"
#include "EditorFunctions.h"
#include "Func_Compilations.h"
#include "Func_Notels.h"
#include "HelpWindow.h"
#include "NotelImporter.h"
#include "OptionWindow.h"
#include "Platform.h"
#include "ProjectNotifier.h"
#include "QuillmarkAppState.h"
#include "QuillmarkEditor.h"
#include "QuillmarkProject.h"
#include "QuillmarkSave.h"
#include "QuillmarkScroller.h"
#include "QuillmarkVersion.h"
#include "SearchAndCompileWindow.h"
#include "WindowParts.h"

#include <QFileInfo>
#include <QScopeGuard>
#include <QWidget>

const char* const kProjectFilePatternOpen = "Quillmark-File (*.nxl)|*.nxl|Alle Dateien (*.*)|*.*";
const char* const kWebSiteAddress = "https://quillmark.example.org/";

bool MayDiscardProject() {
    if (!Project().changed)
        return true;
    // The question's own event loop may deliver another close or command meanwhile: that one
    // waits for this answer instead of asking again.
    static bool asking = false;
    if (asking)
        return false;
    asking = true;
    // The guard clears the flag on every return path, whatever the answer.
    const auto answered = qScopeGuard([] { asking = false; });
    // An unsaved project is named unknown.nxl in the question.
    const QString name = App().currentFile.isEmpty() ? QStringLiteral("unknown.nxl")
                                                     : QFileInfo(App().currentFile).fileName();
    const SaveChangesAnswer answer = CurrentPlatform().AskSaveChanges(
        QStringLiteral("Quillmark"),
        QStringLiteral("Änderungen an „") + name + QStringLiteral("“ speichern?"),
        App().mainWindow);
    switch (answer) {
    case SaveChangesAnswer::Save:
        CommandSave();
        // A cancelled save requester or a failed save throws nothing away.
        return !Project().changed;
    case SaveChangesAnswer::Discard:
        return true;
    case SaveChangesAnswer::Cancel:
        break;
    }
    return false;
}

void CommandNew() {
    if (!MayDiscardProject())
        return;
    // The reset comes first so that the rebuild, the refresh and the redraw all show the empty
    // project.
    ResetProject();
    RebuildWorkspacePicture(); // and the title
    RefreshCompilationList();
    RedrawWorkspace();
}

void CommandOpen() {
    if (!MayDiscardProject())
        return;
    const QString path =
        CurrentPlatform().OpenFileRequester(QStringLiteral("Select File to load"),
                                            QString::fromUtf8(kProjectFilePatternOpen), QString());
    if (!path.isEmpty())
        OpenProjectNamed(path);
}

void OpenProjectNamed(const QString& path) {
    AddRecentFile(path);
    OpenProjectFile(path);
}

void CommandOpenRecent(int item) {
    // Items outside the recent range are ignored; CMD_RECENT_FIRST + 2 reads the third entry.
    if (item < CMD_RECENT_FIRST || item > CMD_RECENT_LAST)
        return;
    const QString path = Prefs().recentFiles[static_cast<size_t>(item - CMD_RECENT_FIRST)];
    // An empty slot opens nothing and asks nothing. The file goes straight to OpenProjectFile, so
    // the recent list is not updated as OpenProjectNamed would update it.
    if (!path.isEmpty() && MayDiscardProject())
        OpenProjectFile(path);
}

// What the open editors show is saved with the project, so that a save leaves nothing unsaved.
void CommandSave() {
    CommitAllEditors();
    SaveProject();
}

void CommandSaveAs() {
    CommitAllEditors();
    SaveProjectAs();
}

void CommandImport() {
    if (!MayDiscardProject())
        return;
    ResetProject();
    RebuildWorkspacePicture(); // and the title
    RefreshCompilationList();
    ImportLegacyProject();
    // Read from files that are still there, like a project that was opened.
    MarkProjectSaved();
    RedrawWorkspace();
}

void CommandQuit() {
    // Only a flag: RunMainLoop ends once it sees it.
    if (MayDiscardProject())
        App().quitRequested = 1;
}

void CommandWordCount() {
    // -1 stands for no selected notel, and then nothing is counted.
    if (Project().selectedNotelId == -1)
        return;
    SelectNotelById(Project().selectedNotelId);
    ShowMessage(QStringLiteral("Information"),
                QStringLiteral("Anzahl an Wörtern : ") +
                    QString::number(CountWords(CurrentNotel()->content)));
}

void CommandOptions() { OpenOptionsDialog(); }

void CommandHelp() { ShowHelpWindow(); }

void CommandWebSite() { CurrentPlatform().OpenAddress(QString::fromUtf8(kWebSiteAddress)); }

void CommandAbout() {
    const MainWindowDisabled disabled;
    ShowAboutWindow();
}

void CommandCreateTestNotels() {
    const QString title = QStringLiteral("test des ersten und einzigen Notelmeisters");
    // Two notels joined by a connection, then 21 numbered ones (i from 0 to 20) at random offsets
    // from (20, 20).
    const int a =
        AddNotel(20, 20, title, QStringLiteral("eins"), 2, 0, QStringLiteral("eins"), -1, -1);
    const int b =
        AddNotel(120, 120, title, QStringLiteral("zwei"), 2, 0, QStringLiteral("zwei"), -1, -1);
    SetConnection(a, b);
    Platform& platform = CurrentPlatform();
    for (int i = 0; i <= 20; ++i) {
        const int r1 = platform.RandomInt(0, 800);
        const int r2 = platform.RandomInt(0, 800);
        const int r3 = platform.RandomInt(0, 6);
        AddNotel(20 + r1, 20 + r2, QStringLiteral("test_") + QString::number(i),
                 QStringLiteral("blah"), r3, 0, QString(), -1, -1);
    }
    RedrawWorkspace();
}
