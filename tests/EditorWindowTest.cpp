/*
 * Drives the notel editor windows through the EditorAppTest fixture, opening editors for notels,
 * typing, and choosing commands from their menus, toolbar and pop-up. Typed text stays in the
 * editor until it is committed, closed, saved or deleted, and it goes back to the notel with CR LF
 * line ends. The status bar keeps a word count paragraph by paragraph, and every kind of edit must
 * leave that count equal to a full CountWords of the text. Other tests cover window reuse and
 * layout, menu and toolbar texts with no key bindings, the resting caret, text import, saving,
 * search-next, and the closing of editors when their notel or project goes away.
 */
#include "CaretRest.h"
#include "EditorSearchWindow.h"
#include "QuillmarkCommands.h"
#include "QuillmarkWorkspaceMouse.h"
#include "ZaruZevi/ZaruZevi.h"
#include "support/EditorApp.h"
#include "support/Screenshot.h"
#include "support/TestFiles.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QSet>
#include <QShortcut>
#include <QStatusBar>
#include <QStyleHints>

#include <functional>

namespace {

class EditorWindowTest : public EditorAppTest {
protected:
    // Looks the menu up by the object name "editorMenu" plus its title and lists each entry as
    // "number text", with "-" for separators; a missing menu gives an empty list, which fails the
    // comparison.
    static QStringList MenuItems(NotelEditor* editor, const char* title) {
        QStringList items;
        QMenu* menu = editor->window->findChild<QMenu*>(QStringLiteral("editorMenu") +
                                                        QString::fromUtf8(title));
        if (!menu)
            return items;
        for (QAction* action : menu->actions())
            items << (action->isSeparator() ? QStringLiteral("-")
                                            : QString::number(CommandNumber(action)) +
                                                  QLatin1Char(' ') + action->text());
        return items;
    }
    // Counts only visible top-level widgets whose object name starts with "editorWindow", so
    // windows that are hidden or being closed do not count.
    static int EditorWindowCount() {
        int count = 0;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName().startsWith(QLatin1String("editorWindow")) && w->isVisible())
                ++count;
        return count;
    }
};

TEST_F(EditorWindowTest, OpeningAnOpenNotelsEditorAgainBringsTheSameWindowToTheFront) {
    const int a = AddWithContent(QStringLiteral("Kapitel Eins"), QStringLiteral("Es war einmal"));
    NotelEditor* editor = Open(a);
    ASSERT_NE(editor, nullptr);
    QWidget* window = editor->window;
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Editing: Kapitel Eins id=%1").arg(a));
    EXPECT_EQ(window->width(), 402);
    EXPECT_EQ(EditorText(editor->text), QStringLiteral("Es war einmal"));
    EXPECT_EQ(editor->text->font().family(), App().standardFont.family());
    EXPECT_EQ(editor->text->lineWrapMode(), QTextEdit::WidgetWidth);
    const QRect screen = QApplication::primaryScreen()->availableGeometry();
    // The window is centred vertically on the primary screen's available area, within two pixels.
    EXPECT_LE(std::abs(window->frameGeometry().center().y() - screen.center().y()), 2);

    // The main window is made active first, so opening the same notel again has to bring the
    // existing editor back to the front instead of making a second one.
    window_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window_));
    OpenEditor(a);
    EXPECT_EQ(FindEditorWindow(a), window);
    EXPECT_TRUE(QTest::qWaitForWindowActive(window));
    EXPECT_EQ(EditorWindowCount(), 1);
    // An id of -1 opens no further window.
    OpenEditor(-1);
    EXPECT_EQ(EditorWindowCount(), 1);
    SaveScreenshot(QStringLiteral("editor-empty-title.png"), window);
}

