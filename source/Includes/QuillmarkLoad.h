// Reading a project file (.nxl, XML) into the open project, with expat.
#pragma once

#include <QByteArray>
#include <QString>

class QIODevice;

// The integer value of an attribute text: leading blanks, an optional sign, then decimal
// digits, "$" and hexadecimal digits, or "%" and binary digits, up to the first other
// character; no digits give 0. The value wraps to 32 bits.
int ParseXmlInteger(QStringView text);

// Loads `path` into the open project, which the caller has reset. A missing or empty file
// loads nothing and returns true. A parse error shows the "Error in XML-File" box, loads
// nothing and returns false.
bool LoadProjectFile(const QString& path);

// The same for bytes already in memory; `path` is only named in the error box.
bool LoadProjectData(const QByteArray& data, const QString& path);
