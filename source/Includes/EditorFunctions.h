// Operations on an editor's text.
#pragma once

#include <QString>

// The word count of a text: runs of characters between spaces, tabs and line breaks count
// when they are two characters or longer; the last run of the text always counts.
int CountWords(const QString& text);

// A text control's raw text (QTextDocument::toRawText) in the store's form: paragraph and line
// separators and bare CR or LF become CR LF; every other character stays as typed.
QString TextWithCrLf(const QString& rawText);
// A stored text for a text control: CR LF becomes LF, which the control takes as a line break.
QString TextWithLf(const QString& stored);
