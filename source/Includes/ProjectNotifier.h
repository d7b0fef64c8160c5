// Tells whoever listens that the open project changed, so that the model never calls a window:
// windows register a listener while they exist and bring themselves up to date.
#pragma once

#include <functional>

enum class ProjectChange {
    FileName,    // the project's file (and so the main window's title) changed
    RecentFiles, // the recent-files list changed
    Compilation, // entries of the compilation were removed or added
    Reset,       // the project is about to be emptied: let go of its notels, write nothing back
    Changed,     // the project became changed since its last save, or unchanged again
    Words,       // the word total or the target word count changed
};

using ProjectListener = std::function<void(ProjectChange)>;

// Returns a handle for RemoveProjectListener.
int AddProjectListener(ProjectListener listener);
void RemoveProjectListener(int handle);
// Calls every listener in the order they were added. A listener may add or remove listeners;
// one removed meanwhile is not called.
void NotifyProjectChanged(ProjectChange change);
void ResetProjectListeners();
