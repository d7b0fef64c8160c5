/*
 * Holds an INI document as a vector of parsed lines. OpenForReading decodes and parses a file,
 * CreateForWriting starts an empty document, and Close serialises the lines through
 * WriteFileSafely only when something changed. SelectGroup sets group_, pending_ and pendingName_,
 * and every lookup stays between that group's header and the next header. current_ marks where
 * enumeration stands and where WriteComment inserts. A group that was asked for but is missing
 * stays pending until the first write appends its header. Also lists folders in a fixed order and
 * converts separators in paths read from files.
 */
#include "IniFile.h"

#include "Common/SafeFile.h"
#include "Common/TextLines.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>
#include <algorithm>
#include <limits>

namespace {

// No INI file of the program comes near this; a larger file is not read into memory and
// reads as an empty document.
constexpr qint64 kMaxIniFileBytes = 16 * 1024 * 1024;

// As a string literal this carries a terminating zero, so startsWith and the QByteArray
// constructor see exactly the three mark bytes.
constexpr char kByteOrderMark[] = "\xEF\xBB\xBF";

bool IsBlank(QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); }

// Strips only spaces and tabs, unlike QString::trimmed, which also removes line breaks and other
// white space.
QStringView TrimBlanks(QStringView text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && IsBlank(text[begin]))
        ++begin;
    while (end > begin && IsBlank(text[end - 1]))
        --end;
    return text.mid(begin, end - begin);
}

// "Colors" and "colors" name the same group or key.
bool SameName(QStringView a, QStringView b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

} // namespace

IniFile::~IniFile() { Close(); }

bool IniFile::OpenForReading(const QString& path) {
    // Any previous document is written back (when changed) and forgotten first.
    Close();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    path_ = path;
    open_ = true;
    // The document is open but has no lines, so reads give their fallbacks; a later write marks it
    // changed, and Close then writes only the new lines.
    if (file.size() > kMaxIniFileBytes)
        return true;
    QByteArray bytes = file.readAll();
    // A file holding only the mark takes this branch, parses to no lines and is still remembered
    // as UTF-8.
    if (bytes.size() > 2 && bytes.startsWith(kByteOrderMark)) {
        // Remembered so that DocumentBytes writes UTF-8 again even when every text then fits
        // Latin-1.
        utf8_ = true;
        // Only the one mark is dropped: a second one is a character of the first line, and
        // QString::fromUtf8 would drop it too.
        QStringDecoder decoder(QStringDecoder::Utf8, QStringConverter::Flag::ConvertInitialBom);
        Parse(decoder(QByteArrayView(bytes).sliced(3)));
    } else {
        // Latin-1 maps each byte to one character, so any file decodes and writes back the same
        // bytes.
        Parse(QString::fromLatin1(bytes));
    }
    return true;
}

bool IniFile::CreateForWriting(const QString& path) {
    Close();
    {
        // The file is written at Close; find out now whether that will be possible.
        QSaveFile probe(path);
        if (!probe.open(QIODevice::WriteOnly))
            return false;
        probe.cancelWriting();
    }
    path_ = path;
    open_ = true;
    // Marked changed so that Close writes the file even when nothing is added, giving an empty
    // file.
    changed_ = true;
    return true;
}

void IniFile::Parse(const QString& text) {
    // CR, LF and CR LF all end a line.
    ForEachLine(text, [this](QStringView line) {
        qsizetype i = 0;
        while (i < line.size() && IsBlank(line[i]))
            ++i;
        line = line.mid(i);
        // Blank lines are not kept, so a rewritten file has none.
        if (line.isEmpty())
            return;
        // One space after the semicolon is dropped, matching the "; " DocumentBytes writes, so a
        // comment reads and writes back unchanged; ";  note" keeps " note".
        if (line[0] == QLatin1Char(';')) {
            line = line.mid(1);
            if (line.startsWith(QLatin1Char(' ')))
                line = line.mid(1);
            lines_.push_back({Kind::Comment, QString(), line.toString()});
        } else if (line[0] == QLatin1Char('[')) {
            // A header without ']' takes the rest of the line as its name, and text after ']' is
            // ignored; the name is not trimmed, so "[ Main ]" names " Main ".
            line = line.mid(1);
            const qsizetype close = line.indexOf(QLatin1Char(']'));
            lines_.push_back({Kind::Header, (close < 0 ? line : line.left(close)).toString(), {}});
        } else {
            const qsizetype equals = line.indexOf(QLatin1Char('='));
            // A line without '=' still counts as a key, with an empty value, so lookups and
            // enumeration find it.
            if (equals < 0) {
                lines_.push_back({Kind::Key, TrimBlanks(line).toString(), QString()});
                return;
            }
            // Leading blanks of the value go now, trailing ones only when read: "a =  b " stores
            // name "a" and value "b ".
            QStringView value = line.mid(equals + 1);
            qsizetype v = 0;
            while (v < value.size() && IsBlank(value[v]))
                ++v;
            lines_.push_back(
                {Kind::Key, TrimBlanks(line.left(equals)).toString(), value.mid(v).toString()});
        }
    });
}

