#include "QuillmarkProject.h"

#include "ProjectNotifier.h"
#include "QuillmarkAppState.h"
#include "QuillmarkLoad.h"
#include "QuillmarkScroller.h"

void ResetProject() {
    ProjectState& project = Project();
    project.theme.states.clear();
    project.compilationEntries.clear();
    project.notels.clear();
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