TEST_F(EditorWindowTest, TwoEditorsAtOnceAndBothWaysOfClosingHandTheTextBack) {
    const int a = AddWithContent(QStringLiteral("A"), QStringLiteral("Anfang"));
    const int b = AddWithContent(QStringLiteral("B"), QStringLiteral("Beginn"));
    NotelEditor* ea = Open(a);
    NotelEditor* eb = Open(b);
    ASSERT_TRUE(ea && eb);
    EXPECT_NE(ea->window, eb->window);
    TypeAtEnd(eb, QStringLiteral(" zwei"));
    ea->window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(ea->window));
    TypeAtEnd(ea, QStringLiteral(" eins"));
    // Typing alone never writes to the notel; the text reaches it only when the editor closes.
    EXPECT_EQ(ContentOf(a), QStringLiteral("Anfang")) << "typed text stays in the editor";

    // The close box.
    QPointer<QWidget> windowA = ea->window;
    windowA->close();
    EXPECT_EQ(ContentOf(a), QStringLiteral("Anfang eins"));
    EXPECT_EQ(FindEditorWindow(a), nullptr);
    QTRY_VERIFY(!windowA);
    ASSERT_NE(FindEditorWindow(b), nullptr) << "the other editor stays open";
    EXPECT_EQ(ContentOf(b), QStringLiteral("Beginn"));

    // "Schließen\tCtrl+X" from the menu.
    QPointer<QWidget> windowB = eb->window;
    // Closing from the menu hands the text back just as the close box does.
    ASSERT_TRUE(ChooseEditorItem(eb, "Datei", CMD_EDITOR_CLOSE));
    EXPECT_EQ(ContentOf(b), QStringLiteral("Beginn zwei"));
    EXPECT_EQ(FindEditorWindow(b), nullptr);
    QTRY_VERIFY(!windowB);
}

TEST_F(EditorWindowTest, TextLeavesTheEditorWithCrLfAndKeepsItsCharacters) {
    // Stored with CR LF line ends, a no-break space and typographic quotes, all of which must
    // survive the round trip.
    const QString stored = QStringLiteral("Zeile eins\r\nz.\u00A0B. \u201EZitat\u201C\r\n\r\nEnde");
    const int a = AddWithContent(QStringLiteral("A"), stored);
    NotelEditor* editor = Open(a);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text->document()->blockCount(), 4) << "each CR LF is one line break";
    // The typed LF comes back as CR LF once the editor commits.
    TypeAtEnd(editor, QStringLiteral("\nneu"));
    CommitEditor(a);
    EXPECT_EQ(ContentOf(a), stored + QStringLiteral("\r\nneu"));

    // A lone CR or LF read from elsewhere also goes back as CR LF.
    SelectNotelById(a);
    // Changes the notel's content directly, then reloads, so the editor's text comes from a lone
    // CR and a lone LF.
    CurrentNotel()->content = QStringLiteral("a\rb\nc");
    ReloadEditor(a);
    CloseEditor(a);
    EXPECT_EQ(ContentOf(a), QStringLiteral("a\r\nb\r\nc"));
}

TEST_F(EditorWindowTest, TheStatusBarCountsWordsAsTheUserTypes) {
    const int a = AddWithContent(QStringLiteral("A"), QString());
    NotelEditor* editor = Open(a);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(Status(editor), QStringLiteral("Wordcount:0"));
    TypeAtEnd(editor, QStringLiteral("Ich bin"));
    EXPECT_EQ(Status(editor), QStringLiteral("Wordcount:2"));
    TypeAtEnd(editor, QStringLiteral(" "));
    EXPECT_EQ(Status(editor), QStringLiteral("Wordcount:2"));
    TypeAtEnd(editor, QStringLiteral("x"));
    EXPECT_EQ(Status(editor), QStringLiteral("Wordcount:3"));
    TypeAtEnd(editor, QStringLiteral(" "));
    // "Ich bin x" counts 3 but "Ich bin x " counts 2: a one-letter word counts only while it is
    // the last thing in the text.
    EXPECT_EQ(Status(editor), QStringLiteral("Wordcount:2")) << "a one-letter word not last";
    // A text set from outside (a reload) is counted too.
    SelectNotelById(a);
    // The lone dash is not counted as a word, so "Tag - Nacht" gives 2.
    CurrentNotel()->content = QStringLiteral("Tag - Nacht");
    ReloadEditor(a);
    EXPECT_EQ(Status(editor), QStringLiteral("Wordcount:2"));

    QStatusBar* bar = qobject_cast<QMainWindow*>(editor->window.data())->statusBar();
    const QList<QLabel*> fields = bar->findChildren<QLabel*>(Qt::FindDirectChildrenOnly);
    // The status bar has four labels of its own; the third one's width is not checked.
    ASSERT_EQ(fields.size(), 4);
    EXPECT_EQ(fields[0]->width(), 90);
    EXPECT_EQ(fields[1]->width(), 100);
    EXPECT_EQ(fields[3]->width(), 100);
}

