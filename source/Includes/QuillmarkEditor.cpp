/*
 * Runs one editor window per notel, each backed by a NotelEditor record owned by the Editors()
 * list. The window and its text control both carry a pointer to that record as a control property,
 * and EditorOf recovers it inside the event handlers. Text goes from the notel into the control
 * through FillText when an editor opens or reloads. It goes back into the notel when an editor
 * closes with write-back or when CommitEditor runs. Every close goes through Close, which takes
 * the record out of the list, removes the handlers, remembers the window's place, and then hides
 * and schedules deletion of the window. A project-reset listener discards every editor without
 * writing back.
 */
#include "QuillmarkEditor.h"

#include "Common/PropMap.h"
#include "EditorFunctions.h"
#include "EditorOptions.h"
#include "EditorSearchWindow.h"
#include "Func_Notels.h"
#include "NotelImporter.h"
#include "NotelResources.h"
#include "Platform.h"
#include "PrintRichText.h"
#include "ProjectNotifier.h"
#include "QuillmarkAppState.h"
#include "QuillmarkCommandNumbers.h"
#include "QuillmarkProject.h"
#include "WindowParts.h"
#include "ZaruZevi/ZaruZevi.h"

#include <QApplication>
#include <QFile>
#include <QIcon>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QStatusBar>
#include <QTextEdit>
#include <QToolBar>
#include <memory>
#include <vector>

