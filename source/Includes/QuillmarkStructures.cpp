#include "QuillmarkStructures.h"

#include "ProjectNotifier.h"

namespace {
ProjectState gProject;
Preferences gPrefs;
} // namespace

ProjectState& Project() { return gProject; }
Preferences& Prefs() { return gPrefs; }

void ResetModelState() {
    gProject = ProjectState{};
    gPrefs = Preferences{};
    ResetProjectListeners();
}