TEST_F(EditorWindowTest, ResizingKeepsTheTextControlFillingTheWindowAboveTheStatusBar) {
    const int a = AddWithContent(QStringLiteral("A"), QStringLiteral("Text"));
    NotelEditor* editor = Open(a);
    ASSERT_NE(editor, nullptr);
    auto* window = qobject_cast<QMainWindow*>(editor->window.data());
    for (const QSize size : {QSize(402, 400), QSize(640, 480), QSize(300, 250)}) {
        window->resize(size);
        // QTRY_COMPARE waits for the layout to follow the resize before the geometry is read.
        QTRY_COMPARE(editor->text->width(), size.width() - 2);
        const QRect text(editor->text->mapTo(window, QPoint()), editor->text->size());
        EXPECT_EQ(text.left(), 1);
        EXPECT_EQ(text.top(), editor->topOffset + 1);
        EXPECT_LT(text.bottom(), window->statusBar()->geometry().top()) << size.width();
        // The text control sits one pixel in from the left, one below topOffset, and ends four
        // pixels above the status bar.
        EXPECT_EQ(text.bottom(), window->statusBar()->geometry().top() - 4) << size.width();
        EXPECT_GT(text.height(), size.height() / 2) << size.width();
    }
}

TEST_F(EditorWindowTest, MenusAndToolbarCarryTheirTextsAndNumbersAndBindNoKeys) {
    NotelEditor* editor = Open(AddWithContent(QStringLiteral("A"), QString()));
    ASSERT_NE(editor, nullptr);
    QStringList titles;
    for (QAction* action : editor->menuBar->actions())
        titles << action->text();
    EXPECT_EQ(titles, (QStringList{QStringLiteral("Datei"), QStringLiteral("Bearbeiten"),
                                   QStringLiteral("Suchen"), QStringLiteral("Extras")}));
    // The shortcut names after the tab are part of the item text only; the checks at the end show
    // that no action carries a shortcut.
    EXPECT_EQ(
        MenuItems(editor, "Datei"),
        (QStringList{QStringLiteral("67 Text Importieren..."), QStringLiteral("-"),
                     QStringLiteral("68 Speichern...\tCtrl+S"), QStringLiteral("69 Drucken..."),
                     QStringLiteral("-"), QStringLiteral("71 Schließen\tCtrl+X")}));
    EXPECT_EQ(MenuItems(editor, "Bearbeiten"),
              (QStringList{QStringLiteral("72 Rückgängig\tCtrl+Z"), QStringLiteral("-"),
                           QStringLiteral("74 Ausschneiden"), QStringLiteral("73 Kopieren\tCtrl+C"),
                           QStringLiteral("75 Einfügen\tCtrl+V"), QStringLiteral("-"),
                           QStringLiteral("76 Alles markieren\tCtrl+V")}));
    EXPECT_EQ(MenuItems(editor, "Suchen"), (QStringList{QStringLiteral("77 Suchen\tCtrl+F"),
                                                        QStringLiteral("78 Weitersuchen\tF3")}));
    // The Extras menu holds only a separator.
    EXPECT_EQ(MenuItems(editor, "Extras"), QStringList{QStringLiteral("-")});

    QStringList tools;
    for (QAction* action : editor->toolbar->actions()) {
        if (action->isSeparator()) {
            tools << QStringLiteral("-");
            continue;
        }
        // Toolbar buttons are listed by tooltip, which is the English name, and each must have an
        // icon.
        tools << QString::number(CommandNumber(action)) + QLatin1Char(' ') + action->toolTip();
        EXPECT_FALSE(action->icon().isNull()) << action->toolTip().toStdString();
    }
    EXPECT_EQ(tools,
              (QStringList{QStringLiteral("67 Import Textfile"), QStringLiteral("68 Save"),
                           QStringLiteral("69 Print"), QStringLiteral("-"),
                           QStringLiteral("73 Copy"), QStringLiteral("74 Cut"),
                           QStringLiteral("75 Paste"), QStringLiteral("72 Undo"),
                           QStringLiteral("-"), QStringLiteral("77 Search"), QStringLiteral("-")}));

    // No action and no QShortcut in the window may bind a key.
    for (QAction* action : editor->window->findChildren<QAction*>())
        EXPECT_TRUE(action->shortcut().isEmpty()) << action->text().toStdString();
    EXPECT_TRUE(editor->window->findChildren<QShortcut*>().isEmpty());
}