namespace {

// Both the window and its text control hold the record's address under this name. Close removes it
// from both.
const QString kEditorProperty = QStringLiteral("sNotelEditor");

// A text file larger than this is refused rather than loaded into the editor.
constexpr qint64 kMaxImportBytes = 32 * 1024 * 1024;

// The editor list: the open editors, each owning its record.
std::vector<std::unique_ptr<NotelEditor>>& Editors() {
    // Records are held by unique_ptr, so their addresses, which are stored as control properties,
    // stay fixed while the vector grows or shrinks.
    static std::vector<std::unique_ptr<NotelEditor>> editors;
    return editors;
}

// Entries whose window is gone count as no editor.
void PruneEditors() {
    auto& editors = Editors();
    // Dropping these entries here means FindEditor never hands back a record whose window it
    // cannot use, such as the one OpenEditor raises.
    std::erase_if(editors, [](const std::unique_ptr<NotelEditor>& e) { return !e->window; });
}

// Set while the program itself fills a text control, so that only the user's typing counts as
// a change of the project.
bool gFillingText = false;

void FillText(QTextEdit* text, const QString& content) {
    // TextEvent reads this flag on EVENT_TEXTCHANGE. A change it sees while the flag is set does
    // not reach MarkProjectChanged.
    gFillingText = true;
    SetEditorText(text, content);
    gFillingText = false;
}

NotelEditor* FindEditor(int id) {
    // Prunes first, so a record returned here has a window.
    PruneEditors();
    for (const auto& editor : Editors())
        if (editor->notelId == id)
            return editor.get();
    return nullptr;
}

// OpenEditor registers a handler for each of these numbers and Close removes the same list, so
// registration and removal stay matched. CMD_EDITOR_PRINT goes to Print and all others go to
// Command.
constexpr int kWindowCommands[] = {
    CMD_EDITOR_IMPORT_TEXT, CMD_EDITOR_SAVE,   CMD_EDITOR_PRINT,      CMD_EDITOR_CLOSE,
    CMD_EDITOR_UNDO,        CMD_EDITOR_COPY,   CMD_EDITOR_CUT,        CMD_EDITOR_PASTE,
    CMD_EDITOR_SELECT_ALL,  CMD_EDITOR_SEARCH, CMD_EDITOR_SEARCH_NEXT};

void RefreshWordCount(NotelEditor* editor) {
    // Does nothing without a record, text control or first status field. For example, TextEvent
    // passes null for a control that carries no record.
    if (editor && editor->text && editor->statusFields[0])
        editor->statusFields[0]->setText(QStringLiteral("Wordcount:") +
                                         QString::number(EditorWordCount(editor->text)));
}

// Closes the editor's window; `writeBack` hands its text to the notel when that still exists.
void Close(int id, bool writeBack) {
    auto& editors = Editors();
    // A second close of the same id finds no entry and returns at the next check.
    const auto it = std::find_if(editors.begin(), editors.end(),
                                 [id](const auto& e) { return e->notelId == id; });
    if (it == editors.end())
        return;
    // The record leaves the list before any handler or notel call below, so FindEditor no longer
    // finds it. The record is destroyed when this function returns.
    const std::unique_ptr<NotelEditor> editor = std::move(*it);
    editors.erase(it);
    QWidget* window = editor->window;
    QTextEdit* text = editor->text;
    if (window) {
        // Handlers go before the window is hidden and deleted, so later events do not reach a
        // record that is gone.
        RemoveEventHandler(window, EVENT_CLOSE);
        RemoveEventHandler(window, EVENT_SIZE);
        for (int command : kWindowCommands)
            RemoveEventHandler(window, EVENT_COMMAND, command);
    }
    if (text)
        RemoveEventHandler(text, EVENT_ANY);
    RememberEditorPlace(window, id);
    // Only CloseEditor writes back, and only to a notel that still exists. The notel is selected
    // first because SetNotelContent works on CurrentNotel().
    if (writeBack && text && NotelExists(id)) {
        SelectNotelById(id);
        SetNotelContent(*CurrentNotel(), EditorText(text));
        SelectConnectedAfterEdit(id);
    }
    RemoveControlProperty(window, kEditorProperty);
    RemoveControlProperty(text, kEditorProperty);
    if (window) {
        // The window may be the one whose event is being handled: it goes once that is over.
        window->hide();
        window->deleteLater();
    }
}

// The desktop's icon of that name, or a small drawing of our own where the desktop has none.
QIcon DesktopIcon(const QString& name, void (*draw)(QPainter&)) {
    // Uses the desktop theme's icon when there is one. Otherwise it uses a transparent 16x16
    // pixmap drawn by `draw`.
    QIcon icon = QIcon::fromTheme(name);
    if (!icon.isNull())
        return icon;
    QPixmap picture(16, 16);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    draw(painter);
    // Painting is finished before the pixmap is copied into the icon.
    painter.end();
    return QIcon(picture);
}

// Draws in 16x16 pixmap coordinates. The .5 offsets put the 1-pixel outlines on pixel centres, so
// antialiasing keeps them sharp.
void DrawPrinter(QPainter& p) {
    p.setPen(QPen(QColor(0x40, 0x40, 0x40), 1));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(4.5, 1.5, 7, 5));
    p.setBrush(QColor(0x90, 0x90, 0x90));
    p.drawRoundedRect(QRectF(1.5, 6.5, 13, 6), 1, 1);
    p.setBrush(Qt::white);
    p.drawRect(QRectF(4.5, 10.5, 7, 4));
}

