/*
 * Tests IniFile, which reads an INI document into lines, lets a caller select groups and read,
 * write or enumerate keys, and writes the changed lines back on Close. Each test writes raw bytes
 * into the working folder, opens them, works on a selected group, and then compares the bytes the
 * file holds after Close. The cases cover name matching, line ends, the UTF-8 byte order mark
 * versus Latin-1, integer parsing, which duplicate wins, where new keys and comments land,
 * untouched files, creation and failure. Two free helpers are also covered: IniFileBaseNames,
 * which lists theme files, and PathFromFile.
 */
#include "IniFile.h"
#include "support/FakePlatform.h"
#include "support/WorkingFolder.h"

#include <QDir>
#include <QFileInfo>
#include <climits>

namespace {

class IniFileTest : public QuillmarkTest {
protected:
    // Writes `bytes` as test.ini and opens it.
    void Open(const QByteArray& bytes) {
        folder.Write(QStringLiteral("test.ini"), bytes);
        // The relative name resolves inside the working folder, since Written reads the same name
        // back from it.
        ASSERT_TRUE(ini.OpenForReading(QStringLiteral("test.ini")));
    }
    QByteArray Written() { return folder.Read(QStringLiteral("test.ini")); }

    WorkingFolder folder{WorkingFolder::Empty};
    IniFile ini;
};

TEST_F(IniFileTest, GroupAndKeyNamesIgnoreCase) {
    // Without a byte order mark the bytes are Latin-1, so these group and key names hold letters
    // beyond A to Z.
    Open("[global]\r\nWIDTH = 800\r\n[\xC4rger]\r\n\xE4pfel = 3\r\n");
    EXPECT_TRUE(ini.SelectGroup(QStringLiteral("Global")));
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("width"), -1), 800);
    // ReadText returns the stored value without the spaces around the equals sign.
    EXPECT_EQ(ini.ReadText(QStringLiteral("Width")), QStringLiteral("800"));
    // Latin-1 letters beyond A to Z match in either case too.
    EXPECT_TRUE(ini.SelectGroup(QString::fromUtf8("ärger")));
    EXPECT_EQ(ini.ReadInteger(QString::fromUtf8("ÄPFEL"), -1), 3);
}

// The three files use LF, CR and CRLF line ends, and the first lacks a final line end. After a
// write, Close rewrites every line with CRLF and " = ", and drops the blank line, while the
// comment line is kept.
TEST_F(IniFileTest, CrLfAndCrLfLineEndsReadTheSame) {
    for (const char* file :
         {"[A]\nx=1\n\n; c\ny = two\n[B]\nx=3", "[A]\rx=1\r\r; c\ry = two\r[B]\rx=3\r",
          "[A]\r\nx=1\r\n\r\n; c\r\ny = two\r\n[B]\r\nx=3\r\n"}) {
        Open(file);
        ini.SelectGroup(QStringLiteral("A"));
        EXPECT_EQ(ini.ReadInteger(QStringLiteral("x"), -1), 1) << file;
        EXPECT_EQ(ini.ReadText(QStringLiteral("y")), QStringLiteral("two")) << file;
        ini.SelectGroup(QStringLiteral("B"));
        EXPECT_EQ(ini.ReadInteger(QStringLiteral("x"), -1), 3) << file;
        // The same lines, so written back the same way.
        ini.WriteInteger(QStringLiteral("x"), 4);
        ASSERT_TRUE(ini.Close());
        EXPECT_EQ(Written(), QByteArray("[A]\r\nx = 1\r\n; c\r\ny = two\r\n[B]\r\nx = 4\r\n"))
            << file;
    }
}