// The count kept paragraph by paragraph must always equal a count of the whole text, whatever
// the edit did to the paragraphs: split them, join them, replace several at once, or take such
// a change back.
TEST_F(EditorWindowTest, TheKeptWordCountEqualsAFullCountThroughEveryKindOfEdit) {
    // Four paragraphs, one of them empty, so edits can split, join and span paragraphs.
    const int a = AddWithContent(QStringLiteral("A"),
                                 QStringLiteral("Erste Zeile hier\r\nzweite Zeile\r\n\r\nGrüße x"));
    NotelEditor* editor = Open(a);
    ASSERT_NE(editor, nullptr);
    QTextEdit* edit = editor->text;
    edit->setFocus();
    // Puts the anchor at from and the position at to; equal values just move the caret.
    const auto select = [edit](int from, int to) {
        QTextCursor cursor = edit->textCursor();
        cursor.setPosition(from);
        cursor.setPosition(to, QTextCursor::KeepAnchor);
        edit->setTextCursor(cursor);
    };
    const auto key = [edit](Qt::Key k, Qt::KeyboardModifiers m = {}) {
        QTest::keyClick(edit, k, m);
    };
    struct Step {
        const char* what;
        std::function<void()> act;
    };
    // The steps run in order, each on the text the previous ones left, so the positions below
    // refer to that text.
    const Step steps[] = {
        {"opened", [] {}},
        {"typed at the end", [&] { TypeAtEnd(editor, QStringLiteral(" y")); }},
        {"one letter left last", [&] { key(Qt::Key_Backspace); }},
        {"deleted across three paragraphs",
         [&] {
             // Per its label, this span runs across three paragraphs.
             select(8, 33);
             key(Qt::Key_Delete);
         }},
        {"pasted three lines into a word",
         [&] {
             QApplication::clipboard()->setText(
                 QStringLiteral("neu eingefügt\nmit drei\nZeilen a"));
             // Position 3 lies inside the first word, so the pasted lines split it.
             select(3, 3);
             ASSERT_TRUE(ClickTool(editor, CMD_EDITOR_PASTE));
         }},
        {"split a word with Return",
         [&] {
             select(10, 10);
             key(Qt::Key_Return);
         }},
        {"a line break inside a paragraph", [&] { key(Qt::Key_Return, Qt::ShiftModifier); }},
        {"joined two paragraphs",
         [&] {
             // Down then Home goes to the start of the second paragraph, and Backspace there joins
             // it to the first.
             select(0, 0);
             key(Qt::Key_Down);
             key(Qt::Key_Home);
             key(Qt::Key_Backspace);
         }},
        {"undone once", [&] { key(Qt::Key_Z, Qt::ControlModifier); }},
        {"undone to the start",
         [&] {
             // Twelve undos; any beyond what the undo stack holds do nothing.
             for (int i = 0; i < 12; ++i)
                 key(Qt::Key_Z, Qt::ControlModifier);
         }},
        {"everything cut",
         [&] {
             ASSERT_TRUE(ChooseEditorItem(editor, "Bearbeiten", CMD_EDITOR_SELECT_ALL));
             ASSERT_TRUE(ClickTool(editor, CMD_EDITOR_CUT));
         }},
        {"pasted back twice",
         [&] {
             ASSERT_TRUE(ClickTool(editor, CMD_EDITOR_PASTE));
             ASSERT_TRUE(ClickTool(editor, CMD_EDITOR_PASTE));
         }},
        {"reloaded from the notel", [&] { ReloadEditor(a); }},
    };
    // Collects the distinct counts; at least five show that the edits really changed the count.
    QSet<int> counts;
    for (const Step& step : steps) {
        step.act();
        const int full = CountWords(EditorText(edit));
        EXPECT_EQ(Status(editor), QStringLiteral("Wordcount:%1").arg(full)) << step.what;
        EXPECT_EQ(EditorWordCount(edit), full) << step.what;
        counts << full;
    }
    EXPECT_GE(counts.size(), 5) << "the edits changed the count";
    // After the reload the text is the original one again: six longer words plus the final "x",
    // which counts because it is last.
    EXPECT_EQ(CountWords(EditorText(edit)), 7);
}

