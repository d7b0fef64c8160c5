/*
 * Keeps the compilation, an ordered list of notel ids stored in the project, and shows it in a
 * tool window as titles that can be reordered by drag and drop, removed by a popup command, turned
 * into the content of the compilation notel, or exported to a file. Every change to the entries is
 * followed by RefreshCompilationList, which rebuilds the list widget and renumbers each entry's
 * position to its index, so list rows and entry positions agree. The window's controls are held as
 * guarded pointers, so code running after the window is deleted finds null. Start-up can defer
 * making the window until MakeDeferredCompilationWindow or ShowCompilationWindow runs.
 */
#include "Func_Compilations.h"

#include "CompilationExport.h"
#include "Func_Notels.h"
#include "Platform.h"
#include "ProjectNotifier.h"
#include "QuillmarkAppState.h"
#include "QuillmarkCommandNumbers.h"
#include "QuillmarkEditor.h"
#include "QuillmarkScroller.h"
#include "WindowControls.h"
#include "ZaruZevi/ZaruZevi.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QDrag>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QGroupBox>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <unordered_map>
#include <unordered_set>

namespace {

// CR LF, the line break EditorText hands back, put between merged contents.
const QString kLineBreak = QStringLiteral("\r\n");

// The list index of the entry the last drag started from.
int dragEntryIndex = -1;

// The window's listener for changes of the compilation made by the store (a deleted notel);
// 0 while none is registered.
int compilationListener = 0;

// Start-up's window is still to be made (DeferCompilationWindow).
bool startUpWindowPending = false;

// QPointer turns each control into null once it is deleted, which the null checks in
// SelectedIndex, SyncCheckBoxes and RefreshCompilationList rely on.
struct CompilationWindowControls {
    QPointer<QWidget> window;
    QPointer<QListWidget> list;
    QPointer<QCheckBox> takeDescriptions;
    QPointer<QCheckBox> takeContents;
};
CompilationWindowControls gControls;

// The entries live in the project, not the window, so they stay while the window is hidden or not
// yet made.
std::vector<CompilationEntry>& Entries() { return Project().compilationEntries; }

// Store index of each id (the first notel with it, as SelectNotelById finds), built once per
// pass so that a pass over the entries does not walk the store for every entry.
std::unordered_map<int, int> StoreIndexById() {
    const auto& notels = Project().notels;
    std::unordered_map<int, int> index;
    index.reserve(notels.size());
    // try_emplace keeps the first index of a repeated id: ids [7, 3, 7] give 7 to 0 and 3 to 1.
    for (size_t i = 0; i < notels.size(); ++i)
        index.try_emplace(notels[i].id, static_cast<int>(i));
    return index;
}

// Null for an unknown id, leaving *lastIndex as it was; otherwise *lastIndex becomes the notel's
// store index, so a pass ends with the last notel found.
const Notel* Lookup(const std::unordered_map<int, int>& index, int id, int* lastIndex) {
    const auto it = index.find(id);
    if (it == index.end())
        return nullptr;
    *lastIndex = it->second;
    return &Project().notels[static_cast<size_t>(it->second)];
}

// RemoveSelectedEntry matches a list row against an entry's position, so position must equal the
// entry's index.
void Renumber() {
    auto& entries = Entries();
    for (size_t i = 0; i < entries.size(); ++i)
        entries[i].position = static_cast<int>(i);
}

// The list keeps its selection on the pressed entry while the left button is held, so that a
// drag moves the entry it started on, and takes drops of dragged text: the entry under the
// pointer becomes the selected one (none below the last entry) before the drop is reported.
class CompilationList final : public QListWidget {
public:
    explicit CompilationList(QWidget* parent) : QListWidget(parent) {
        // One selection at most: SelectedIndex reads only the first selected item.
        setSelectionMode(QAbstractItemView::SingleSelection);
        setAcceptDrops(true);
        viewport()->setAcceptDrops(true);
    }

protected:
    void mouseMoveEvent(QMouseEvent* event) override {
        if (event->buttons() & Qt::LeftButton) {
            event->accept();
            return;
        }
        QListWidget::mouseMoveEvent(event);
    }
    void dragEnterEvent(QDragEnterEvent* event) override { Accept(event); }
    void dragMoveEvent(QDragMoveEvent* event) override { Accept(event); }
    void dragLeaveEvent(QDragLeaveEvent* event) override { event->accept(); }
    void dropEvent(QDropEvent* event) override {
        if (!event->mimeData() || !event->mimeData()->hasText()) {
            event->ignore();
            return;
        }
        QListWidgetItem* under = itemAt(event->position().toPoint());
        if (under) {
            setCurrentItem(under);
        } else {
            clearSelection();
            setCurrentItem(nullptr);
        }
        // A move action, so the drag started in ListDragStart ends as a move.
        event->setDropAction(Qt::MoveAction);
        event->accept();
    }

private:
    // Shared by enter and move events; a drag without text is refused so that no drop is reported
    // for it.
    static void Accept(QDragMoveEvent* event) {
        if (event->mimeData() && event->mimeData()->hasText()) {
            event->setDropAction(Qt::MoveAction);
            event->accept();
        } else {
            event->ignore();
        }
    }
};

int SelectedIndex() {
    if (!gControls.list)
        return -1;
    const QList<QListWidgetItem*> items = gControls.list->selectedItems();
    // A row here equals the entry's index once the list has been refreshed.
    return items.isEmpty() ? -1 : gControls.list->row(items.first());
}

void SyncCheckBoxes() {
    // The boxes show the project's flags, so each refresh puts back the current project's values.
    if (gControls.takeDescriptions)
        gControls.takeDescriptions->setChecked(Project().useDescription != 0);
    if (gControls.takeContents)
        gControls.takeContents->setChecked(Project().useContent != 0);
}

// Appends without refilling the list; callers refill once.
bool AppendEntry(int id) {
    auto& entries = Entries();
    // A notel is in the compilation at most once: a repeated id changes nothing and does not mark
    // the project changed.
    for (const CompilationEntry& entry : entries)
        if (entry.notelId == id)
            return false;
    // Its position is the new entry's index, the old size.
    entries.push_back({static_cast<int>(entries.size()), id});
    MarkProjectChanged();
    return true;
}

// Label and pattern pairs separated by bars, as handed to the save requester.
constexpr char kExportPattern[] = "Text-Datei (*.txt)|*.txt|Markdown (*.md)|*.md|"
                                  "OpenDocument-Text (*.odt)|*.odt|PDF-Dokument (*.pdf)|*.pdf";

// The project's name with the first format's suffix, beside the project file; "Kompilierung"
// while the project has no file.
QString DefaultExportName() {
    if (App().currentFile.isEmpty())
        return QStringLiteral("Kompilierung.txt");
    const QFileInfo project(App().currentFile);
    const QString name = project.completeBaseName() + QStringLiteral(".txt");
    // "Projekte/Roman.qml" gives "Projekte/Roman.txt"; a bare "Roman.qml", whose path is ".",
    // gives just "Roman.txt".
    return project.path() == QLatin1String(".") ? name : project.dir().filePath(name);
}

int CompileClicked(EventRecord&) {
    CompileText();
    return 1;
}

// Asks for a file and writes the compilation there in the format its name asks for.
int ExportClicked(EventRecord&) {
    const QString path =
        CurrentPlatform().SaveFileRequester(QStringLiteral("Kompilierung exportieren"),
                                            QString::fromUtf8(kExportPattern), DefaultExportName());
    // An empty path, nothing chosen, ends without writing.
    if (path.isEmpty())
        return 1;
    QString why;
    if (!ExportCompiledText(path, CompiledSections(), App().standardFont, &why))
        ShowMessage(QStringLiteral("Error"),
                    QStringLiteral("Datei konnte nicht geschrieben werden: ") + path +
                        QLatin1Char('\n') + why,
                    App().compilationWindow);
    return 1;
}

int HideCompilationWindow(EventRecord&) {
    if (App().compilationWindow)
        App().compilationWindow->hide();
    return 1;
}

int CheckBoxClicked(EventRecord& record) {
    const auto* box = qobject_cast<QCheckBox*>(record.control);
    if (!box)
        return 0;
    const int value = box->isChecked() ? 1 : 0;
    // The setting is picked by which box sent the click; a value that is already stored does not
    // mark the project changed.
    int* setting = box == gControls.takeDescriptions ? &Project().useDescription
                   : box == gControls.takeContents   ? &Project().useContent
                                                     : nullptr;
    if (setting && *setting != value) {
        *setting = value;
        MarkProjectChanged();
    }
    return 0;
}

int ListButtonUp(EventRecord& record) {
    AppState& app = App();
    // On release of button 2, the popup opens at the pointer, mapped from the control's client
    // coordinates to the screen.
    if (record.button == 2 && app.compilationPopup && app.compilationWindow) {
        const QPoint global = ClientWidget(record.control)->mapToGlobal(QPoint(record.x, record.y));
        PopupMenu(app.compilationPopup, app.compilationWindow, global);
    }
    CallDefaultProcessing(record);
    return 0;
}

int RemoveSelectedEntry(EventRecord& record) {
    const int i = SelectedIndex();
    if (i != -1) {
        auto& entries = Entries();
        const auto it = std::find_if(entries.begin(), entries.end(),
                                     [i](const CompilationEntry& e) { return e.position == i; });
        if (it != entries.end()) {
            entries.erase(it);
            MarkProjectChanged();
        }
        // Renumbered and refreshed even when no entry matched, so the list and the entries agree
        // again.
        Renumber();
        RefreshCompilationList();
    }
    CallDefaultProcessing(record);
    return 0;
}

int ListDragStart(EventRecord& record) {
    dragEntryIndex = SelectedIndex();
    if (dragEntryIndex == -1 || !gControls.list)
        return 1;
    QListWidgetItem* item = gControls.list->item(dragEntryIndex);
    auto* data = new QMimeData;
    // The text is only what lets the list accept the drop; the entry moved is the one recorded in
    // dragEntryIndex.
    data->setText(item ? item->text() : QString());
    auto* drag = new QDrag(record.control);
    drag->setMimeData(data);
    drag->exec(Qt::MoveAction);
    return 1;
}

// Moves the dragged entry just before the selected one, or to the front when none is selected.
int ListDrop(EventRecord&) {
    if (dragEntryIndex == -1)
        return 1;
    auto& entries = Entries();
    if (dragEntryIndex < 0 || dragEntryIndex >= static_cast<int>(entries.size()))
        return 1;
    const int target = SelectedIndex();
    const int notelId = entries[static_cast<size_t>(dragEntryIndex)].notelId;
    // The old entry is marked rather than erased by index, as the insert below shifts indices.
    // Dragging A (0) onto C (2) in A B C D inserts at 2, giving A B A C D, and erasing the marked
    // A leaves B A C D. Dragging D (3) onto B (1) gives A D B C D, then A D B C.
    entries[static_cast<size_t>(dragEntryIndex)].position = -2;
    const size_t at =
        target < 0 || target >= static_cast<int>(entries.size()) ? 0 : static_cast<size_t>(target);
    entries.insert(entries.begin() + static_cast<std::ptrdiff_t>(at), {0, notelId});
    std::erase_if(entries, [](const CompilationEntry& e) { return e.position == -2; });
    // Dropped just before itself or just after: the order stays.
    if (at != static_cast<size_t>(dragEntryIndex) && at != static_cast<size_t>(dragEntryIndex) + 1)
        MarkProjectChanged();
    Renumber();
    RefreshCompilationList();
    return 1;
}

void CreateCompilationWindow() {
    QWidget* window = NewToolWindow(App().mainWindow, QStringLiteral("compilationWindow"),
                                    QStringLiteral("Notel Kompilierung"), QSize(285, 364));
    const Preferences& prefs = Prefs();
    // -1 in either coordinate means no remembered place: the window is centred on the primary
    // screen instead.
    if (prefs.compilationWindowX == -1 || prefs.compilationWindowY == -1) {
        if (QScreen* screen = QApplication::primaryScreen()) {
            QRect frame(QPoint(), window->size());
            frame.moveCenter(screen->availableGeometry().center());
            window->move(frame.topLeft());
        }
    } else {
        window->move(prefs.compilationWindowX, prefs.compilationWindowY);
    }

    auto* list = Place(new CompilationList(window), "compilationList", {10, 70, 265, 250});
    Place(new QGroupBox(QStringLiteral("Einbeziehen"), window), nullptr, {10, 10, 265, 50});
    auto* descriptions = Place(new QCheckBox(QStringLiteral("Beschreibung"), window),
                               "takeDescriptions", {25, 30, 145, 25});
    auto* contents =
        Place(new QCheckBox(QStringLiteral("Inhalt"), window), "takeContents", {170, 30, 85, 25});
    auto* compile = Place(new QPushButton(QStringLiteral("Neu Kompilieren"), window),
                          "compileButton", {10, 325, 100, 30});
    auto* close = Place(new QPushButton(QStringLiteral("Schliessen"), window), "closeButton",
                        {175, 325, 100, 30});
    auto* exportButton = Place(new QPushButton(QStringLiteral("Export…"), window), "exportButton",
                               {115, 325, 55, 30});
    exportButton->setToolTip(
        QStringLiteral("Kompilierung als Text, Markdown, OpenDocument oder PDF speichern"));

    // Set before SyncCheckBoxes, which reads the boxes through it.
    gControls = {window, list, descriptions, contents};
    App().compilationWindow = window;
    SyncCheckBoxes();

    SetEventHandler(compile, EVENT_BUTTONCLICK, CompileClicked);
    SetEventHandler(close, EVENT_BUTTONCLICK, HideCompilationWindow);
    SetEventHandler(exportButton, EVENT_BUTTONCLICK, ExportClicked);
    SetEventHandler(window, EVENT_CLOSE, HideCompilationWindow);
    SetEventHandler(descriptions, EVENT_BUTTONCLICK, CheckBoxClicked);
    SetEventHandler(contents, EVENT_BUTTONCLICK, CheckBoxClicked);
    SetEventHandler(list, EVENT_BUTTONUP, ListButtonUp);
    SetEventHandler(list, EVENT_DRAGSTART, ListDragStart);
    SetEventHandler(list, EVENT_DROP, ListDrop);
    // Only the popup's remove command reaches this handler.
    SetEventHandler(window, EVENT_COMMAND, RemoveSelectedEntry, CMD_COMPILATION_REMOVE);

    // A listener outliving the window does no harm: the refresh does nothing without it.
    if (compilationListener == 0)
        compilationListener = AddProjectListener([](ProjectChange change) {
            if (change == ProjectChange::Compilation)
                RefreshCompilationList();
        });
}

} // namespace

