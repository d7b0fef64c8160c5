// Readable failure messages for Qt's text types in GoogleTest assertions.
#pragma once

#include <QByteArray>
#include <QString>
#include <ostream>

inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

// Printable ASCII as it is, everything else (CR, LF, bytes above 0x7F) as \xNN.
inline void PrintTo(const QByteArray& bytes, std::ostream* os) {
    static const char digits[] = "0123456789ABCDEF";
    *os << '"';
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        if (b >= 0x20 && b < 0x7F && b != '\\')
            *os << c;
        else
            *os << "\\x" << digits[b >> 4] << digits[b & 0xF];
    }
    *os << '"';
}