TEST_F(IniFileTest, ByteOrderMarkMakesTheFileUtf8) {
    Open("\xEF\xBB\xBF[Global]\r\nLanguage = Fran\xC3\xA4"
         "ais \xE2\x82\xAC\r\n");
    ini.SelectGroup(QStringLiteral("Global"));
    const QString value = ini.ReadText(QStringLiteral("Language"));
    // "Fran", the a-umlaut, "ais", a space and the euro sign make ten characters, so index 4 and
    // index 9 are the two non-ASCII ones.
    ASSERT_EQ(value.size(), 10);
    EXPECT_EQ(value[4], QChar(0xE4)) << "C3 A4 is the one letter a-umlaut";
    // A character outside Latin-1 is kept, not turned into "?".
    EXPECT_EQ(value[9], QChar(0x20AC));

    Open("[Global]\r\nLanguage = Fran\xC3\xA4"
         "ais\r\n");
    ini.SelectGroup(QStringLiteral("Global"));
    EXPECT_EQ(ini.ReadText(QStringLiteral("Language")), QString::fromUtf8("FranÃ¤ais"))
        << "without the mark the file is Latin-1, byte for byte";

    // Only two bytes of the three-byte mark: the file opens but holds no Global group.
    Open("\xEF\xBB");
    EXPECT_FALSE(ini.SelectGroup(QStringLiteral("Global")));
}

// The cases show ReadInteger's rules. It takes an optional sign and leading digits and stops at
// the first other character, so "800px" gives 800. Without digits it gives 0, and it clamps
// overflow to INT_MAX or INT_MIN. It returns the default 42 only for an absent key. ReadText trims
// spaces and tabs around key and value and keeps everything after the first '='. A line without
// '=' is a key with an empty value.
TEST_F(IniFileTest, ReadingAValue) {
    Open("[W]\r\n"
         "px = 800px\r\n"
         "letters = abc\r\n"
         "negative =\t-12 \r\n"
         "plus = +7\r\n"
         "huge = 99999999999\r\n"
         "tiny = -99999999999\r\n"
         "empty =\r\n"
         "   Language   =   Deutsch  \t \r\n"
         "novalue\r\n"
         "equals = a = b\r\n");
    ini.SelectGroup(QStringLiteral("W"));
    struct Case {
        const char* key;
        int integer;
        const char* text;
    } cases[] = {
        {"px", 800, "800px"},
        {"letters", 0, "abc"},
        {"negative", -12, "-12"},
        {"plus", 7, "+7"},
        {"huge", INT_MAX, "99999999999"},
        {"tiny", INT_MIN, "-99999999999"},
        {"empty", 0, ""},
        {"Language", 0, "Deutsch"},
        {"novalue", 0, ""},
        {"equals", 0, "a = b"},
        {"absent", 42, "default"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ini.ReadInteger(QLatin1String(c.key), 42), c.integer) << c.key;
        EXPECT_EQ(ini.ReadText(QLatin1String(c.key), QStringLiteral("default")),
                  QLatin1String(c.text))
            << c.key;
    }
}

// Keys before the first header belong to the group with the empty name, and comment lines are
// never keys. Text after "]" is ignored. Spaces inside the brackets belong to the name. An
// unclosed header still names a group.
TEST_F(IniFileTest, HeadersCommentsAndKeysBeforeTheFirstHeader) {
    Open("early = 1\r\n"
         "; a comment = no key\r\n"
         "[Global] trailing text\r\n"
         "a = 2\r\n"
         "[ spaced ]\r\n"
         "b = 3\r\n"
         "[unclosed\r\n"
         "c = 4\r\n");
    EXPECT_TRUE(ini.SelectGroup(QString()));
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("early"), 0), 1);
    EXPECT_EQ(ini.ReadText(QStringLiteral("; a comment")), QString());
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("a"), 0), 0) << "not across the header";
    EXPECT_TRUE(ini.SelectGroup(QStringLiteral("Global")));
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("early"), 0), 0);
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("a"), 0), 2);
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("b"), 0), 0) << "not into the next group";
    EXPECT_FALSE(ini.SelectGroup(QStringLiteral("spaced")));
    EXPECT_TRUE(ini.SelectGroup(QStringLiteral(" spaced ")));
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("b"), 0), 3);
    EXPECT_TRUE(ini.SelectGroup(QStringLiteral("unclosed")));
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("c"), 0), 4);
}