// The title shown for an entry whose notel is no longer in the store, greyed by the refresh.
QString MissingNotelListText(int id) { return QStringLiteral("(Notel %1 fehlt)").arg(id); }

void DeferCompilationWindow() { startUpWindowPending = true; }

void MakeDeferredCompilationWindow() {
    if (!startUpWindowPending)
        return;
    // The flag is cleared before ShowCompilationWindow, which calls back into this function, so
    // the call does not repeat.
    startUpWindowPending = false;
    if (!App().compilationWindow)
        ShowCompilationWindow();
}

void ShowCompilationWindow() {
    // With a deferred window pending, this call makes and shows it, so the branch below only
    // brings it to the front.
    MakeDeferredCompilationWindow();
    if (!App().compilationWindow) {
        CreateCompilationWindow();
    } else {
        QWidget* window = App().compilationWindow;
        window->show();
        window->raise();
        window->activateWindow();
    }
    RefreshCompilationList();
}

void RefreshCompilationList() {
    if (!App().compilationWindow || !gControls.list)
        return;
    QListWidget* list = gControls.list;
    list->clear();
    const auto index = StoreIndexById();
    int last = -1;
    auto& entries = Entries();
    QStringList titles;
    titles.reserve(static_cast<qsizetype>(entries.size()));
    QList<int> missing;
    for (size_t i = 0; i < entries.size(); ++i) {
        const Notel* n = Lookup(index, entries[i].notelId, &last);
        // Missing rows are recorded by entry index, which is their row, since the titles are added
        // in entry order.
        if (!n)
            missing << static_cast<int>(i);
        titles << (n ? n->title : MissingNotelListText(entries[i].notelId));
        entries[i].position = static_cast<int>(i);
    }
    list->addItems(titles);
    for (int row : missing)
        list->item(row)->setForeground(list->palette().brush(QPalette::Disabled, QPalette::Text));
    // Each entry's notel was made current in turn; the last one stays current.
    if (last != -1)
        Project().cursor = last;
    SyncCheckBoxes();
}

