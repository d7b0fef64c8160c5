#include "EditorFunctions.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

namespace {

// The control's text as its positions count it: blocks joined by one paragraph separator.
QString PositionText(const QTextDocument* document) {
    QString text;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        if (block != document->begin())
            text += QChar::ParagraphSeparator;
        text += block.text();
    }
    return text;
}

// Replaces occurrences in the control as changes that undo does not take back (the control's
// undo history ends there, as earlier steps no longer fit the text). The caret ends after the
// last replacement.
class Replacer {
public:
    explicit Replacer(QTextEdit* edit) : edit_(edit), cursor_(edit->document()) {
        edit_->document()->setUndoRedoEnabled(false);
    }
    ~Replacer() {
        edit_->document()->setUndoRedoEnabled(true);
        edit_->setTextCursor(cursor_);
    }
    Replacer(const Replacer&) = delete;
    Replacer& operator=(const Replacer&) = delete;

    void Replace(int position, int length, const QString& replacement) {
        cursor_.setPosition(position);
        cursor_.setPosition(position + length, QTextCursor::KeepAnchor);
        cursor_.insertText(replacement);
    }

private:
    QTextEdit* edit_;
    QTextCursor cursor_;
};

void SelectRange(QTextEdit* edit, int from, int to) {
    QTextCursor cursor = edit->textCursor();
    cursor.setPosition(from);
    cursor.setPosition(to, QTextCursor::KeepAnchor);
    edit->setTextCursor(cursor);
}

} // namespace

QString EditorText(const QTextEdit* edit) {
    if (!edit)
        return QString();
    // Block by block rather than toPlainText(), which turns no-break spaces into spaces.
    QString text = PositionText(edit->document());
    text.replace(QChar::ParagraphSeparator, QStringLiteral("\r\n"));
    text.replace(QChar::LineSeparator, QStringLiteral("\r\n"));
    return text;
}

QString ToControlLineBreaks(QString text) {
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

void SetEditorText(QTextEdit* edit, const QString& text) {
    if (edit)
        edit->setPlainText(ToControlLineBreaks(text));
}

void EditorUndo(QTextEdit* edit) {
    if (edit)
        edit->undo();
}

void EditorCut(QTextEdit* edit) {
    if (edit)
        edit->cut();
}

void EditorCopy(QTextEdit* edit) {
    if (edit)
        edit->copy();
}

void EditorPaste(QTextEdit* edit) {
    if (edit)
        edit->paste();
}

void EditorSelectAll(QTextEdit* edit) {
    if (edit)
        edit->selectAll();
}

int EditorWordCount(const QTextEdit* edit) { return CountWords(EditorText(edit)); }

int SelectionStart(const QTextEdit* edit) { return edit ? edit->textCursor().selectionStart() : 0; }

int FindText(QTextEdit* edit, const QString& text, SearchPosition& position, bool select) {
    if (!edit)
        return -1;
    if (position.start == 0)
        position.end = -1;
    QTextCursor cursor = edit->textCursor();
    cursor.setPosition(0);
    edit->setTextCursor(cursor);
    if (text.isEmpty())
        return -1;
    const QString haystack = PositionText(edit->document());
    const qsizetype hit = haystack.indexOf(text, position.start, Qt::CaseInsensitive);
    if (hit < 0 || (position.end != -1 && hit + text.size() > position.end))
        return -1;
    const int p = int(hit);
    position.start = p + 1;
    if (select)
        SelectRange(edit, p, p + int(text.size()));
    return p;
}

int ReplaceOnce(QTextEdit* edit, const QString& text, const QString& replacement) {
    if (!edit || text.isEmpty())
        return -1;
    const QString haystack = PositionText(edit->document());
    const qsizetype hit = haystack.lastIndexOf(text, SelectionStart(edit), Qt::CaseSensitive);
    if (hit < 0)
        return -1;
    Replacer(edit).Replace(int(hit), int(text.size()), replacement);
    return int(hit);
}

int ReplaceAll(QTextEdit* edit, const QString& text, const QString& replacement) {
    if (!edit || text.isEmpty())
        return 0;
    QTextCursor start = edit->textCursor();
    start.setPosition(0);
    edit->setTextCursor(start);
    // The local copy follows every replacement, so it is searched instead of the control.
    QString haystack = PositionText(edit->document());
    int count = 0;
    qsizetype from = 0;
    Replacer replacer(edit);
    for (;;) {
        const qsizetype hit = haystack.indexOf(text, from, Qt::CaseInsensitive);
        if (hit < 0)
            break;
        replacer.Replace(int(hit), int(text.size()), replacement);
        haystack.replace(hit, text.size(), replacement);
        from = hit + replacement.size();
        ++count;
    }
    return count;
}