// Within a group the first "k" wins. The later "[g]" matches "G" regardless of case and is
// ignored, so its "j" is never found.
TEST_F(IniFileTest, OnlyTheFirstGroupAndTheFirstKeyOfANameCount) {
    Open("[G]\r\nk = first\r\nk = second\r\n[g]\r\nk = other group\r\nj = 1\r\n");
    ini.SelectGroup(QStringLiteral("G"));
    EXPECT_EQ(ini.ReadText(QStringLiteral("k")), QStringLiteral("first"));
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("j"), -1), -1);
}

// FirstKey places the cursor before the group's first key, and each NextKey moves to the next key,
// skipping comments and blank lines. Values come back trimmed, and NextKey returns false after the
// last key of the group.
TEST_F(IniFileTest, EnumerationSkipsCommentsAndStopsAtTheNextHeader) {
    Open("[L]\r\n; note\r\none =  1 \r\n\r\n   \r\n;\r\ntwo=2\r\n[M]\r\nthree = 3\r\n");
    EXPECT_FALSE(ini.FirstKey() && ini.NextKey()) << "no keys before the first header";
    ini.SelectGroup(QStringLiteral("l"));
    ASSERT_TRUE(ini.FirstKey());
    QStringList seen;
    while (ini.NextKey())
        seen << ini.KeyName() + QLatin1Char('=') + ini.KeyValue();
    EXPECT_EQ(seen, (QStringList{QStringLiteral("one=1"), QStringLiteral("two=2")}));
    EXPECT_FALSE(ini.NextKey());
    EXPECT_FALSE(ini.SelectGroup(QStringLiteral("missing")));
    // Selecting a missing group leaves it pending, so it is created only if something is written
    // to it, and it has no keys to enumerate.
    EXPECT_FALSE(ini.FirstKey()) << "a pending group has no keys";
}

// Reading, and selecting a pending group that is never written, change nothing. Close leaves the
// bytes, including their LF line ends, and the file's modification time as they were.
TEST_F(IniFileTest, DocumentThatWasOnlyReadIsLeftUntouched) {
    const QByteArray original = "[A]\nx=1\n\n;c\n";
    Open(original);
    const QDateTime modified = QFileInfo(folder.Path(QStringLiteral("test.ini"))).lastModified();
    ini.SelectGroup(QStringLiteral("A"));
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("x"), 0), 1);
    ini.SelectGroup(QStringLiteral("pending"));
    EXPECT_TRUE(ini.Close());
    EXPECT_EQ(Written(), original);
    EXPECT_EQ(QFileInfo(folder.Path(QStringLiteral("test.ini"))).lastModified(), modified);
}

// A rewritten key keeps its position and its stored spelling "Key". A new key goes after the
// group's last line, here after the comment. A new group is added at the end of the document. A
// key for the empty-named group goes before the first header, after the top comment. An empty
// value is written as "y = ".
TEST_F(IniFileTest, WritesReplaceInPlaceAndAppendAtTheEndOfTheGroup) {
    Open(";  top\n[A]\nKey = old value   \n; inside\n[B]\nb = 1\n");
    ini.SelectGroup(QStringLiteral("a"));
    ini.WriteText(QStringLiteral("KEY"), QStringLiteral("new"));
    ini.WriteInteger(QStringLiteral("added"), -5);
    ini.SelectGroup(QStringLiteral("Fresh"));
    // Reading from a pending group yields the default.
    EXPECT_EQ(ini.ReadText(QStringLiteral("x"), QStringLiteral("d")), QStringLiteral("d"));
    ini.WriteText(QStringLiteral("x"), QStringLiteral("1"));
    ini.WriteText(QStringLiteral("y"), QString());
    ini.SelectGroup(QString());
    ini.WriteText(QStringLiteral("first"), QStringLiteral("0"));
    ASSERT_TRUE(ini.Close());
    EXPECT_EQ(Written(), QByteArray(";  top\r\n"
                                    "first = 0\r\n"
                                    "[A]\r\n"
                                    "Key = new\r\n"
                                    "; inside\r\n"
                                    "added = -5\r\n"
                                    "[B]\r\n"
                                    "b = 1\r\n"
                                    "[Fresh]\r\n"
                                    "x = 1\r\n"
                                    "y = \r\n"));
}