bool IniFile::SelectGroup(const QString& name) {
    pending_ = false;
    group_ = -1;
    current_ = -1;
    // The lines before the first header exist even in an empty document, so the result only says
    // whether a document is open.
    if (name.isEmpty())
        return open_;
    // The first matching header wins; a later group of the same name is never reached.
    for (size_t i = 0; i < lines_.size(); ++i) {
        if (lines_[i].kind == Kind::Header && SameName(lines_[i].name, name)) {
            group_ = current_ = static_cast<int>(i);
            return true;
        }
    }
    // The name is kept as given, so a header appended later uses this spelling.
    pending_ = true;
    pendingName_ = name;
    return false;
}

int IniFile::RegionEnd() const {
    for (size_t i = static_cast<size_t>(RegionBegin()); i < lines_.size(); ++i)
        if (lines_[i].kind == Kind::Header)
            return static_cast<int>(i);
    return static_cast<int>(lines_.size());
}

int IniFile::FindKey(const QString& key) const {
    if (pending_)
        return -1;
    const int end = RegionEnd();
    for (int i = RegionBegin(); i < end; ++i) {
        const Line& line = lines_[static_cast<size_t>(i)];
        if (line.kind == Kind::Key && SameName(line.name, key))
            return i;
    }
    return -1;
}

QString IniFile::ReadText(const QString& key, const QString& fallback) const {
    const int i = FindKey(key);
    if (i < 0)
        return fallback;
    return TrimBlanks(lines_[static_cast<size_t>(i)].value).toString();
}

int IniFile::ReadInteger(const QString& key, int fallback) const {
    const int i = FindKey(key);
    if (i < 0)
        return fallback;
    const QStringView value = TrimBlanks(lines_[static_cast<size_t>(i)].value);
    qsizetype at = 0;
    bool negative = false;
    if (at < value.size() && (value[at] == QLatin1Char('-') || value[at] == QLatin1Char('+')))
        negative = value[at++] == QLatin1Char('-');
    // One past INT_MAX caps the running total, so long digit runs cannot overflow qint64 and
    // "-2147483648" still reaches INT_MIN after negation, while "99999999999" clamps to INT_MAX.
    constexpr qint64 limit = qint64(std::numeric_limits<int>::max()) + 1;
    qint64 number = 0;
    // Digits stop at the first other character: "12abc" gives 12, while "abc", "-" and "+" give 0.
    for (; at < value.size() && value[at] >= QLatin1Char('0') && value[at] <= QLatin1Char('9');
         ++at)
        number = std::min(limit, number * 10 + (value[at].unicode() - u'0'));
    if (negative)
        number = -number;
    return static_cast<int>(std::clamp<qint64>(number, std::numeric_limits<int>::min(),
                                               std::numeric_limits<int>::max()));
}

bool IniFile::FirstKey() {
    if (!open_ || pending_)
        return false;
    // Stands on the header (or -1 before the first header) so that the first NextKey reaches the
    // first key.
    current_ = group_;
    return true;
}

bool IniFile::NextKey() {
    if (!open_ || pending_)
        return false;
    // Comments are skipped, and the next header ends the group.
    for (size_t i = static_cast<size_t>(current_ + 1); i < lines_.size(); ++i) {
        if (lines_[i].kind == Kind::Header)
            return false;
        if (lines_[i].kind == Kind::Key) {
            current_ = static_cast<int>(i);
            return true;
        }
    }
    return false;
}

QString IniFile::KeyName() const {
    // Before NextKey reaches a key, current_ is the header or -1, and both give an empty result.
    if (current_ < 0 || lines_[static_cast<size_t>(current_)].kind != Kind::Key)
        return QString();
    return lines_[static_cast<size_t>(current_)].name;
}