void DrawMagnifier(QPainter& p) {
    p.setPen(QPen(QColor(0x30, 0x30, 0x30), 2));
    p.setBrush(QColor(0xD8, 0xE8, 0xF8));
    p.drawEllipse(QRectF(2, 2, 8, 8));
    p.setPen(QPen(QColor(0x30, 0x30, 0x30), 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(10, 10), QPointF(14, 14));
}

QIcon ImageIcon(const char* name) {
    // An image missing from the resources gives an empty QIcon.
    const QImage image = GetImage(QString::fromLatin1(name));
    return image.isNull() ? QIcon() : QIcon(QPixmap::fromImage(image));
}

// An empty path means the requester was cancelled; nothing is read then.
void ImportTextFile(NotelEditor& editor) {
    const QString path = CurrentPlatform().OpenFileRequester(
        QStringLiteral("Text Importieren"),
        QStringLiteral("Text-Datei (*.txt)|*.txt|Alle Dateien (*.*)|*.*"), QString());
    if (path.isEmpty() || !editor.text)
        return;
    QFile file(path);
    QByteArray bytes;
    // A file over kMaxImportBytes (32 MiB) is refused before reading and gets the same message as
    // a failed open or read.
    bool ok = file.open(QIODevice::ReadOnly) && file.size() <= kMaxImportBytes;
    if (ok) {
        bytes = file.readAll();
        ok = file.error() == QFileDevice::NoError;
    }
    if (!ok) {
        ShowMessage(QStringLiteral("Error"),
                    QStringLiteral("Datei konnte nicht gelesen werden: ") + path, editor.window);
        return;
    }
    QTextCursor cursor = editor.text->textCursor();
    // Inserted at the caret, replacing any selection. This is not wrapped in FillText, so
    // TextEvent counts the import as a change like typing.
    cursor.insertText(ToControlLineBreaks(DecodeTextFile(bytes)));
    editor.text->setTextCursor(cursor);
    RefreshWordCount(&editor);
}

int WindowClosed(EventRecord& record) {
    // The window is not closed by Qt: CloseEditor hides and destroys it.
    if (NotelEditor* editor = EditorOf(record.control))
        CloseEditor(editor->notelId);
    // Returns 1 without CallDefaultProcessing, as TextEvent does for the context menu.
    return 1;
}

int WindowResized(EventRecord& record) {
    NotelEditor* editor = EditorOf(record.control);
    auto* window = qobject_cast<QMainWindow*>(record.control);
    if (editor && editor->text && window) {
        // lParam packs the width into its low 16 bits and the height into the next 16. For
        // example, 0x01900320 gives 800 by 400, so the text becomes 798 wide and, with a 26-pixel
        // toolbar, 370 high.
        const int width = int(record.lParam & 0xFFFF);
        const int height = int((record.lParam >> 16) & 0xFFFF);
        // The client area lies between the menu bar and the status bar; the text control
        // starts below the toolbar and ends a little above the status bar.
        editor->toolbar->resize(std::max(0, width), editor->toolbar->height());
        editor->text->resize(std::max(0, width - 2),
                             std::max(0, height - editor->toolbar->height() - 4));
    }
    CallDefaultProcessing(record);
    return 0;
}

int Command(EventRecord& record) {
    NotelEditor* editor = EditorOf(record.control);
    if (!editor)
        return 0;
    QTextEdit* text = editor->text;
    // data1 carries the command number of the menu item, toolbar button or shortcut.
    switch (record.data1) {
    case CMD_EDITOR_CLOSE:
        // Close has destroyed the record, so nothing after this may use `editor` or `text`.
        CloseEditor(editor->notelId);
        return 0; // the window is gone
    case CMD_EDITOR_UNDO:
        EditorUndo(text);
        break;
    case CMD_EDITOR_COPY:
        EditorCopy(text);
        break;
    case CMD_EDITOR_CUT:
        EditorCut(text);
        break;
    case CMD_EDITOR_PASTE:
        EditorPaste(text);
        break;
    case CMD_EDITOR_SELECT_ALL:
        EditorSelectAll(text);
        break;
    case CMD_EDITOR_SEARCH:
        OpenFindWindow(text);
        break;
    case CMD_EDITOR_SEARCH_NEXT:
        FindNext(text);
        break;
    case CMD_EDITOR_IMPORT_TEXT:
        ImportTextFile(*editor);
        break;
    case CMD_EDITOR_SAVE:
        // As the main window's Save: the text of every open editor goes into its notel, then
        // the project is saved, so that nothing typed is left out of a save.
        CommitAllEditors();
        SaveProject();
        break;
    default:
        break;
    }
    CallDefaultProcessing(record);
    return 0;
}

int Print(EventRecord& record) {
    // What the notel's printing does with an open editor: its text, unsaved changes included.
    if (NotelEditor* editor = EditorOf(record.control))
        PrintRichText(editor->window, editor->text, 0, 0, 0, 0);
    CallDefaultProcessing(record);
    return 0;
}

int TextEvent(EventRecord& record) {
    NotelEditor* editor = EditorOf(record.control);
    switch (record.type) {
    case EVENT_TEXTCHANGE:
        // Typed text not yet handed to the notel is still a change the project would lose.
        if (editor && !gFillingText)
            MarkProjectChanged();
        RefreshWordCount(editor);
        break;
    case EVENT_KEYUP:
        RefreshWordCount(editor);
        break;
    case EVENT_BUTTONUP:
        if (record.button == 2) {
            if (editor)
                PopupMenu(App().editorPopup, editor->window,
                          ClientWidget(record.control)->mapToGlobal(QPoint(record.x, record.y)));
        } else {
            RefreshWordCount(editor);
        }
        break;
    case EVENT_CONTEXTMENU:
        // The control's own context menu would open beside the editor's pop-up.
        return 1;
    default:
        break;
    }
    CallDefaultProcessing(record);
    return 0;
}

QMenu* AddMenu(QMenuBar* bar, const char* title) {
    QMenu* menu = bar->addMenu(QString::fromUtf8(title));
    menu->setObjectName(QStringLiteral("editorMenu") + QString::fromUtf8(title));
    return menu;
}

// The action gets the same command number as the matching menu item, so both reach the one handler
// OpenEditor registers for that number.
void AddTool(QToolBar* toolbar, int number, const QIcon& icon, const char* tip) {
    QAction* action = toolbar->addAction(icon, QString::fromUtf8(tip));
    action->setObjectName(QStringLiteral("toolItem%1").arg(number));
    action->setToolTip(QString::fromUtf8(tip));
    SetCommandNumber(action, number);
}

} // namespace