// Each comment is written as "; " plus its text, after the last line written or enumerated. Right
// after SelectGroup that is the header, and after one NextKey it is key "a". An empty text gives
// "; ", and a leading space in the text is kept. A comment in a pending group creates that group
// at the end.
TEST_F(IniFileTest, CommentsGoAfterTheLastLineWrittenOrEnumerated) {
    Open("[A]\r\na = 1\r\nb = 2\r\n[B]\r\n");
    ini.SelectGroup(QStringLiteral("A"));
    ini.WriteComment(QStringLiteral("after the header"));
    ini.FirstKey();
    ini.NextKey();
    ini.WriteComment(QStringLiteral("after a"));
    ini.WriteComment(QString());
    ini.WriteText(QStringLiteral("b"), QStringLiteral("3"));
    ini.WriteComment(QStringLiteral(" after b"));
    ini.SelectGroup(QStringLiteral("C"));
    ini.WriteComment(QStringLiteral("opens C"));
    ini.WriteText(QStringLiteral("c"), QStringLiteral("1"));
    ASSERT_TRUE(ini.Close());
    EXPECT_EQ(Written(), QByteArray("[A]\r\n"
                                    "; after the header\r\n"
                                    "a = 1\r\n"
                                    "; after a\r\n"
                                    "; \r\n"
                                    "b = 3\r\n"
                                    ";  after b\r\n"
                                    "[B]\r\n"
                                    "[C]\r\n"
                                    "; opens C\r\n"
                                    "c = 1\r\n"));
}

// A created document is saved as Latin-1 while every text fits. One character outside Latin-1
// makes the whole file UTF-8 with a byte order mark, and reading it back restores the text
// exactly.
TEST_F(IniFileTest, NewDocumentIsLatin1UnlessATextDoesNotFit) {
    ASSERT_TRUE(ini.CreateForWriting(QStringLiteral("test.ini")));
    ini.SelectGroup(QStringLiteral("Recents"));
    ini.WriteText(QStringLiteral("RecentFile0"), QString::fromUtf8("/home/jörg/Fußnoten.nxl"));
    ASSERT_TRUE(ini.Close());
    EXPECT_EQ(Written(),
              QByteArray("[Recents]\r\nRecentFile0 = /home/j\xF6rg/Fu\xDFnoten.nxl\r\n"));

    ASSERT_TRUE(ini.CreateForWriting(QStringLiteral("test.ini")));
    ini.SelectGroup(QStringLiteral("Recents"));
    ini.WriteText(QStringLiteral("RecentFile0"), QString::fromUtf8("/home/jörg/„Roman“.nxl"));
    ASSERT_TRUE(ini.Close());
    EXPECT_EQ(Written(), QByteArray("\xEF\xBB\xBF[Recents]\r\nRecentFile0 = /home/j\xC3\xB6rg/"
                                    "\xE2\x80\x9ERoman\xE2\x80\x9C.nxl\r\n"));

    ASSERT_TRUE(ini.OpenForReading(QStringLiteral("test.ini")));
    ini.SelectGroup(QStringLiteral("recents"));
    EXPECT_EQ(ini.ReadText(QStringLiteral("RecentFile0")),
              QString::fromUtf8("/home/jörg/„Roman“.nxl"));
}

// A document read with a byte order mark is saved as UTF-8 again, even when the new text would fit
// Latin-1.
TEST_F(IniFileTest, ChangedUtf8DocumentStaysUtf8) {
    Open("\xEF\xBB\xBF[A]\r\nx = 1\r\n");
    ini.SelectGroup(QStringLiteral("A"));
    ini.WriteText(QStringLiteral("x"), QString::fromUtf8("ä"));
    ASSERT_TRUE(ini.Close());
    EXPECT_EQ(Written(), QByteArray("\xEF\xBB\xBF[A]\r\nx = \xC3\xA4\r\n"));
}

