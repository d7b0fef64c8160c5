#include "QuillmarkProject.h"

#include "Func_Notels.h"
#include "Platform.h"
#include "ProjectNotifier.h"
#include "QuillmarkAppState.h"
#include "QuillmarkLoad.h"
#include "QuillmarkSave.h"
#include "QuillmarkScroller.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <algorithm>
#include <cmath>

const char* const kProjectFilePatternSave = "VellProject-File (*.nxl)|*.nxl|Alle Dateien (*.*)|*.*";

namespace {

// The save commands add ".nxl" unless the name already ends in exactly that.
void SaveUnder(const QString& chosen, bool updateTitle) {
    const QString name = WithProjectExtension(chosen, false);
    // A failed save keeps the current file, the recent files and the title as they were.
    if (!SaveProjectFile(name))
        return;
    App().currentFile = name;
    MarkProjectSaved();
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
    // Counts of the old project's words would only be dropped when they arrive.
    StopWordCount();
    NotifyProjectChanged(ProjectChange::Reset);
    ProjectState& project = Project();
    project.theme.states.clear();
    project.compilationEntries.clear();
    project.notels.clear();
    project.wordTotal = 0;
    project.uncountedNotels = 0;
    NotelStoreChanged();
    project.cursor = -1;
    // A new project starts with the standard workspace; a loaded or imported one sets its own.
    project.workspaceSize = WORKSPACE_STANDARD;
    project.boldBaseType = 0;
    project.targetWordCount = 0;
    project.editorPlaces.clear();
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
    MarkProjectSaved(); // a new project has nothing to lose yet
}

void OpenProjectFile(const QString& path) {
    ResetProject();
    // A file that does not parse is not taken as the current file: a later Save then asks
    // for a name instead of writing an empty project over it.
    if (LoadProjectFile(path))
        App().currentFile = path;
    MarkProjectSaved(); // what was just read matches its file
    NotifyProjectChanged(ProjectChange::Compilation);
    RebuildWorkspacePicture();
    RedrawWorkspace();
    NotifyProjectChanged(ProjectChange::FileName);
}

QSize WorkspacePictureSize(int workspaceSize, const QSize& screen) {
    int factor = 0;
    switch (workspaceSize) {
    case WORKSPACE_SCREEN:
    case WORKSPACE_DOUBLE:
    case WORKSPACE_FOURFOLD:
        factor = workspaceSize;
        break;
    default:
        break;
    }
    if (factor == 0 || screen.isEmpty())
        return QSize(WORKSPACE_PICTURE_SIZE, WORKSPACE_PICTURE_SIZE);
    qint64 width = qint64(screen.width()) * factor;
    qint64 height = qint64(screen.height()) * factor;
    // Four times a very large screen would not fit in memory: such a picture is made smaller,
    // keeping the screen's shape.
    if (width * height > WORKSPACE_MAX_PIXELS) {
        const double scale = std::sqrt(double(WORKSPACE_MAX_PIXELS) / double(width * height));
        width = std::max<qint64>(1, qint64(double(width) * scale));
        height = std::max<qint64>(1, qint64(double(height) * scale));
    }
    return QSize(int(width), int(height));
}

QSize WorkspacePictureSize() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return WorkspacePictureSize(Project().workspaceSize, screen ? screen->size() : QSize());
}

void ResizeWorkspacePicture() {
    const QSize size = WorkspacePictureSize();
    Project().workspacePicture = QImage(size, QImage::Format_RGB32);
    if (auto* view = qobject_cast<Scroller*>(App().workspace.data())) {
        view->SetInnerWidth(size.width(), false);
        view->SetInnerHeight(size.height(), false);
    }
}

void RebuildWorkspacePicture(ThemeLoad when) {
    ResizeWorkspacePicture();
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
