#include "ProjectNotifier.h"

#include <utility>
#include <vector>

namespace {

struct Entry {
    int handle;
    ProjectListener listener;
};

std::vector<Entry> gListeners;
int gNextHandle = 1;

} // namespace

int AddProjectListener(ProjectListener listener) {
    const int handle = gNextHandle++;
    gListeners.push_back({handle, std::move(listener)});
    return handle;
}

void RemoveProjectListener(int handle) {
    std::erase_if(gListeners, [handle](const Entry& e) { return e.handle == handle; });
}

void NotifyProjectChanged(ProjectChange change) {
    // By handle, not by position: a listener may change the list while it runs.
    std::vector<int> handles;
    handles.reserve(gListeners.size());
    for (const Entry& e : gListeners)
        handles.push_back(e.handle);
    for (int handle : handles) {
        for (const Entry& e : gListeners) {
            if (e.handle == handle) {
                const ProjectListener listener = e.listener; // survives its own removal
                listener(change);
                break;
            }
        }
    }
}

// Handles are never reused, so a window that outlived a reset cannot remove another's listener.
void ResetProjectListeners() { gListeners.clear(); }