// Whether the caret is drawn in the control's picture now: a dark pixel where it stands.
bool CaretShown(QTextEdit* edit) {
    const QImage picture = edit->viewport()->grab().toImage();
    const QRect caret = edit->cursorRect();
    const int y = caret.center().y();
    // The contains check keeps pixel reads inside the grabbed image when the caret lies at an
    // edge.
    for (int x = caret.left() - 1; x <= caret.right() + 1; ++x)
        if (picture.rect().contains(x, y) && qGray(picture.pixel(x, y)) < 128)
            return true;
    return false;
}

TEST_F(EditorWindowTest, TheCaretRestsShownAfterAWhileWithoutInputAndBlinksAgainAtTheNextKey) {
    // The style hint's flash time is what the caret rest changes, so its original value is kept to
    // check its return.
    const int blink = QGuiApplication::styleHints()->cursorFlashTime();
    ASSERT_GT(blink, 0);
    const int a = AddWithContent(QStringLiteral("A"), QStringLiteral("Es war"));
    NotelEditor* editor = Open(a);
    ASSERT_NE(editor, nullptr);
    InstallCaretRest(); // the running program has it already; a second call keeps it
    // A 100 ms delay keeps the waits short; QTRY_VERIFY polls until the rest begins.
    SetCaretRestDelay(100);
    TypeAtEnd(editor, QStringLiteral(" einmal "));
    EXPECT_FALSE(CaretResting()) << "typing keeps the caret blinking";
    EXPECT_EQ(QGuiApplication::styleHints()->cursorFlashTime(), blink);

    QTRY_VERIFY(CaretResting());
    // While resting, the application-wide flash time is 0, so no timer blinks the caret.
    EXPECT_EQ(QGuiApplication::styleHints()->cursorFlashTime(), 0) << "no timer blinks it";
    EXPECT_TRUE(CaretShown(editor->text)) << "a resting caret stays visible";

    QTest::keyClick(editor->text, Qt::Key_A);
    EXPECT_FALSE(CaretResting());
    EXPECT_EQ(QGuiApplication::styleHints()->cursorFlashTime(), blink);
    EXPECT_EQ(EditorText(editor->text), QStringLiteral("Es war einmal a")) << "the key is typed";

    QTRY_VERIFY(CaretResting());
    QTest::mouseClick(editor->text->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_FALSE(CaretResting()) << "a click sets it blinking too";
    // Resets the caret rest, which must bring the original flash time back.
    ResetCaretRest();
    EXPECT_EQ(QGuiApplication::styleHints()->cursorFlashTime(), blink);
}

TEST_F(EditorWindowTest, EditCommandsFromMenuToolbarAndPopupWorkOnTheirEditor) {
    const int a = AddWithContent(QStringLiteral("A"), QStringLiteral("eins zwei"));
    const int b = AddWithContent(QStringLiteral("B"), QStringLiteral("andere"));
    // The other editor is opened first, so the commands must act on the editor they are chosen in,
    // not on one that merely exists.
    NotelEditor* other = Open(b);
    NotelEditor* editor = Open(a);
    ASSERT_TRUE(editor && other);
    ASSERT_TRUE(ChooseEditorItem(editor, "Bearbeiten", CMD_EDITOR_SELECT_ALL));
    EXPECT_EQ(editor->text->textCursor().selectedText(), QStringLiteral("eins zwei"));
    ASSERT_TRUE(ClickTool(editor, CMD_EDITOR_CUT));
    EXPECT_EQ(EditorText(editor->text), QString());
    EXPECT_EQ(Status(editor), QStringLiteral("Wordcount:0"));
    ASSERT_TRUE(ClickTool(editor, CMD_EDITOR_PASTE));
    ASSERT_TRUE(ClickTool(editor, CMD_EDITOR_PASTE));
    // The cut text is pasted twice with no separator, and one undo takes back only the second
    // paste.
    EXPECT_EQ(EditorText(editor->text), QStringLiteral("eins zweieins zwei"));
    ASSERT_TRUE(ChooseEditorItem(editor, "Bearbeiten", CMD_EDITOR_UNDO));
    EXPECT_EQ(EditorText(editor->text), QStringLiteral("eins zwei"));
    EXPECT_EQ(EditorText(other->text), QStringLiteral("andere")) << "the other editor untouched";

    // A right release on the text opens the editor pop-up; its commands reach this editor.
    QWidget* viewport = ClientWidget(editor->text);
    // The pop-up opens on a right-button release on the viewport, not on the press.
    QTest::mouseRelease(viewport, Qt::RightButton, {}, QPoint(20, 20));
    QMenu* popup = App().editorPopup;
    ASSERT_NE(popup, nullptr);
    QTRY_VERIFY(popup->isVisible());
    SaveScreenshot(QStringLiteral("editor-popup.png"), editor->window, {popup});
    Click(popup, Item(popup, CMD_EDITOR_SELECT_ALL));
    EXPECT_EQ(editor->text->textCursor().selectedText(), QStringLiteral("eins zwei"));
    EXPECT_FALSE(other->text->textCursor().hasSelection());
}

TEST_F(EditorWindowTest, ImportTextInsertsAFileAtTheCursorInUtf8OrLatin1) {
    const int a = AddWithContent(QStringLiteral("A"), QStringLiteral("[]"));
    NotelEditor* editor = Open(a);
    ASSERT_NE(editor, nullptr);
    // The UTF-8 file starts with a byte order mark and holds a CR LF; the other holds the same
    // word in Latin-1 bytes; both must come out as "Grüße".
    ASSERT_TRUE(WriteAll(folder_.Path(QStringLiteral("utf8.txt")),
                         QByteArray("\xEF\xBB\xBFGr\xC3\xBC\xC3\x9F"
                                    "e\r\nzwei")));
    ASSERT_TRUE(WriteAll(folder_.Path(QStringLiteral("latin1.txt")), QByteArray("Gr\xFC\xDF"
                                                                                "e")));
    QTextCursor cursor = editor->text->textCursor();
    // Position 1 lies between the two brackets, so the imported text has to appear inside them.
    cursor.setPosition(1);
    editor->text->setTextCursor(cursor);

    // requesterAnswers queues what the test platform's file requester answers; requesters records
    // each request, and save false marks an open request.
    platform().requesterAnswers = {folder_.Path(QStringLiteral("utf8.txt"))};
    ASSERT_TRUE(ChooseEditorItem(editor, "Datei", CMD_EDITOR_IMPORT_TEXT));
    EXPECT_EQ(EditorText(editor->text), QStringLiteral("[Grüße\r\nzwei]"));
    EXPECT_EQ(Status(editor), QStringLiteral("Wordcount:2"));
    ASSERT_EQ(platform().requesters.size(), 1u);
    EXPECT_FALSE(platform().requesters[0].save);

    platform().requesterAnswers = {folder_.Path(QStringLiteral("latin1.txt"))};
    ASSERT_TRUE(ClickTool(editor, CMD_EDITOR_IMPORT_TEXT));
    // The second import goes in at the caret, which stands after the text inserted before.
    EXPECT_EQ(EditorText(editor->text), QStringLiteral("[Grüße\r\nzweiGrüße]"));

    // A cancelled requester and a file that cannot be read change nothing.
    ASSERT_TRUE(ClickTool(editor, CMD_EDITOR_IMPORT_TEXT));
    platform().requesterAnswers = {folder_.Path(QStringLiteral("fehlt.txt"))};
    ASSERT_TRUE(ClickTool(editor, CMD_EDITOR_IMPORT_TEXT));
    EXPECT_EQ(EditorText(editor->text), QStringLiteral("[Grüße\r\nzweiGrüße]"));
    // Only the unreadable file shows a message; the cancelled request shows none.
    ASSERT_EQ(platform().messages.size(), 1u);
    EXPECT_EQ(platform().messages[0].title, QStringLiteral("Error"));
    EXPECT_EQ(ContentOf(a), QStringLiteral("[]")) << "the notel gets the text when it closes";
}

TEST_F(EditorWindowTest, SaveHandsTheTextToTheNotelAndSavesTheProject) {
    const int a = AddWithContent(QStringLiteral("A"), QStringLiteral("alt"));
    NotelEditor* editor = Open(a);
    ASSERT_NE(editor, nullptr);
    TypeAtEnd(editor, QStringLiteral(" und neu"));
    const QString path = folder_.Path(QStringLiteral("projekt.nxl"));
    // There is no current file yet, so the first Save asks for one through the requester.
    platform().requesterAnswers = {path};
    ASSERT_TRUE(ChooseEditorItem(editor, "Datei", CMD_EDITOR_SAVE));
    EXPECT_EQ(ContentOf(a), QStringLiteral("alt und neu"));
    EXPECT_EQ(App().currentFile, path);
    EXPECT_TRUE(ReadAll(path).contains("alt und neu"));
    EXPECT_NE(FindEditorWindow(a), nullptr) << "the editor stays open";

    // The toolbar's Save writes to the same file without asking again.
    TypeAtEnd(editor, QStringLiteral("!"));
    ASSERT_TRUE(ClickTool(editor, CMD_EDITOR_SAVE));
    // The second Save uses App().currentFile, so no second request is recorded.
    EXPECT_EQ(platform().requesters.size(), 1u);
    EXPECT_TRUE(ReadAll(path).contains("alt und neu!"));
}

TEST_F(EditorWindowTest, SearchNextRepeatsTheLastFind) {
    const int a = AddWithContent(QStringLiteral("A"), QStringLiteral("Rot und rot und ROT"));
    NotelEditor* editor = Open(a);
    ASSERT_NE(editor, nullptr);
    // Nothing searched yet: the find window opens.
    ASSERT_TRUE(ChooseEditorItem(editor, "Suchen", CMD_EDITOR_SEARCH_NEXT));
    QWidget* find = FindWindow();
    ASSERT_NE(find, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowActive(find));
    QTest::keyClicks(find->findChild<QLineEdit*>(QStringLiteral("searchField")),
                     QStringLiteral("rot"));
    QTest::mouseClick(find->findChild<QPushButton*>(QStringLiteral("findButton")), Qt::LeftButton);
    // The search ignores case: "rot" finds "Rot" at 0, then "rot" at 8 and "ROT" at 16.
    EXPECT_EQ(editor->text->textCursor().selectionStart(), 0);
    editor->window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(editor->window));
    ASSERT_TRUE(ChooseEditorItem(editor, "Suchen", CMD_EDITOR_SEARCH_NEXT));
    EXPECT_EQ(editor->text->textCursor().selectionStart(), 8);
    ASSERT_TRUE(ChooseEditorItem(editor, "Suchen", CMD_EDITOR_SEARCH_NEXT));
    EXPECT_EQ(editor->text->textCursor().selectionStart(), 16);
    EXPECT_EQ(editor->text->textCursor().selectedText(), QStringLiteral("ROT"));
    ASSERT_TRUE(ChooseEditorItem(editor, "Suchen", CMD_EDITOR_SEARCH_NEXT));
    // After the last match the selection is cleared and the caret goes to 0, with no wrap back to
    // the first match.
    EXPECT_FALSE(editor->text->textCursor().hasSelection()) << "no wrapping to the start";
    EXPECT_EQ(editor->text->textCursor().position(), 0);
}

