#include "QuillmarkCommands.h"

#include "AboutWindow.h"
#include "EditorFunctions.h"
#include "Func_Compilations.h"
#include "Func_Notels.h"
#include "HelpWindow.h"
#include "NotelImporter.h"
#include "OptionWindow.h"
#include "Platform.h"
#include "QuillmarkMain.h"
#include "QuillmarkMainWindow.h"
#include "QuillmarkSave.h"
#include "QuillmarkStructures.h"
#include "SearchAndCompileWindow.h"

#include <QFileInfo>
#include <QWidget>

const char* const kProjectFilePatternOpen = "Quillmark-File (*.nxl)|*.nxl|Alle Dateien (*.*)|*.*";
const char* const kProjectFilePatternSave = "VellProject-File (*.nxl)|*.nxl|Alle Dateien (*.*)|*.*";
const char* const kWebSiteAddress = "https://quillmark.example.org/";

namespace {

// Runs a modal window with the main window disabled, and enables and activates it afterwards
// whatever happens inside.
template <typename Run> void WithMainWindowDisabled(Run run) {
    QWidget* window = App().mainWindow;
    struct Enable {
        QWidget* window;
        ~Enable() {
            if (window) {
                window->setEnabled(true);
                window->activateWindow();
            }
        }
    } enable{window};
    if (window)
        window->setEnabled(false);
    run();
}

// The save commands add ".nxl" unless the name already ends in exactly that.
void SaveUnder(const QString& chosen, bool updateTitle) {
    const QString name = WithProjectExtension(chosen, false);
    // A failed save keeps the current file, the recent files and the title as they were.
    if (!SaveProjectFile(name))
        return;
    App().currentFile = name;
    AddRecentFile(name);
    if (updateTitle)
        UpdateTitle();
}

QString AskForSaveName() {
    return CurrentPlatform().SaveFileRequester(QStringLiteral("Select File to save"),
                                               QString::fromUtf8(kProjectFilePatternSave),
                                               QString());
}

} // namespace

void CommandNew() {
    ResetProject();
    RebuildWorkspacePicture();
    UpdateTitle();
    RefreshCompilationList();
    RedrawWorkspace();
}

void CommandOpen() {
    const QString path = CurrentPlatform().OpenFileRequester(
        QStringLiteral("Select File to load"), QString::fromUtf8(kProjectFilePatternOpen),
        QString());
    if (!path.isEmpty())
        OpenProjectNamed(path);
}

void OpenProjectNamed(const QString& path) {
    AddRecentFile(path);
    OpenProjectFile(path);
    UpdateTitle();
}

void CommandOpenRecent(int item) {
    if (item < CMD_RECENT_FIRST || item > CMD_RECENT_LAST)
        return;
    const QString path = Prefs().recentFiles[static_cast<size_t>(item - CMD_RECENT_FIRST)];
    if (!path.isEmpty())
        OpenProjectFile(path);
}

void CommandSave() {
    QString name = App().currentFile;
    if (name.isEmpty() || !QFileInfo(name).isFile()) {
        name = AskForSaveName();
        if (name.isEmpty())
            return;
    }
    SaveUnder(name, false);
}

void CommandSaveAs() {
    const QString name = AskForSaveName();
    if (name.isEmpty())
        return;
    SaveUnder(name, true);
}

void CommandImport() {
    ResetProject();
    RebuildWorkspacePicture();
    UpdateTitle();
    RefreshCompilationList();
    ImportLegacyProject();
    RedrawWorkspace();
}

void CommandQuit() { App().quitRequested = 1; }

void CommandWordCount() {
    if (App().selectedNotelId == -1)
        return;
    SelectNotelById(App().selectedNotelId);
    ShowMessage(QStringLiteral("Information"),
                QStringLiteral("Anzahl an Wörtern : ") +
                    QString::number(CountWords(CurrentNotel()->content)));
}

void CommandOptions() { WithMainWindowDisabled(ShowOptionWindow); }

void CommandHelp() { ShowHelpWindow(); }

void CommandWebSite() { CurrentPlatform().OpenAddress(QString::fromUtf8(kWebSiteAddress)); }

void CommandAbout() { WithMainWindowDisabled(ShowAboutWindow); }

void CommandCreateTestNotels() {
    const QString title = QStringLiteral("test des ersten und einzigen Notelmeisters");
    const int a = AddNotel(20, 20, title, QStringLiteral("eins"), 2, 0, QStringLiteral("eins"),
                           -1, -1);
    const int b = AddNotel(120, 120, title, QStringLiteral("zwei"), 2, 0, QStringLiteral("zwei"),
                           -1, -1);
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

void AddRecentFile(const QString& path) {
    auto& recent = Prefs().recentFiles;
    if (std::find(recent.begin(), recent.end(), path) == recent.end()) {
        // The newest path goes to the front; what falls out of the last slot is dropped.
        std::move_backward(recent.begin(), recent.end() - 1, recent.end());
        recent.front() = path;
    }
    BuildMenuBar();
}
