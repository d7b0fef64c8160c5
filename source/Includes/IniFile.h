// IniFile: the one reader and writer of INI text files. The preferences, the themes, the
// language files and the card files of an imported older project all go through it.
//
// A document is an ordered list of lines (group headers, comments, keys). Group and key names
// are compared without regard to case, and a lookup never crosses into the next group. A file
// that starts with EF BB BF is UTF-8; any other file is Latin-1, byte for byte. Changes reach
// the disk only at Close, in one step (the file is either the old or the new one).
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

class IniFile {
public:
    IniFile() = default;
    // Closes the document, writing it back if it was changed.
    ~IniFile();
    IniFile(const IniFile&) = delete;
    IniFile& operator=(const IniFile&) = delete;

    // Reads and parses the whole file. False when it cannot be read; a file too large to be an
    // INI file reads as an empty document. The current group is the lines before the first
    // header.
    bool OpenForReading(const QString& path);
    // Starts an empty document for `path`, which Close writes (an empty document gives an
    // empty file). False when the file could not be written there.
    bool CreateForWriting(const QString& path);

    // Makes the first group of this name current; true when it exists. An empty name selects
    // the lines before the first header. A group that does not exist becomes pending: reads
    // in it give their defaults, and the first write appends its header at the end.
    bool SelectGroup(const QString& name);

    // The key's value with blanks (spaces, tabs) removed at both ends, or `fallback` when the
    // current group has no such key.
    QString ReadText(const QString& key, const QString& fallback = QString()) const;
    // `fallback` when the key is missing; otherwise the decimal number the value begins with
    // (an optional sign, then digits), 0 when it does not begin with one. Saturates at the ends
    // of the int range.
    int ReadInteger(const QString& key, int fallback) const;

    // Enumerates the keys of the current group: FirstKey (false for a pending group), then
    // NextKey until it returns false; KeyName and KeyValue give the key NextKey reached.
    bool FirstKey();
    bool NextKey();
    QString KeyName() const;
    QString KeyValue() const;

    // Replaces the value of the key in the current group, or appends the key as the group's
    // last line.
    void WriteText(const QString& key, const QString& value);
    void WriteInteger(const QString& key, int value);
    // Inserts a comment after the last line written or enumerated (after the group header
    // when there is none yet).
    void WriteComment(const QString& text);

    // Writes a changed document back (a document that was only read is left untouched) and
    // closes it. False, with the reason in `error`, when the write failed.
    bool Close(QString* error = nullptr);

    bool IsOpen() const { return open_; }
    // The document as Close would write it: each line followed by CR LF; UTF-8 with EF BB BF
    // when the file was read as UTF-8 or when a text does not fit Latin-1, Latin-1 otherwise.
    QByteArray DocumentBytes() const;

private:
    enum class Kind { Header, Comment, Key };
    struct Line {
        Kind kind;
        QString name;  // group name of a header, key name of a key
        QString value; // value of a key, text of a comment
    };

    void Parse(const QString& text);
    // The current group's lines: [first, end).
    int RegionBegin() const { return group_ + 1; }
    int RegionEnd() const;
    int FindKey(const QString& key) const;
    // Makes a pending group real by appending its header.
    void MaterialiseGroup();
    void Insert(int at, Line line);

    std::vector<Line> lines_;
    QString path_;
    bool open_ = false;
    bool changed_ = false;
    bool utf8_ = false;
    int group_ = -1; // header line of the current group; -1: the lines before the first header
    bool pending_ = false;
    QString pendingName_;
    int current_ = -1; // last line written or enumerated; the group's header when none
};

// The names of the plain files in `folder` whose names end in `extension` (matched without
// regard to case), sorted by name without regard to case. Empty when the folder cannot be
// listed.
QStringList FileNamesEndingIn(const QString& folder, const QString& extension);

// The names of the *.ini files in `folder` (the extension matched without regard to case,
// folders skipped), sorted by name without regard to case, each with every ".ini" removed.
// Empty when the folder cannot be listed.
QStringList IniFileBaseNames(const QString& folder);

// A path read from a file: backslashes are path separators.
QString PathFromFile(const QString& path);
