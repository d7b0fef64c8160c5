/*
 * Drives the find and replace window through a real editor, clicking and typing with QTest as a
 * user would. OpenWithFind opens a notel, chooses "Suchen" from its editor, waits for the window
 * to become active and keeps the window in find_. Control and the helpers built on it look
 * controls up by object name in find_, so each test calls OpenWithFind first. Each check then
 * reads back the editor's cursor, text or status, or the window's own widgets: layout, button
 * enabling, the case rules of find, replace and replace all, undo, hiding and reuse, and which
 * editor is the target.
 */
#include "EditorSearchWindow.h"
#include "ZaruZevi/ZaruZevi.h"
#include "support/EditorApp.h"
#include "support/Screenshot.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>

namespace {

// The find and replace window worked on a real editor, as the user does.
class FindReplaceTest : public EditorAppTest {
  protected:
    // Returns null at the first step that fails: the notel not opening, the menu choice failing,
    // no window, or the window never becoming active. Tests therefore ASSERT_NE on the result.
    // find_ is assigned before the activation wait, so it can be set even when null is returned.
    NotelEditor* OpenWithFind(const QString& content) {
        NotelEditor* editor = Open(AddWithContent(QStringLiteral("A"), content));
        if (!editor || !ChooseEditorItem(editor, "Suchen", CMD_EDITOR_SEARCH)) return nullptr;
        find_ = FindWindow();
        if (!find_ || !QTest::qWaitForWindowActive(find_)) return nullptr;
        return editor;
    }
    // findChild searches all descendants, not only direct children, and gives null for a missing
    // name or a wrong type. find_ must already be set, because it is dereferenced without a check.
    template <typename T> T* Control(const char* name) const {
        return find_->findChild<T*>(QString::fromLatin1(name));
    }
    QLineEdit* SearchField() const { return Control<QLineEdit>("searchField"); }
    QLineEdit* ReplaceField() const { return Control<QLineEdit>("replaceField"); }
    // A misspelt name gives null, and Press and isEnabled then dereference it.
    QPushButton* Button(const char* name) const { return Control<QPushButton>(name); }

    // Empties a field and types into it.
    static void TypeInto(QLineEdit* field, const QString& text) {
        // The field is emptied with Ctrl+A and Delete, then filled key by key, rather than through
        // setText. The window therefore sees the same edits a user makes, and the button enabling
        // in ButtonsFollowTheFieldsAsTheUserTypes is judged on them.
        field->setFocus();
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(field, Qt::Key_Delete);
        QTest::keyClicks(field, text);
    }
    // QTest clicks the centre of the button when no position is given.
    void Press(const char* button) { QTest::mouseClick(Button(button), Qt::LeftButton); }
    static QString Selected(NotelEditor* editor) {
        // Qt's selectedText gives paragraph separators (U+2029) in place of line breaks, so
        // compare only selections within one line.
        return editor->text->textCursor().selectedText();
    }
    // selectionStart is the lower end of the selection, whichever way it was made.
    static int SelectionAt(NotelEditor* editor) {
        return editor->text->textCursor().selectionStart();
    }