void AddToCompilation(int id) {
    if (AppendEntry(id))
        RefreshCompilationList();
}

void ClearCompilation() {
    // Clearing an empty compilation does not mark the project changed.
    if (!Entries().empty())
        MarkProjectChanged();
    Entries().clear();
    RefreshCompilationList();
}

int FindOrCreateCompilationNotel() {
    ProjectState& project = Project();
    // The first notel of the compilation type is used; only without one is a new notel made at 20,
    // 20, whose result is taken as its id.
    for (const Notel& n : project.notels)
        if (n.type == COMPILATION_NOTEL_TYPE)
            return n.id;
    return AddNotel(20, 20, QStringLiteral("Compilation"), QString(), COMPILATION_NOTEL_TYPE, 0,
                    QString(), -1, -1);
}

void CompileText() {
    const int id = FindOrCreateCompilationNotel();
    // The compilation notel's content is replaced whole by the joined sections; selecting it first
    // makes CurrentNotel refer to it.
    const QString text = JoinCompiledSections(CompiledSections());
    SelectNotelById(id);
    SetNotelContent(*CurrentNotel(), text);
    ReloadEditor(id);
    // Without a workspace control there is nothing to repaint.
    if (App().workspace)
        RedrawWorkspace();
}

void MergeConnectedNotels() {
    const int s = Project().selectedNotelId;
    if (s == -1)
        return;
    // The editor's text is committed first, so the merge starts from what the editor shows.
    CommitEditor(s);
    SelectNotelById(s);
    if (CurrentNotel()->connect_id == -1)
        return;
    QList<int> chain;
    ConnectionChain(s, chain);
    const auto index = StoreIndexById();
    int last = -1;
    QString extra;
    // A chain that runs in a circle repeats its notels up to the chain's limit; each notel's
    // content is taken once.
    std::unordered_set<int> taken;
    for (int id : chain) {
        // The selected notel itself and -1 in the chain are skipped; the connected notels are left
        // as they are.
        if (id == s || id == -1 || !taken.insert(id).second)
            continue;
        if (const Notel* n = Lookup(index, id, &last))
            extra += kLineBreak + n->content;
    }
    // s is selected again before CurrentNotel is read, so the target is s whatever notel the walk
    // left current.
    SelectNotelById(s);
    Notel* target = CurrentNotel();
    // Each content is preceded by CR LF in extra, so "A" merged with "b" and "c" becomes "A", CR
    // LF, CR LF, "b", CR LF, "c".
    SetNotelContent(*target, target->content + kLineBreak + extra);
    MarkProjectChanged();
    ReloadEditor(s);
}

void ResetCompilationWindow() {
    // Puts every piece of this window's state back to its start: pending flag, drag, listener,
    // window and pointers.
    dragEntryIndex = -1;
    startUpWindowPending = false;
    if (compilationListener != 0)
        RemoveProjectListener(compilationListener);
    compilationListener = 0;
    delete gControls.window.data();
    App().compilationWindow = nullptr;
    gControls = {};
}

void CaptureCompilationWindowGeometry() {
    Preferences& p = Prefs();
    // Stores the window's place and size in the preferences.
    CaptureGeometry(App().compilationWindow, p.compilationWindowX, p.compilationWindowY,
                    p.compilationWindowWidth, p.compilationWindowHeight);
}