// CreateForWriting leaves the existing file alone until Close and starts from an empty document,
// so the old group is not visible. Close then replaces the file in place, leaving no other file in
// the folder.
TEST_F(IniFileTest, CreatingEmptiesTheFileOnlyAtClose) {
    folder.Write(QStringLiteral("test.ini"), "[Old]\r\nkept = until close\r\n");
    ASSERT_TRUE(ini.CreateForWriting(QStringLiteral("test.ini")));
    EXPECT_EQ(Written(), QByteArray("[Old]\r\nkept = until close\r\n"));
    EXPECT_FALSE(ini.SelectGroup(QStringLiteral("Old")));
    ASSERT_TRUE(ini.Close());
    EXPECT_TRUE(folder.Exists(QStringLiteral("test.ini")));
    EXPECT_EQ(Written(), QByteArray()) << "an empty document leaves an empty file";
    EXPECT_EQ(QDir(folder.Path()).entryList(QDir::Files), QStringList{QStringLiteral("test.ini")})
        << "no temporary file is left behind";
}

// Opening another document first saves the changed one. The key was written with no group
// selected, so it appears with no header.
TEST_F(IniFileTest, OpeningAnotherDocumentWritesTheChangedOne) {
    ASSERT_TRUE(ini.CreateForWriting(QStringLiteral("first.ini")));
    ini.WriteText(QStringLiteral("k"), QStringLiteral("v"));
    folder.Write(QStringLiteral("second.ini"), "[S]\r\n");
    ASSERT_TRUE(ini.OpenForReading(QStringLiteral("second.ini")));
    EXPECT_EQ(folder.Read(QStringLiteral("first.ini")), QByteArray("k = v\r\n"));
    EXPECT_TRUE(ini.SelectGroup(QStringLiteral("S")));
}

// A missing file, a folder and a path with missing folders all fail to open or create. Afterwards
// IsOpen is false, reads give their defaults, writes do nothing and Close still returns true.
TEST_F(IniFileTest, FilesThatCannotBeOpenedOrCreated) {
    EXPECT_FALSE(ini.OpenForReading(QStringLiteral("missing.ini")));
    EXPECT_FALSE(ini.IsOpen());
    EXPECT_EQ(ini.ReadText(QStringLiteral("k"), QStringLiteral("d")), QStringLiteral("d"));
    QDir(folder.Path()).mkdir(QStringLiteral("folder.ini"));
    EXPECT_FALSE(ini.OpenForReading(QStringLiteral("folder.ini")));
    EXPECT_FALSE(ini.CreateForWriting(QStringLiteral("folder.ini")));
    EXPECT_FALSE(ini.CreateForWriting(QStringLiteral("no/such/folder/x.ini")));
    ini.WriteText(QStringLiteral("k"), QStringLiteral("v")); // nothing open: nothing happens
    EXPECT_TRUE(ini.Close());
}

// Only files ending in .ini in either case are listed, and folders are not. Every trailing ".ini"
// is removed, so "double.ini.ini" gives "double", while "beta.INI" is listed with its extension.
// The expected order ignores letter case and puts "Äpfel" after "zeta".
TEST_F(IniFileTest, ListsIniFilesSortedWithoutTheirExtension) {
    for (const char* name : {"zeta.ini", "Alpha.ini", "beta.INI", "double.ini.ini", "notes.txt",
                             "a.ini.bak", "Äpfel.ini"})
        folder.Write(QStringLiteral("list/") + QString::fromUtf8(name), "x");
    QDir(folder.Path(QStringLiteral("list"))).mkdir(QStringLiteral("Folder.ini"));
    EXPECT_EQ(
        IniFileBaseNames(QStringLiteral("list")),
        (QStringList{QStringLiteral("Alpha"), QStringLiteral("beta.INI"), QStringLiteral("double"),
                     QStringLiteral("zeta"), QString::fromUtf8("Äpfel")}));
    // A folder that does not exist gives an empty list rather than a failure.
    EXPECT_TRUE(IniFileBaseNames(QStringLiteral("no such folder")).isEmpty());
}

// Every backslash becomes a forward slash, so paths stored in files work as paths on this
// platform.
TEST_F(IniFileTest, BackslashesInPathsFromFilesAreSeparators) {
    EXPECT_EQ(PathFromFile(QStringLiteral("Themes\\Book\\icon.png")),
              QStringLiteral("Themes/Book/icon.png"));
}

} // namespace