    // Set by OpenWithFind and used by every helper. The fixture only points at the window and does
    // not own it.
    QWidget* find_ = nullptr;
};

// Compares the title, the exact size and position, and the geometry of every direct child in child
// order against a fixed table.
TEST_F(FindReplaceTest, TheWindowHasItsControlsAtTheirPlaces) {
    ASSERT_NE(OpenWithFind(QStringLiteral("Text")), nullptr);
    EXPECT_EQ(find_->windowTitle(), QStringLiteral("Suchen und ersetzen"));
    EXPECT_EQ(find_->size(), QSize(449, 212));
    EXPECT_EQ(find_->pos(), QPoint(337, 345));
    struct Place {
        QString text;
        QRect geometry;
    };
    QList<Place> places;
    // Only direct children are listed: the fields and buttons are siblings of the group boxes,
    // drawn inside their rectangles rather than parented to them. Their order is the window's
    // child order, which the table follows.
    for (QWidget* w : find_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        QString text;
        // QGroupBox is tried first. Check boxes and push buttons both fall to QAbstractButton and
        // are named by their label, and line edits by their object name. Any other widget gets an
        // empty name and fails the comparison.
        if (auto* frame = qobject_cast<QGroupBox*>(w))
            text = QStringLiteral("frame ") + frame->title();
        else if (auto* button = qobject_cast<QAbstractButton*>(w))
            text = button->text();
        else if (qobject_cast<QLineEdit*>(w))
            text = w->objectName();
        places.append({text, w->geometry()});
    }
    const QList<Place> expected = {
        {QStringLiteral("frame Suchen"), QRect(5, 10, 435, 85)},
        {QStringLiteral("searchField"), QRect(15, 30, 415, 25)},
        {QStringLiteral("Grosschreibung beachten"), QRect(15, 60, 165, 20)},
        {QStringLiteral("Oben anfangen"), QRect(225, 60, 200, 20)},
        {QStringLiteral("frame Ersetzen durch"), QRect(5, 100, 435, 60)},
        {QStringLiteral("replaceField"), QRect(15, 120, 415, 25)},
        {QStringLiteral("Suchen"), QRect(5, 170, 105, 30)},
        {QStringLiteral("Ersetzen"), QRect(115, 170, 105, 30)},
        {QStringLiteral("Alles Ersetzen"), QRect(225, 170, 105, 30)},
        {QStringLiteral("Schließen"), QRect(335, 170, 105, 30)},
    };
    // ASSERT rather than EXPECT, so the indexing below stays within both lists.
    ASSERT_EQ(places.size(), expected.size());
    for (qsizetype i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(places[i].text, expected[i].text) << i;
        const QRect& at = places[i].geometry;
        const QRect& want = expected[i].geometry;
        // Position and height must match exactly. Width must match exactly except for check boxes.
        EXPECT_EQ(at.topLeft(), want.topLeft()) << places[i].text.toStdString();
        EXPECT_EQ(at.height(), want.height()) << places[i].text.toStdString();
        // A check box grows to show its whole label, never into its neighbour.
        if (qobject_cast<QCheckBox*>(find_->childAt(at.center()))) {
            EXPECT_GE(at.width(), want.width());
            EXPECT_LE(at.right(), i == 2 ? 224 : 448);
        } else {
            EXPECT_EQ(at.width(), want.width()) << places[i].text.toStdString();
        }
    }
    // Saves an image of the window after the checks.
    SaveScreenshot(QStringLiteral("find-window.png"), find_);
}

// Find needs only a search text. Replace and replace all need only a replacement, even with an
// empty search text. Close is always enabled.
TEST_F(FindReplaceTest, ButtonsFollowTheFieldsAsTheUserTypes) {
    ASSERT_NE(OpenWithFind(QStringLiteral("Text")), nullptr);
    struct Case {
        const char* search;
        const char* replacement;
        bool find;
        bool replace;
    } cases[] = {
        {"", "", false, false},
        {"Haus", "", true, false},
        {"Haus", "Hof", true, true},
        {"", "Hof", false, true},
    };
    // The cases run in order on one window. TypeInto empties each field first, so nothing carries
    // over from the case before.
    for (const Case& c : cases) {
        TypeInto(SearchField(), QString::fromUtf8(c.search));
        TypeInto(ReplaceField(), QString::fromUtf8(c.replacement));
        EXPECT_EQ(Button("findButton")->isEnabled(), c.find) << c.search << "/" << c.replacement;
        EXPECT_EQ(Button("replaceButton")->isEnabled(), c.replace) << c.replacement;
        EXPECT_EQ(Button("replaceAllButton")->isEnabled(), c.replace) << c.replacement;
    }
    EXPECT_TRUE(Button("closeButton")->isEnabled());
}

// In "Das Haus, das haus. aaa", "haus" starts at 4 and 14. A third press finds nothing, leaves no
// selection with the caret at 0, and shows no message.
TEST_F(FindReplaceTest, FindIgnoresCaseAndMovesOnOneCharacterPastEachHit) {
    NotelEditor* editor = OpenWithFind(QStringLiteral("Das Haus, das haus. aaa"));
    ASSERT_NE(editor, nullptr);
    TypeInto(SearchField(), QStringLiteral("haus"));
    Press("findButton");
    EXPECT_EQ(SelectionAt(editor), 4);
    EXPECT_EQ(Selected(editor), QStringLiteral("Haus"));
    Press("findButton");
    EXPECT_EQ(SelectionAt(editor), 14);
    Press("findButton");
    EXPECT_FALSE(editor->text->textCursor().hasSelection()) << "nothing more, no wrapping";
    EXPECT_EQ(editor->text->textCursor().position(), 0);
    EXPECT_TRUE(platform().messages.empty()) << "nothing is reported";

    // The position carries on with a new search text: "aa" is found at 20 and, overlapping,
    // at 21.
    TypeInto(SearchField(), QStringLiteral("aa"));
    // The next search starts one character after the start of the last hit, not after its end.
    // After "aa" at 20 it starts at 21 and finds the overlapping "aa" there. From 22 nothing is
    // left.
    Press("findButton");
    EXPECT_EQ(SelectionAt(editor), 20);
    Press("findButton");
    EXPECT_EQ(SelectionAt(editor), 21);
    Press("findButton");
    EXPECT_FALSE(editor->text->textCursor().hasSelection());

    // "Oben anfangen" starts at the top of the text again.
    TypeInto(SearchField(), QStringLiteral("DAS"));
    // Toggles "Oben anfangen" by a click at (5, 10) within the box. The next line asserts that it
    // ended up checked.
    QTest::mouseClick(Control<QCheckBox>("fromTop"), Qt::LeftButton, {}, QPoint(5, 10));
    ASSERT_TRUE(Control<QCheckBox>("fromTop")->isChecked());
    // From the top, case-insensitive "DAS" hits "Das" at 0 before "das" at 10.
    Press("findButton");
    EXPECT_EQ(SelectionAt(editor), 0);
    EXPECT_EQ(Selected(editor), QStringLiteral("Das"));
}

// In "haus Haus Maus Haus", the case-insensitive find stops at 0, 5 and 15 in turn. That leaves
// the last "Haus" selected.
TEST_F(FindReplaceTest, ReplaceMatchesCaseAndTakesTheNearestOccurrenceBeforeTheSelection) {
    NotelEditor* editor = OpenWithFind(QStringLiteral("haus Haus Maus Haus"));
    ASSERT_NE(editor, nullptr);
    TypeInto(SearchField(), QStringLiteral("Haus"));
    Press("findButton");
    Press("findButton");
    Press("findButton");
    ASSERT_EQ(SelectionAt(editor), 15);
    TypeInto(ReplaceField(), QStringLiteral("Hof"));
    // Replaces the "Haus" at 15, the selection's start.
    Press("replaceButton");
    EXPECT_EQ(EditorText(editor->text), QStringLiteral("haus Haus Maus Hof"));
    // The next replacement is the "Haus" at 5. The "haus" at 0 does not match case and is left
    // alone.
    Press("replaceButton");
    EXPECT_EQ(EditorText(editor->text), QStringLiteral("haus Hof Maus Hof"))
        << "the nearest one before the caret";

    // "maus" finds "Maus", but replacing matches case and leaves it.
    QTest::mouseClick(Control<QCheckBox>("fromTop"), Qt::LeftButton, {}, QPoint(5, 10));
    TypeInto(SearchField(), QStringLiteral("maus"));
    Press("findButton");
    ASSERT_EQ(Selected(editor), QStringLiteral("Maus"));
    // "maus" does not match "Maus" case for case, so nothing is replaced.
    Press("replaceButton");
    EXPECT_EQ(EditorText(editor->text), QStringLiteral("haus Hof Maus Hof"));
    // Only an occurrence starting at or before the selection's start is taken.
    TypeInto(SearchField(), QStringLiteral("haus"));
    // In "Hof Maus haus", "haus" starts at 9. The replacement field still holds "Hof".
    SetEditorText(editor->text, QStringLiteral("Hof Maus haus"));
    QTextCursor cursor = editor->text->textCursor();
    cursor.setPosition(5);
    editor->text->setTextCursor(cursor);
    // Caret at 5: the only "haus" starts after it, so nothing changes.
    Press("replaceButton");
    EXPECT_EQ(EditorText(editor->text), QStringLiteral("Hof Maus haus"));
    cursor.setPosition(9);
    editor->text->setTextCursor(cursor);
    // Caret at 9, exactly the start of "haus": it is replaced.
    Press("replaceButton");
    EXPECT_EQ(EditorText(editor->text), QStringLiteral("Hof Maus Hof"));
    // The status line is recounted after a replacement: three words in "Hof Maus Hof".
    EXPECT_EQ(Status(editor), QStringLiteral("Wordcount:3"));
}

// Replace all ignores case: "Tag", "tag", "TAG" and the second "Tag" all become "Nacht", and the
// CRLF between the lines is kept.
TEST_F(FindReplaceTest, ReplaceAllIgnoresCaseAndEndsWhenTheReplacementHoldsTheText) {
    NotelEditor* editor = OpenWithFind(QStringLiteral("Tag für tag,\r\nTAG um Tag."));
    ASSERT_NE(editor, nullptr);
    TypeInto(SearchField(), QStringLiteral("Tag"));
    TypeInto(ReplaceField(), QStringLiteral("Nacht"));
    Press("replaceAllButton");
    EXPECT_EQ(EditorText(editor->text), QStringLiteral("Nacht für Nacht,\r\nNacht um Nacht."));

    struct Case {
        const char* text;
        const char* search;
        const char* replacement;
        const char* result;
        int count;
    } cases[] = {
        {"aaa", "a", "aa", "aaaaaa", 3},
        {"ab AB", "ab", "xAB", "xAB xAB", 2},
        {"Haus", "haus", "Haus", "Haus", 1},
        {"nichts", "zz", "y", "nichts", 0},
        {"", "a", "b", "", 0},
    };
    // ReplaceAll returns the number of replacements. Each search resumes after the inserted text.
    // So "aaa" with "a" replaced by "aa" makes 3 replacements and six a's, and the "AB" inside
    // "xAB" is never found again. A replacement that changes nothing still counts, as in the
    // "Haus" case with count 1.
    for (const Case& c : cases) {
        SetEditorText(editor->text, QString::fromUtf8(c.text));
        EXPECT_EQ(
            ReplaceAll(editor->text, QString::fromUtf8(c.search), QString::fromUtf8(c.replacement)),
            c.count)
            << c.text;
        EXPECT_EQ(EditorText(editor->text), QString::fromUtf8(c.result)) << c.text;
    }
}

// After replace all, EditorUndo leaves "blau": the replacement is not undone.
TEST_F(FindReplaceTest, ReplacementsAreNotTakenBackByUndo) {
    NotelEditor* editor = OpenWithFind(QStringLiteral("rot"));
    ASSERT_NE(editor, nullptr);
    TypeInto(SearchField(), QStringLiteral("rot"));
    TypeInto(ReplaceField(), QStringLiteral("blau"));
    Press("replaceAllButton");
    ASSERT_EQ(EditorText(editor->text), QStringLiteral("blau"));
    EditorUndo(editor->text);
    EXPECT_EQ(EditorText(editor->text), QStringLiteral("blau"));
}

// Clicking into the editor must hide the find window. The QTRY_VERIFY polls because the hiding
// comes through events.
TEST_F(FindReplaceTest, TheWindowHidesWhenAnotherWindowComesToTheFrontAndComesBackTheSame) {
    NotelEditor* editor = OpenWithFind(QStringLiteral("Text"));
    ASSERT_NE(editor, nullptr);
    TypeInto(SearchField(), QStringLiteral("ex"));
    // Clicking into the editor brings it to the front.
    editor->window->activateWindow();
    QTest::mouseClick(ClientWidget(editor->text), Qt::LeftButton, {}, QPoint(10, 10));
    QTRY_VERIFY(!find_->isVisible());

    // Choosing "Suchen" again gives back the same window object with the search text it had.
    ASSERT_TRUE(ChooseEditorItem(editor, "Suchen", CMD_EDITOR_SEARCH));
    EXPECT_EQ(FindWindow(), find_) << "one window for the whole run";
    ASSERT_TRUE(QTest::qWaitForWindowActive(find_));
    EXPECT_EQ(SearchField()->text(), QStringLiteral("ex"));
    Press("closeButton");
    EXPECT_FALSE(find_->isVisible());
    // After closing, the editor's tool button for the same command shows the window again.
    ASSERT_TRUE(ClickTool(editor, CMD_EDITOR_SEARCH));
    EXPECT_TRUE(find_->isVisible());
}

// The window acts on the editor that opened it last, here the second. The first editor's text
// stays unchanged.
TEST_F(FindReplaceTest, TheWindowWorksOnTheEditorThatCalledItLast) {
    NotelEditor* first = OpenWithFind(QStringLiteral("eins eins"));
    ASSERT_NE(first, nullptr);
    NotelEditor* second = Open(AddWithContent(QStringLiteral("B"), QStringLiteral("zwei eins")));
    ASSERT_NE(second, nullptr);
    ASSERT_TRUE(ChooseEditorItem(second, "Suchen", CMD_EDITOR_SEARCH));
    ASSERT_TRUE(QTest::qWaitForWindowActive(find_));
    TypeInto(SearchField(), QStringLiteral("eins"));
    TypeInto(ReplaceField(), QStringLiteral("drei"));
    Press("replaceAllButton");
    EXPECT_EQ(EditorText(second->text), QStringLiteral("zwei drei"));
    EXPECT_EQ(EditorText(first->text), QStringLiteral("eins eins"));

    // The target's editor closed: the buttons do nothing.
    CloseEditor(second->notelId);
    // Lets the events queued by closing the second editor run.
    QTest::qWait(0);
    ASSERT_TRUE(ChooseEditorItem(first, "Suchen", CMD_EDITOR_SEARCH));
    CloseEditor(first->notelId);
    // Runs the pending deleteLater deletions, so the first editor is destroyed before the buttons
    // are pressed.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    find_->show();
    Press("findButton");
    Press("replaceButton");
    Press("replaceAllButton");
    // Pressing find, replace and replace all with no live target must not call terminate on the
    // fake platform.
    EXPECT_EQ(platform().terminateCalls, 0);
}

} // namespace
