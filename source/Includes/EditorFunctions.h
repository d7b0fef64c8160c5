// Operations on an editor's text control: the word count, the text going in and out, the
// clipboard and undo requests, and finding and replacing.
#pragma once

#include "WordCount.h"

#include <QString>

class QTextEdit;

// The control's whole text with CR LF line breaks, whatever the control uses inside.
QString EditorText(const QTextEdit* edit);
// Replaces the control's whole text; CR LF, LF and a lone CR each become one line break.
void SetEditorText(QTextEdit* edit, const QString& text);
// The text as it would be inserted into the control: every line break a single LF.
QString ToControlLineBreaks(QString text);

void EditorUndo(QTextEdit* edit);
void EditorCut(QTextEdit* edit);
void EditorCopy(QTextEdit* edit);
void EditorPaste(QTextEdit* edit);
void EditorSelectAll(QTextEdit* edit);
// The word count of the control's text as CountWords(EditorText(edit)) gives it; with a tally
// kept by TrackWordCount it is read from the tally instead of counting the whole text.
int EditorWordCount(const QTextEdit* edit);
// Keeps a word tally beside the control's text: each change recounts only the paragraphs it
// touched, so a keystroke costs the length of its paragraph, not of the whole text.
void TrackWordCount(QTextEdit* edit);

// Positions are character offsets into the control's text, a line break counting one.
int SelectionStart(const QTextEdit* edit);

// Where the next find starts and ends; an end of -1 means the end of the text.
struct SearchPosition {
    int start = 0;
    int end = 0;
};

// Finds `text` ignoring letter case, from the search position's start on. A hit at p moves the
// position's start to p + 1 (so the next find also sees an overlapping occurrence) and, with
// `select`, selects the hit. Without a hit the position stays and the caret is at the start of
// the text. Returns p or -1.
int FindText(QTextEdit* edit, const QString& text, SearchPosition& position, bool select);
// Replaces the nearest occurrence of `text` (matching letter case) that starts at or before
// the selection's start. Returns its offset or -1.
int ReplaceOnce(QTextEdit* edit, const QString& text, const QString& replacement);
// Replaces every occurrence of `text`, ignoring letter case, and returns how many. The search
// goes on after each inserted replacement, so a replacement containing the text ends too.
int ReplaceAll(QTextEdit* edit, const QString& text, const QString& replacement);
