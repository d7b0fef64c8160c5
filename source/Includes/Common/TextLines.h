// Splitting text into lines the way every text file of the program may end them.
#pragma once

#include <QList>
#include <QStringView>

// The lines of `text`: each ends at CR, LF or CR LF, or at the end of the text. A break at the
// very end starts no further line, so "a\r\n" is one line and "" none.
QList<QStringView> SplitLines(QStringView text);
