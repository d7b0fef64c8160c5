/*
 * Runs the search tool window, which is created once and then reshown. gSearch holds the window
 * and the controls that SearchClicked reads, behind guarded pointers. The "Suchen" button gathers
 * the four boxes and the text into SearchOptions and calls SearchAndCompile. That appends the
 * matching notels to the project's compilation without duplicates, then shows and refreshes the
 * compilation window. ResetSearchWindow deletes the window and empties gSearch, so the next
 * ShowSearchWindow builds it afresh.
 */
#include "SearchAndCompileWindow.h"

#include "Func_Compilations.h"
#include "QuillmarkAppState.h"
#include "WindowControls.h"
#include "ZaruZevi/ZaruZevi.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <unordered_set>

namespace {

// The controls the handlers read later; being QPointers, they read as null once the window and its
// children are deleted.
struct SearchWindowControls {
    QPointer<QWidget> window;
    QPointer<QCheckBox> descriptions;
    QPointer<QCheckBox> contents;
    QPointer<QLineEdit> text;
    QPointer<QCheckBox> matchCase;
    QPointer<QCheckBox> clearFirst;
};
SearchWindowControls gSearch;

// A missing (deleted) box counts as unticked.
bool Ticked(const QCheckBox* box) { return box && box->isChecked(); }

// Button-click handler of "Suchen": searches with the current state of the controls, then lets the
// button's own click handling run and answers 0.
int SearchClicked(EventRecord& record) {
    SearchOptions options;
    options.descriptions = Ticked(gSearch.descriptions);
    options.contents = Ticked(gSearch.contents);
    options.matchCase = Ticked(gSearch.matchCase);
    options.clearFirst = Ticked(gSearch.clearFirst);
    SearchAndCompile(gSearch.text ? gSearch.text->text() : QString(), options);
    CallDefaultProcessing(record);
    return 0;
}

// Answers 1, so the layer treats the click as handled without the button's own processing.
int HideSearchWindow(EventRecord&) {
    if (gSearch.window)
        gSearch.window->hide();
    return 1;
}

// The close box leaves the window open; only "Schließen" hides it.
int IgnoreClose(EventRecord&) { return 1; }

// Builds the window at fixed client positions inside a fixed 455 by 203 client area and records it
// and its controls in gSearch before showing it.
void CreateSearchWindow() {
    QWidget* window = NewToolWindow(App().mainWindow, QStringLiteral("searchWindow"),
                                    QStringLiteral("Suchen & Kompilieren"), QSize(455, 203));
    window->move(336, 348);

    Place(new QGroupBox(QStringLiteral("Einbeziehen"), window), nullptr, {5, 5, 445, 45});
    gSearch.window = window;
    gSearch.descriptions = Place(new QCheckBox(QStringLiteral("Notel Beschreibungen"), window),
                                 "searchDescriptions", {20, 20, 200, 25});
    gSearch.contents = Place(new QCheckBox(QStringLiteral("Inhalt"), window), "searchContents",
                             {225, 20, 205, 25});
    Place(new QGroupBox(QStringLiteral("Suchen"), window), nullptr, {5, 55, 445, 100});
    gSearch.text = Place(new QLineEdit(window), "searchText", {15, 70, 425, 20});
    gSearch.matchCase = Place(new QCheckBox(QStringLiteral("Großschreibung beachten"), window),
                              "searchMatchCase", {15, 90, 195, 25});
    gSearch.clearFirst = Place(new QCheckBox(QStringLiteral("Kompilierung löschen"), window),
                               "searchClearFirst", {225, 90, 210, 25});
    auto* search = Place(new QPushButton(QStringLiteral("Suchen"), window), "searchButton",
                         {235, 165, 110, 30});
    auto* close = Place(new QPushButton(QStringLiteral("Schließen"), window), "searchCloseButton",
                        {350, 165, 100, 30});

    // Each registration also hooks the button and its parent, the window, into the event layer.
    SetEventHandler(close, EVENT_BUTTONCLICK, HideSearchWindow);
    SetEventHandler(search, EVENT_BUTTONCLICK, SearchClicked);
    // A handler answering without calling default processing makes the layer ignore the Close
    // event, so the close box leaves the window open.
    SetEventHandler(window, EVENT_CLOSE, IgnoreClose);
    window->show();
}

} // namespace

void ShowSearchWindow() {
    // Later calls only bring the existing window back to the front; a deleted window reads null
    // here and is rebuilt.
    if (gSearch.window) {
        gSearch.window->show();
        gSearch.window->raise();
        gSearch.window->activateWindow();
        return;
    }
    CreateSearchWindow();
}

// Example: field "Abc", text "b", no matchCase: indexOf gives 1, so the answer is 2; with no match
// indexOf gives -1 and the answer is 0.
qsizetype TextPosition(const QString& field, const QString& text, bool matchCase) {
    if (field.isEmpty() || text.isEmpty())
        return 0;
    return field.indexOf(text, 0, matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive) + 1;
}

void SearchAndCompile(const QString& text, const SearchOptions& options) {
    if (options.clearFirst)
        ClearCompilation();
    // Ids already in the compilation, so that adding stays linear in the number of notels.
    std::unordered_set<int> present;
    for (const CompilationEntry& entry : Project().compilationEntries)
        present.insert(entry.notelId);
    auto& entries = Project().compilationEntries;
    for (const Notel& n : Project().notels) {
        // Contents are tried first; the description is searched only when the contents gave no hit
        // and description search is on.
        qsizetype found = 0;
        if (found < 1 && options.contents)
            found = TextPosition(n.content, text, options.matchCase);
        if (found < 1 && options.descriptions)
            found = TextPosition(n.desc, text, options.matchCase);
        // insert(...).second is true only the first time an id is seen, so a notel already listed,
        // or a repeated id, is not added again.
        if (found > 0 && present.insert(n.id).second) {
            // The new entry's first member is its position, the list's size before the push.
            entries.push_back({static_cast<int>(entries.size()), n.id});
            MarkProjectChanged();
        }
    }
    // Shown and refreshed even when nothing was added.
    ShowCompilationWindow();
    RefreshCompilationList();
}

void ResetSearchWindow() {
    // Deleting through data() also deletes the child controls; a null pointer makes the delete a
    // no-op. Resetting gSearch clears every pointer.
    delete gSearch.window.data();
    gSearch = {};
}
