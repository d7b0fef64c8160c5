/*
 * Holds the one project and the one preferences record, and keeps the project's changed flag, so
 * that listeners hear ProjectChange::Changed only when the flag actually flips.
 */
#include "QuillmarkStructures.h"

#include "ProjectNotifier.h"

namespace {
ProjectState gProject;
Preferences gPrefs;
} // namespace

ProjectState& Project() { return gProject; }
Preferences& Prefs() { return gPrefs; }

void MarkProjectChanged() {
    if (gProject.changed)
        return; // a drag marks at every step; the title follows once
    gProject.changed = true;
    NotifyProjectChanged(ProjectChange::Changed);
}

void MarkProjectSaved() {
    if (!gProject.changed)
        return;
    gProject.changed = false;
    NotifyProjectChanged(ProjectChange::Changed);
}

void ResetModelState() {
    // Assigning fresh records drops notels, theme and preferences at once.
    gProject = ProjectState{};
    gPrefs = Preferences{};
    ResetProjectListeners();
}