NotelEditor* EditorOf(const QWidget* windowOrText) {
    // This is the record address OpenEditor stored on the window and on the text control, so
    // handlers of either find the same record.
    return reinterpret_cast<NotelEditor*>(GetControlProperty(windowOrText, kEditorProperty));
}

namespace {

// Editors let go of their notels when the project is emptied; 0 while not registered.
int resetListener = 0;

void ListenForProjectReset() {
    // Registered on the first OpenEditor. ResetEditorWindows removes it and zeroes the handle, so
    // the next OpenEditor registers it again.
    if (resetListener == 0)
        resetListener = AddProjectListener([](ProjectChange change) {
            // On Reset the notels are about to go, so the editors close without writing their text
            // back.
            if (change == ProjectChange::Reset)
                DiscardAllEditors();
        });
}

} // namespace

void OpenEditor(int id) {
    // -1 is the no-notel id.
    if (id == -1)
        return;
    // A notel has at most one editor: opening it again restores and raises the existing window.
    if (NotelEditor* open = FindEditor(id)) {
        QWidget* window = open->window;
        if (window->isMinimized())
            window->showNormal();
        window->raise();
        window->activateWindow();
        return;
    }
    // Nothing an editor does may reach a notel id that is not in the store.
    if (!NotelExists(id))
        return;
    auto editor = std::make_unique<NotelEditor>();
    editor->notelId = id;
    SelectNotelById(id);
    ListenForProjectReset();

    auto* window = new QMainWindow(nullptr);
    window->setObjectName(QStringLiteral("editorWindow%1").arg(id));
    // Qt must not delete the window on close. Only Close destroys it, after the record has left
    // the list.
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    window->setWindowTitle(QStringLiteral("Editing: ") + CurrentNotel()->title +
                           QStringLiteral(" id=") + QString::number(id));
    window->resize(400, 400);
    // Starts centred on the primary screen's available area; PlaceEditorWindow may move it later.
    if (QScreen* screen = QApplication::primaryScreen()) {
        QRect frame(QPoint(), window->size());
        frame.moveCenter(screen->availableGeometry().center());
        window->move(frame.topLeft());
    }
    editor->window = window;

    AddStatusFields(window->statusBar(), editor->statusFields);

    QMenuBar* bar = window->menuBar();
    bar->setObjectName(QStringLiteral("editorMenuBar"));
    editor->menuBar = bar;
    // The commands' handlers are registered below, with those of the toolbar.
    AddMenuItems(AddMenu(bar, "Datei"), window,
                 {{CMD_EDITOR_IMPORT_TEXT, "Text Importieren...", nullptr, nullptr},
                  {0, nullptr, nullptr, nullptr},
                  {CMD_EDITOR_SAVE, "Speichern...\tCtrl+S", nullptr, nullptr},
                  {CMD_EDITOR_PRINT, "Drucken...", nullptr, nullptr},
                  {0, nullptr, nullptr, nullptr},
                  {CMD_EDITOR_CLOSE, "Schließen\tCtrl+X", nullptr, nullptr}});
    AddMenuItems(AddMenu(bar, "Bearbeiten"), window,
                 {{CMD_EDITOR_UNDO, "Rückgängig\tCtrl+Z", nullptr, nullptr},
                  {0, nullptr, nullptr, nullptr},
                  {CMD_EDITOR_CUT, "Ausschneiden", nullptr, nullptr},
                  {CMD_EDITOR_COPY, "Kopieren\tCtrl+C", nullptr, nullptr},
                  {CMD_EDITOR_PASTE, "Einfügen\tCtrl+V", nullptr, nullptr},
                  {0, nullptr, nullptr, nullptr},
                  {CMD_EDITOR_SELECT_ALL, "Alles markieren\tCtrl+V", nullptr, nullptr}});
    AddMenuItems(AddMenu(bar, "Suchen"), window,
                 {{CMD_EDITOR_SEARCH, "Suchen\tCtrl+F", nullptr, nullptr},
                  {CMD_EDITOR_SEARCH_NEXT, "Weitersuchen\tF3", nullptr, nullptr}});
    AddMenuItems(AddMenu(bar, "Extras"), window, {{0, nullptr, nullptr, nullptr}});

    // The toolbar and the text control are placed by hand inside the window's client area.
    auto* client = new QWidget(window);
    client->setObjectName(QStringLiteral("editorClient"));
    window->setCentralWidget(client);
    auto* toolbar = new QToolBar(client);
    toolbar->setObjectName(QStringLiteral("editorToolbar"));
    toolbar->setMovable(false);
    toolbar->setIconSize(QSize(16, 16));
    editor->toolbar = toolbar;
    AddTool(toolbar, CMD_EDITOR_IMPORT_TEXT, ImageIcon("import"), "Import Textfile");
    AddTool(toolbar, CMD_EDITOR_SAVE, ImageIcon("save"), "Save");
    AddTool(toolbar, CMD_EDITOR_PRINT, DesktopIcon(QStringLiteral("document-print"), DrawPrinter),
            "Print");
    toolbar->addSeparator();
    AddTool(toolbar, CMD_EDITOR_COPY, ImageIcon("copy"), "Copy");
    AddTool(toolbar, CMD_EDITOR_CUT, ImageIcon("cut"), "Cut");
    AddTool(toolbar, CMD_EDITOR_PASTE, ImageIcon("paste"), "Paste");
    AddTool(toolbar, CMD_EDITOR_UNDO, ImageIcon("undo"), "Undo");
    toolbar->addSeparator();
    AddTool(toolbar, CMD_EDITOR_SEARCH, DesktopIcon(QStringLiteral("edit-find"), DrawMagnifier),
            "Search");
    toolbar->addSeparator();
    // The toolbar's natural height is taken once. It sets where the text starts and, with the menu
    // bar's height, the record's topOffset.
    const int toolbarHeight = toolbar->sizeHint().height();
    toolbar->setGeometry(0, 0, window->width(), toolbarHeight);

    auto* text = new QTextEdit(client);
    text->setObjectName(QStringLiteral("editorText"));
    // Contents are plain text: what is pasted keeps its characters, not its formatting.
    text->setAcceptRichText(false);
    // Initial size only; WindowResized fits the text control to the window on each EVENT_SIZE.
    text->setGeometry(1, toolbarHeight + 1, 380, 360);
    editor->text = text;
    editor->topOffset = bar->sizeHint().height() + toolbarHeight;

    // The address stays valid while the record is in Editors(). Close removes both properties
    // before the record is destroyed.
    SetControlProperty(window, kEditorProperty, reinterpret_cast<intptr_t>(editor.get()));
    SetControlProperty(text, kEditorProperty, reinterpret_cast<intptr_t>(editor.get()));

    SetEventHandler(window, EVENT_CLOSE, WindowClosed);
    SetEventHandler(window, EVENT_SIZE, WindowResized);
    for (int command : kWindowCommands)
        SetEventHandler(window, EVENT_COMMAND, command == CMD_EDITOR_PRINT ? Print : Command,
                        command);
    SetEventHandler(text, EVENT_ANY, TextEvent);

    // Selected again, so the content read below is this notel's whatever became current while the
    // window was built.
    SelectNotelById(id);
    text->setFont(App().standardFont);
    TrackWordCount(text);
    // Filled through FillText, so loading the notel does not mark the project changed.
    FillText(text, CurrentNotel()->content);
    text->setLineWrapMode(QTextEdit::WidgetWidth);
    RefreshWordCount(editor.get());

    // Sets the width to 402 at the current height before PlaceEditorWindow, which may apply a
    // remembered place.
    window->resize(402, window->height());
    PlaceEditorWindow(window, id);
    // The record joins the list only once it is fully built; until here the local unique_ptr owns
    // it.
    Editors().push_back(std::move(editor));
    window->show();
    window->raise();
    window->activateWindow();
}