QString IniFile::KeyValue() const {
    if (current_ < 0 || lines_[static_cast<size_t>(current_)].kind != Kind::Key)
        return QString();
    return TrimBlanks(lines_[static_cast<size_t>(current_)].value).toString();
}

void IniFile::MaterialiseGroup() {
    if (!pending_)
        return;
    // The header goes after every line, so the new group is the document's last and its keys
    // follow it.
    lines_.push_back({Kind::Header, pendingName_, QString()});
    group_ = current_ = static_cast<int>(lines_.size()) - 1;
    pending_ = false;
}

void IniFile::Insert(int at, Line line) {
    lines_.insert(lines_.begin() + at, std::move(line));
    // The new line becomes current, so a WriteComment that follows goes after it.
    current_ = at;
    changed_ = true;
}

void IniFile::WriteText(const QString& key, const QString& value) {
    if (!open_)
        return;
    MaterialiseGroup();
    const int i = FindKey(key);
    if (i >= 0) {
        lines_[static_cast<size_t>(i)].value = value;
        // The written key becomes current, so a comment written next appears beneath it.
        current_ = i;
        changed_ = true;
    } else {
        // A new key goes just above the next group's header; for the lines before the first
        // header, that means above the first header.
        Insert(RegionEnd(), {Kind::Key, key, value});
    }
}

void IniFile::WriteInteger(const QString& key, int value) {
    WriteText(key, QString::number(value));
}

void IniFile::WriteComment(const QString& text) {
    if (!open_)
        return;
    MaterialiseGroup();
    // With current_ at -1 (the lines before the first header), the comment becomes the document's
    // first line.
    Insert(current_ + 1, {Kind::Comment, QString(), text});
}

QByteArray IniFile::DocumentBytes() const {
    QString text;
    for (const Line& line : lines_) {
        switch (line.kind) {
        case Kind::Header:
            text += QLatin1Char('[') + line.name + QLatin1Char(']');
            break;
        case Kind::Comment:
            text += QStringLiteral("; ") + line.value;
            break;
        case Kind::Key:
            text += line.name + QStringLiteral(" = ") + line.value;
            break;
        }
        // Every line, the last included, ends in CR LF.
        text += QStringLiteral("\r\n");
    }
    // Writers of every language use this program: a text that Latin-1 cannot hold makes the
    // whole file UTF-8, marked so that the next read knows.
    const bool fitsLatin1 =
        std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() <= 0xFF; });
    // A Latin-1 text that begins with the characters of the mark (a first key named so) would
    // read back as UTF-8 without them; as UTF-8 it reads back as it is.
    const bool beginsLikeTheMark = text.startsWith(QStringLiteral("\u00EF\u00BB\u00BF"));
    // An empty document gives no bytes, not even the mark, even when it was read as UTF-8.
    if (text.isEmpty())
        return QByteArray();
    if (utf8_ || !fitsLatin1 || beginsLikeTheMark)
        return QByteArray(kByteOrderMark) + text.toUtf8();
    // Lossless, because every character was checked to fit one byte.
    return text.toLatin1();
}

bool IniFile::Close(QString* error) {
    if (!open_)
        return true;
    bool written = true;
    if (changed_)
        written = WriteFileSafely(path_, DocumentBytes(), error);
    lines_.clear();
    path_.clear();
    open_ = changed_ = utf8_ = pending_ = false;
    pendingName_.clear();
    group_ = current_ = -1;
    return written;
}

QStringList FileNamesEndingIn(const QString& folder, const QString& extension) {
    const QDir dir(folder);
    QStringList files = dir.entryList(QDir::Files, QDir::NoSort);
    files.removeIf([&](const QString& name) {
        return !name.endsWith(extension, Qt::CaseInsensitive) ||
               !QFileInfo(dir.filePath(name)).isFile();
    });
    // Every run lists the same order, whatever order the file system keeps.
    std::sort(files.begin(), files.end(), [](const QString& a, const QString& b) {
        // Names equal apart from case are ordered by exact comparison, so "A.ini" comes before
        // "a.ini".
        const int order = QString::compare(a, b, Qt::CaseInsensitive);
        return order != 0 ? order < 0 : a < b;
    });
    return files;
}

QStringList IniFileBaseNames(const QString& folder) {
    QStringList files = FileNamesEndingIn(folder, QStringLiteral(".ini"));
    for (QString& name : files)
        name.remove(QStringLiteral(".ini"));
    return files;
}

QString PathFromFile(const QString& path) {
    QString local = path;
    // Qt accepts forward slashes as separators on every platform.
    local.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return local;
}