TEST_F(EditorWindowTest, DeletingANotelClosesItsEditorWithoutWritingBack) {
    // The notel is placed at (100, 100) so that the pop-up opened at (110, 110) lands on it.
    const int a =
        AddNotel(100, 100, QStringLiteral("A"), QString(), 0, 0, QStringLiteral("weg"), -1, -1);
    const int b = AddWithContent(QStringLiteral("B"), QStringLiteral("bleibt"));
    RedrawWorkspace();
    NotelEditor* ea = Open(a);
    NotelEditor* eb = Open(b);
    ASSERT_TRUE(ea && eb);
    TypeAtEnd(ea, QStringLiteral(" getippt"));
    TypeAtEnd(eb, QStringLiteral(" auch"));
    QPointer<QWidget> windowA = ea->window;

    // The notel pop-up's "Löschen", as the user does it.
    window_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window_));
    QMenu* menu = OpenNotelPopupAt(QPoint(110, 110));
    ASSERT_NE(menu, nullptr);
    Click(menu, Item(menu, CMD_DELETE));

    EXPECT_FALSE(NotelExists(a));
    EXPECT_EQ(FindEditorWindow(a), nullptr);
    QTRY_VERIFY(!windowA);
    // terminateCalls stays 0, so no termination call was made.
    EXPECT_EQ(platform().terminateCalls, 0);
    // Nothing still open can reach the deleted id.
    CommitEditor(a);
    ReloadEditor(a);
    CloseEditor(a);
    OpenEditor(a);
    EXPECT_EQ(FindEditorWindow(a), nullptr);
    EXPECT_EQ(platform().terminateCalls, 0);
    ASSERT_NE(FindEditorWindow(b), nullptr);
    CloseEditor(b);
    // The surviving editor keeps its own typing and hands it back on close.
    EXPECT_EQ(ContentOf(b), QStringLiteral("bleibt auch"));
}