void CloseEditor(int id) { Close(id, true); }

void DiscardEditor(int id) { Close(id, false); }

void DiscardAllEditors() {
    // Each Close erases the entry it closes, so the list shrinks every round and the loop ends.
    while (!Editors().empty())
        Close(Editors().back()->notelId, false);
}

// Writes the text into the notel but leaves the editor open; the notel stays selected afterwards.
void CommitEditor(int id) {
    NotelEditor* editor = FindEditor(id);
    if (!editor || !editor->text || !NotelExists(id))
        return;
    SelectNotelById(id);
    SetNotelContent(*CurrentNotel(), EditorText(editor->text));
}

void CommitAllEditors() {
    // Pruned first, so each record visited has a window.
    PruneEditors();
    for (const auto& editor : Editors())
        CommitEditor(editor->notelId);
}

void ReloadEditor(int id) {
    NotelEditor* editor = FindEditor(id);
    if (!editor || !editor->text || !NotelExists(id))
        return;
    SelectNotelById(id);
    // The standard font is applied again, so a font changed in the options shows on reload. The
    // refill goes through FillText and is not counted as a change.
    editor->text->setFont(App().standardFont);
    FillText(editor->text, CurrentNotel()->content);
    RefreshWordCount(editor);
}

QWidget* FindEditorWindow(int id) {
    NotelEditor* editor = FindEditor(id);
    return editor ? editor->window.data() : nullptr;
}

void ResetEditorWindows() {
    // Deletes every window at once rather than through Close, and then empties the list; no text
    // is written back.
    if (resetListener != 0)
        RemoveProjectListener(resetListener);
    resetListener = 0;
    auto& editors = Editors();
    for (const auto& editor : editors)
        delete editor->window.data();
    editors.clear();
}
