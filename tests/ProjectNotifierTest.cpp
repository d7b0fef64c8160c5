/*
 * Tests the project-change notifier. AddProjectListener returns an int handle,
 * NotifyProjectChanged calls the live listeners in the order they were added, and
 * RemoveProjectListener drops one by its handle, even from inside a call. The tests also require
 * three more things. ResetGlobalState forgets every listener without letting old handles reach new
 * ones. DeleteNotel reports Compilation only for a notel with a compilation entry. Only the window
 * set as App().mainWindow retitles itself, and it stops listening once deleted.
 */
#include "ProjectNotifier.h"
#include "Func_Notels.h"
#include "QuillmarkMainWindow.h"
#include "support/FakePlatform.h"

#include <vector>

namespace {

class ProjectNotifierTest : public QuillmarkTest {};

TEST_F(ProjectNotifierTest, ListenersHearEveryChangeInOrderUntilRemoved) {
    std::vector<int> heard;
    const int first = AddProjectListener([&](ProjectChange) { heard.push_back(1); });
    AddProjectListener([&](ProjectChange) { heard.push_back(2); });
    NotifyProjectChanged(ProjectChange::FileName);
    RemoveProjectListener(first);
    NotifyProjectChanged(ProjectChange::RecentFiles);
    // The first notification reaches both listeners (1, 2), and after the first is removed only
    // the second hears RecentFiles, giving 1, 2, 2.
    EXPECT_EQ(heard, (std::vector<int>{1, 2, 2}));
}

TEST_F(ProjectNotifierTest, AListenerMayRemoveItselfOrALaterOneWhileBeingCalled) {
    std::vector<int> heard;
    int self = 0;
    int later = 0;
    self = AddProjectListener([&](ProjectChange) {
        heard.push_back(1);
        RemoveProjectListener(self);
        RemoveProjectListener(later);
    });
    later = AddProjectListener([&](ProjectChange) { heard.push_back(2); });
    AddProjectListener([&](ProjectChange) { heard.push_back(3); });
    NotifyProjectChanged(ProjectChange::Compilation);
    NotifyProjectChanged(ProjectChange::Compilation);
    // On the first notification listener 1 runs and removes itself and listener 2, so 2 is skipped
    // and 3 still runs (1, 3), and the second notification reaches only 3.
    EXPECT_EQ(heard, (std::vector<int>{1, 3, 3}));
}

TEST_F(ProjectNotifierTest, AResetForgetsTheListenersAndKeepsOldHandlesHarmless) {
    int calls = 0;
    const int old = AddProjectListener([&](ProjectChange) { ++calls; });
    ResetGlobalState();
    const int fresh = AddProjectListener([&](ProjectChange) { ++calls; });
    // A handle issued after the reset must differ from the old one, so removing the stale handle
    // below cannot drop the new listener.
    EXPECT_NE(old, fresh);
    RemoveProjectListener(old); // a window that outlived the reset
    NotifyProjectChanged(ProjectChange::FileName);
    EXPECT_EQ(calls, 1);
}

TEST_F(ProjectNotifierTest, DeletingACompiledNotelReportsTheCompilationChange) {
    std::vector<ProjectChange> heard;
    AddProjectListener([&](ProjectChange change) {
        if (change != ProjectChange::Changed) // every deletion is a change of the project
            heard.push_back(change);
    });
    const int compiled = AddNotel(0, 0, QStringLiteral("a"), {}, 0, 0, {}, -1, -1);
    const int loose = AddNotel(50, 0, QStringLiteral("b"), {}, 0, 0, {}, -1, -1);
    Project().compilationEntries.push_back({0, compiled});
    DeleteNotel(loose);
    // Deleting a notel that has no compilation entry may report Changed, which is filtered out
    // above, but nothing else.
    EXPECT_TRUE(heard.empty()) << "the compilation did not change";
    DeleteNotel(compiled);
    EXPECT_EQ(heard, std::vector<ProjectChange>{ProjectChange::Compilation});
    EXPECT_TRUE(Project().compilationEntries.empty());
}

TEST_F(ProjectNotifierTest, OnlyTheProgramsMainWindowFollowsAndAClosedOneStopsListening) {
    auto* window = new MainWindow();
    MainWindow bystander;
    bystander.setWindowTitle(QStringLiteral("bystander"));
    App().mainWindow = window;
    App().currentFile = QStringLiteral("/tmp/roman.nxl");
    NotifyProjectChanged(ProjectChange::FileName);
    EXPECT_TRUE(window->windowTitle().endsWith(QStringLiteral(" - /tmp/roman.nxl")));
    EXPECT_EQ(bystander.windowTitle(), QStringLiteral("bystander"));
    delete window;
    NotifyProjectChanged(ProjectChange::FileName); // nothing left to call into
    NotifyProjectChanged(ProjectChange::RecentFiles);
    EXPECT_EQ(bystander.windowTitle(), QStringLiteral("bystander"));
}

} // namespace
