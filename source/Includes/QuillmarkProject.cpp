#include "QuillmarkProject.h"

#include "Func_Notels.h"
#include "Platform.h"
#include "ProjectNotifier.h"
#include "QuillmarkAppState.h"
#include "QuillmarkLoad.h"
#include "QuillmarkSave.h"
#include "QuillmarkScroller.h"

#include <QFileInfo>
#include <algorithm>

const char* const kProjectFilePatternSave = "VellProject-File (*.nxl)|*.nxl|Alle Dateien (*.*)|*.*";

namespace {

// The save commands add ".nxl" unless the name already ends in exactly that.
void SaveUnder(const QString& chosen, bool updateTitle) {
    const QString name = WithProjectExtension(chosen, false);
    // A failed save keeps the current file, the recent files and the title as they were.
    if (!SaveProjectFile(name))
        return;
    App().currentFile = name;
    AddRecentFile(name);
    if (updateTitle)
        NotifyProjectChanged(ProjectChange::FileName);
}

QString AskForSaveName() {
    return CurrentPlatform().SaveFileRequester(QStringLiteral("Select File to save"),
                                               QString::fromUtf8(kProjectFilePatternSave),
                                               QString());
}

} // namespace

void ResetProject() {
    NotifyProjectChanged(ProjectChange::Reset);
    ProjectState& project = Project();
    project.theme.states.clear();
    project.compilationEntries.clear();
    project.notels.clear();
    NotelStoreChanged();
    project.cursor = -1;
    for (NotelType& slot : project.theme.types)
        slot = NotelType{};
    project.workspacePicture = QImage();
    App().currentFile.clear();
    project.theme.name = Project().defaultThemeName;
    // A selection or drag of the old project names a notel the new one may not have.
    project.selectedNotelId = -1;
    App().dragging = 0;
    App().dragNotelId = -1;
    App().dragOffsetX = App().dragOffsetY = 0;
}

void OpenProjectFile(const QString& path) {
    ResetProject();
    // A file that does not parse is not taken as the current file: a later Save then asks
    // for a name instead of writing an empty project over it.
    if (LoadProjectFile(path))
        App().currentFile = path;
    NotifyProjectChanged(ProjectChange::Compilation);
    RebuildWorkspacePicture();
    RedrawWorkspace();
    NotifyProjectChanged(ProjectChange::FileName);
}

void RebuildWorkspacePicture(ThemeLoad when) {
    Project().workspacePicture =
        QImage(WORKSPACE_PICTURE_SIZE, WORKSPACE_PICTURE_SIZE, QImage::Format_RGB32);
    LoadTheme(when);
    NotifyProjectChanged(ProjectChange::FileName);
}

void SaveProject() {
    QString name = App().currentFile;
    if (name.isEmpty() || !QFileInfo(name).isFile()) {
        name = AskForSaveName();
        if (name.isEmpty())
            return;
    }
    SaveUnder(name, false);
}

void SaveProjectAs() {
    const QString name = AskForSaveName();
    if (name.isEmpty())
        return;
    SaveUnder(name, true);
}

void AddRecentFile(const QString& path) {
    auto& recent = Prefs().recentFiles;
    if (std::find(recent.begin(), recent.end(), path) == recent.end()) {
        // The newest path goes to the front; what falls out of the last slot is dropped.
        std::move_backward(recent.begin(), recent.end() - 1, recent.end());
        recent.front() = path;
    }
    NotifyProjectChanged(ProjectChange::RecentFiles);
}
