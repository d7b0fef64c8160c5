#include "QuillmarkCommands.h"

#include "AboutWindow.h"
#include "EditorFunctions.h"
#include "Func_Compilations.h"
#include "Func_Notels.h"
#include "NotelImporter.h"
#include "OptionWindow.h"
#include "Platform.h"
#include "ProjectNotifier.h"
#include "QuillmarkAppState.h"
#include "QuillmarkProject.h"
#include "QuillmarkSave.h"
#include "QuillmarkScroller.h"
#include "QuillmarkVersion.h"
#include "SearchAndCompileWindow.h"

#include <QFileInfo>
#include <QWidget>

const char* const kProjectFilePatternOpen = "Quillmark-File (*.nxl)|*.nxl|Alle Dateien (*.*)|*.*";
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

} // namespace

void CommandNew() {
    ResetProject();
    RebuildWorkspacePicture(); // and the title
    RefreshCompilationList();
    RedrawWorkspace();
}

void CommandOpen() {
    const QString path =
        CurrentPlatform().OpenFileRequester(QStringLiteral("Select File to load"),
                                            QString::fromUtf8(kProjectFilePatternOpen), QString());
    if (path.isEmpty())
        return;
    AddRecentFile(path);
    OpenProjectFile(path);
}

void CommandOpenRecent(int item) {
    if (item < CMD_RECENT_FIRST || item > CMD_RECENT_LAST)
        return;
    const QString path = Prefs().recentFiles[static_cast<size_t>(item - CMD_RECENT_FIRST)];
    if (!path.isEmpty())
        OpenProjectFile(path);
}

void CommandSave() { SaveProject(); }

void CommandSaveAs() { SaveProjectAs(); }

void CommandImport() {
    ResetProject();
    RebuildWorkspacePicture(); // and the title
    RefreshCompilationList();
    ImportLegacyProject();
    RedrawWorkspace();
}

void CommandQuit() { App().quitRequested = 1; }

void CommandWordCount() {
    if (Project().selectedNotelId == -1)
        return;
    SelectNotelById(Project().selectedNotelId);
    ShowMessage(QStringLiteral("Information"),
                QStringLiteral("Anzahl an Wörtern : ") +
                    QString::number(CountWords(CurrentNotel()->content)));
}

void CommandOptions() { WithMainWindowDisabled(ShowOptionWindow); }

void CommandHelp() {
    ShowMessage(QStringLiteral("Information"),
                QStringLiteral("Quillmark " QUILLMARK_VERSION_TEXT "\n\n"
                               "Linke Maustaste: Notel wählen und verschieben\n"
                               "Strg + linke Maustaste: Verbindung zum gewählten Notel setzen "
                               "oder lösen\n"
                               "Doppelklick: Inhalt im Editor bearbeiten\n"
                               "Rechte Maustaste: Menü des Notels oder der Arbeitsfläche"));
}

void CommandWebSite() { CurrentPlatform().OpenAddress(QString::fromUtf8(kWebSiteAddress)); }

void CommandAbout() { WithMainWindowDisabled(ShowAboutWindow); }

void CommandCreateTestNotels() {
    const QString title = QStringLiteral("test des ersten und einzigen Notelmeisters");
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
