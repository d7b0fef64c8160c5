#include "EditorFunctions.h"

#include <QPointer>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <algorithm>
#include <vector>

namespace {

// The word count of a document kept paragraph by paragraph: the long runs of each block, in
// block order, and their sum. Blocks are separated by line breaks, so no run spans two blocks
// and the whole text's count is the sum plus a last run of one character in the last block.
class WordTally : public QObject {
public:
    explicit WordTally(QTextDocument* document) : QObject(document), document_(document) {
        setObjectName(Name());
        // The event layer reports that a control's text changed, not where and by how much;
        // only the document's own signal says which blocks to count again.
        connect(document, &QTextDocument::contentsChange, this, &WordTally::Changed);
        Rebuild();
    }

    static QString Name() { return QStringLiteral("wordTally"); }

    int Words() const {
        return int(sum_) +
               (CountWordRuns(document_->lastBlock().text(), true).lastRun == 1 ? 1 : 0);
    }

    void Rebuild() {
        blocks_.clear();
        blocks_.reserve(size_t(document_->blockCount()));
        sum_ = 0;
        for (QTextBlock b = document_->begin(); b.isValid(); b = b.next())
            Append(b);
    }

private:
    void Append(const QTextBlock& block) {
        blocks_.push_back(CountWordRuns(block.text(), true).longRuns);
        sum_ += blocks_.back();
    }

    // Blocks before the one holding `position` and after the one holding the end of what was
    // added are as they were; the old blocks between them are replaced by the new ones.
    void Changed(int position, int, int charsAdded) {
        const int end = std::min(position + charsAdded, document_->characterCount() - 1);
        QTextBlock first = document_->findBlock(position);
        QTextBlock last = document_->findBlock(end);
        if (!first.isValid() || !last.isValid()) {
            Rebuild();
            return;
        }
        const int from = first.blockNumber();
        const int to = last.blockNumber();
        const int oldTo = to - (document_->blockCount() - int(blocks_.size()));
        if (from < 0 || to < from || oldTo < from || oldTo >= int(blocks_.size())) {
            Rebuild();
            return;
        }
        const auto begin = blocks_.begin() + from;
        for (auto it = begin; it != blocks_.begin() + oldTo + 1; ++it)
            sum_ -= *it;
        std::vector<int> fresh;
        fresh.reserve(size_t(to - from + 1));
        for (QTextBlock b = first;; b = b.next()) {
            fresh.push_back(CountWordRuns(b.text(), true).longRuns);
            sum_ += fresh.back();
            if (b == last)
                break;
        }
        if (oldTo - from + 1 == int(fresh.size())) {
            std::copy(fresh.begin(), fresh.end(), begin);
        } else {
            blocks_.erase(begin, blocks_.begin() + oldTo + 1);
            blocks_.insert(blocks_.begin() + from, fresh.begin(), fresh.end());
        }
    }

    QTextDocument* document_;
    std::vector<int> blocks_;
    qint64 sum_ = 0;
};

WordTally* TallyOf(const QTextEdit* edit) {
    return edit ? dynamic_cast<WordTally*>(edit->document()->findChild<QObject*>(
                      WordTally::Name(), Qt::FindDirectChildrenOnly))
                : nullptr;
}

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
    if (!edit)
        return;
    edit->setPlainText(ToControlLineBreaks(text));
    // A whole new text is counted afresh rather than as one large change.
    if (WordTally* tally = TallyOf(edit))
        tally->Rebuild();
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

int EditorWordCount(const QTextEdit* edit) {
    if (const WordTally* tally = TallyOf(edit))
        return tally->Words();
    return CountWords(EditorText(edit));
}

void TrackWordCount(QTextEdit* edit) {
    if (edit && !TallyOf(edit))
        new WordTally(edit->document());
}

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