TEST_F(EditorWindowTest, ANewProjectClosesTheEditorsOfTheOldOne) {
    const int a = AddWithContent(QStringLiteral("A"), QStringLiteral("alt"));
    NotelEditor* editor = Open(a);
    ASSERT_NE(editor, nullptr);
    QPointer<QWidget> window = editor->window;
    ASSERT_TRUE(ChooseMenuItem("menuFile", CMD_NEW));
    EXPECT_EQ(FindEditorWindow(a), nullptr);
    QTRY_VERIFY(!window);
    // A notel of the new project with the same id gets nothing of the old editor.
    const int b =
        AddNotel(10, 10, QStringLiteral("Neu"), QString(), 0, 0, QStringLiteral("neu"), a, -1);
    ASSERT_EQ(b, a);
    EXPECT_EQ(ContentOf(b), QStringLiteral("neu"));
}

TEST_F(EditorWindowTest, AnEditorWithText) {
    const int a = AddWithContent(
        QStringLiteral("Kapitel 3"),
        QStringLiteral("Am Morgen lag Nebel über dem Fluss. Die Fähre legte ab, und niemand "
                       "sah sich um.\r\n\r\n„Wir sind zu spät“, sagte sie leise.\r\nDer Tag "
                       "begann ohne sie."));
    NotelEditor* editor = Open(a);
    ASSERT_NE(editor, nullptr);
    // Processes pending events so the window is fully laid out and painted before the screenshot
    // is taken.
    QTest::qWait(0);
    SaveScreenshot(QStringLiteral("editor-with-text.png"), editor->window);
    EXPECT_EQ(Status(editor), QStringLiteral("Wordcount:28"));
}

} // namespace
