/*
 * Tests the .nxl project file: the exact bytes of SaveProjectFile, the reading rules of
 * LoadProjectFile and how OpenProjectFile handles files it refuses. Saved output is compared byte
 * for byte with a documented example and a fixture. Round trips save, call ResetProject and load
 * again, so anything the reader loses or alters shows up as a difference. The reading rules
 * covered include ParseXmlInteger's number syntax, defaults for missing fields, kept line breaks,
 * text decoding and encodings named in the declaration. Refused or broken files must leave the
 * project empty, show one message and not become the current file.
 */
#include "Func_Notels.h"
#include "QuillmarkCommands.h"
#include "QuillmarkLoad.h"
#include "QuillmarkMain.h"
#include "QuillmarkProject.h"
#include "QuillmarkSave.h"
#include "support/ChildProcess.h"
#include "support/FakePlatform.h"
#include "support/TestFiles.h"
#include "support/WorkingFolder.h"

#include <QDataStream>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <sys/stat.h>

namespace {

class ProjectFileTest : public QuillmarkTest {
protected:
    void SetUp() override {
        QuillmarkTest::SetUp();
        ASSERT_TRUE(dir_.isValid());
        // Every test starts with the theme named Book, the name the example file expects; folder_
        // holds the shipped themes that opening a project needs.
        Project().theme.name = QStringLiteral("Book");
    }
    QString Path(const QString& name) const { return dir_.filePath(name); }

    // Saves the open project, empties it and loads the file again.
    void SaveAndReload(const QString& path) {
        // ResetProject between save and load means that whatever the test sees afterwards came
        // from the file, not from memory.
        ASSERT_TRUE(SaveProjectFile(path));
        ResetProject();
        ASSERT_TRUE(LoadProjectFile(path));
    }

    WorkingFolder folder_; // the shipped themes, for opening a project
    QTemporaryDir dir_;
};

// The lines are joined with CR LF as the writer writes them, and the empty string gives the blank
// line after the declaration.
const QByteArray kExample = CrLfLines({
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>",
    "",
    "<quillmark>",
    "  <project>",
    "    <theme value=\"Book\"/>",
    "    <workspace size=\"0\" bold=\"0\" targetwordcount=\"0\"/>",
    "    <compilation use_description=\"1\" use_content=\"0\">",
    "      <notel id=\"3\"/>",
    "    </compilation>",
    "    <notels>",
    "      <notel id=\"3\">",
    "        <title>",
    "          <![CDATA[Kapitel 1]]>",
    "        </title>",
    "        <desc>",
    "          <![CDATA[]]>",
    "        </desc>",
    "        <content>",
    "          <![CDATA[...]]>",
    "        </content>",
    "        <state value=\"0\"/>",
    "        <type value=\"2\"/>",
    "        <connect_id value=\"-1\"/>",
    "        <pos x=\"120\" y=\"48\"/>",
    "      </notel>",
    "    </notels>",
    "  </project>",
    "</quillmark>",
});

TEST_F(ProjectFileTest, WritesTheDocumentedExampleByteForByte) {
    Project().useDescription = 1;
    // The entry's second value, 3, is the id of the notel added below, giving the <notel id="3"/>
    // line inside <compilation>.
    Project().compilationEntries.push_back({0, 3});
    // AddNotel takes x, y, title, description, type, state, content, id and connect id. The
    // compilation notel added next is not written, so the file holds only notel 3.
    AddNotel(120, 48, QStringLiteral("Kapitel 1"), QString(), 2, 0, QStringLiteral("..."), 3, -1);
    AddNotel(20, 20, QStringLiteral("Compilation"), QString(), COMPILATION_NOTEL_TYPE, 0,
             QStringLiteral("compiled"), -1, -1);
    ASSERT_TRUE(SaveProjectFile(Path(QStringLiteral("example.nxl"))));
    EXPECT_EQ(ReadAll(Path(QStringLiteral("example.nxl"))), kExample);
}

// A project that uses every field the file holds, with texts that need every kind of care:
// markup characters, line breaks, umlauts, characters beyond Latin-1 and beyond the 16-bit
// range, "]]>" in a text, and characters no XML document can hold.
void FillEveryFieldProject() {
    ProjectState& project = Project();
    project.theme.name = QStringLiteral("Thema \"<&>\" 'ä'\r\nZeile\tTab\rCR €");
    project.workspaceSize = 2;
    project.boldBaseType = 1;
    project.targetWordCount = 80000;
    project.useDescription = 1;
    project.useContent = 1;
    // Ids at the int limits, negative ids and ids that name no notel test the number writer;
    // 2147483647 is the largest int.
    project.compilationEntries = {{0, 7}, {1, 2147483647}, {2, 404}, {3, -5}};
    AddNotel(120, 48, QStringLiteral("Kapitel 1: Müller & <Söhne> \"AG\" 'x'"),
             QStringLiteral("Zeile 1\r\nZeile 2\rnur CR\nnur LF\tTab"), 2, 3,
             QStringLiteral("„Anführung“ – 5 € ]]> und ]]]]> und ]]]>< Ende]]"), 7, -1);
    // -2147483647 - 1 spells the smallest int without an overflowing literal.
    AddNotel(-40, -2147483647 - 1, QString(), QString(), 0, 0, QString(), -1, 7);
    AddNotel(20, 20, QStringLiteral("Compilation"), QString(), COMPILATION_NOTEL_TYPE, 0,
             QStringLiteral("compiled"), -1, -1);
    // This description mixes control characters, U+FFFE, U+FFFF, lone surrogates and a final NUL,
    // none of which XML allows, with a valid emoji pair. The fixture records how each one is
    // written.
    AddNotel(2147483647, 9, QStringLiteral("😀 ß ÿ ĀŁ 中文 \u00A0"),
             QStringLiteral("a") + QChar(0x01) + QChar(0x0B) + QChar(0xFFFE) + QChar(0xFFFF) +
                 QChar(0xD800) + QStringLiteral("b") + QChar(0xDC00) + QChar(0xDBFF) +
                 QChar(0xDFFF) + QStringLiteral("c") + QChar(0x00),
             99, -3, QStringLiteral("\r\n\r\n  Leer davor\r\n]]>"), 2147483647, 404);
    // Texts made only of brackets test how ]]> is split at the very start and end of a CDATA
    // section.
    AddNotel(1, 2, QStringLiteral(">]]"), QStringLiteral("]"), 16, 16, QStringLiteral("]]"), 8,
             2147483647);
}

TEST_F(ProjectFileTest, EveryFieldIsWrittenExactlyAsTheFixtureHolds) {
    FillEveryFieldProject();
    const QString path = Path(QStringLiteral("every.nxl"));
    ASSERT_TRUE(SaveProjectFile(path));
    // An empty read means the fixture is missing, which the ASSERT catches before an empty output
    // could compare equal.
    const QByteArray expected = ReadAll(QStringLiteral(TEST_DATA_DIR "/project/every-field.nxl"));
    ASSERT_FALSE(expected.isEmpty());
    EXPECT_EQ(ReadAll(path), expected);
    // ProjectDocumentText builds the same bytes in memory, so file writing and document building
    // must agree.
    EXPECT_EQ(ProjectDocumentText(), expected);
}

// A file of many megabytes is written piece by piece; the pieces join to the same bytes as the
// document text, and a notel text far larger than a piece is cut nowhere.
TEST_F(ProjectFileTest, ALargeProjectIsWrittenAsItsDocumentText) {
    const QString line = QStringLiteral("Über den Bergen ]]> 😀 „Nacht“\r\n");
    // Titles carry markup characters. Descriptions hold 0 to 6 lines and contents 40 to 89 lines,
    // and the connect ids count up from -1.
    for (int i = 0; i < 3000; ++i)
        AddNotel(i, i * 3, QStringLiteral("Szene %1 <&>").arg(i), line.repeated(i % 7), i % 17,
                 i % 4, line.repeated(40 + i % 50), -1, i - 1);
    // 300000 repeated lines make a single text of several megabytes, much larger than one written
    // piece.
    AddNotel(5, 5, QStringLiteral("groß"), QString(), 1, 0, line.repeated(300000), -1, -1);
    for (int i = 0; i < 3000; i += 3)
        Project().compilationEntries.push_back({i / 3, i});
    const QString path = Path(QStringLiteral("large.nxl"));
    ASSERT_TRUE(SaveProjectFile(path));
    const QByteArray written = ReadAll(path);
    // 20 << 20 is 20 MiB.
    EXPECT_GT(written.size(), 20 << 20);
    // EXPECT_TRUE on == keeps gtest from printing megabytes of text when the check fails.
    EXPECT_TRUE(written == ProjectDocumentText());
    const std::vector<Notel> before = Project().notels;
    ResetProject();
    ASSERT_TRUE(LoadProjectFile(path));
    ASSERT_EQ(Project().notels.size(), before.size());
    for (size_t i = 0; i < before.size(); ++i)
        ASSERT_TRUE(Project().notels[i].content == before[i].content) << i;
}

TEST_F(ProjectFileTest, AnEmptyProjectWritesEmptyElementTags) {
    ASSERT_TRUE(SaveProjectFile(Path(QStringLiteral("empty.nxl"))));
    const QByteArray text = ReadAll(Path(QStringLiteral("empty.nxl")));
    // With no compilation entries and no notels, both elements close themselves and keep the
    // example's indentation.
    EXPECT_TRUE(
        text.contains("\r\n    <compilation use_description=\"0\" use_content=\"0\"/>\r\n"));
    EXPECT_TRUE(text.contains("\r\n    <notels/>\r\n  </project>\r\n</quillmark>\r\n"));
}

TEST_F(ProjectFileTest, TheExtensionRuleIgnoresCaseOnlyWhenAsked) {
    struct Case {
        const char* path;
        bool ignoreCase;
        const char* expected;
    } cases[] = {
        {"/a/Book", true, "/a/Book.nxl"},
        {"/a/Book.txt", true, "/a/Book.txt.nxl"},
        {"/a/Book.NXL", true, "/a/Book.NXL"},
        {"/a/Book.NXL", false, "/a/Book.NXL.nxl"},
        {"/a/Book.nxl", false, "/a/Book.nxl"},
        {"/a.b/Book", true, "/a.b/Book.nxl"},
        {"C:\\a.b\\Book", true, "C:\\a.b\\Book.nxl"},
        {"/a/.nxl", true, "/a/.nxl"},
    };
    // Only a final .nxl counts as the extension: with ignoreCase, .NXL is kept; without it, .nxl
    // is added. A dot in a folder name, after / or \, is not taken as an extension, and "/a/.nxl"
    // already ends in it.
    for (const Case& c : cases)
        EXPECT_EQ(WithProjectExtension(QString::fromUtf8(c.path), c.ignoreCase),
                  QString::fromUtf8(c.expected))
            << c.path;
    // SaveProjectFile applies the rule itself, so Book.txt is written as Book.txt.nxl.
    ASSERT_TRUE(SaveProjectFile(Path(QStringLiteral("Book.txt"))));
    EXPECT_TRUE(QFileInfo::exists(Path(QStringLiteral("Book.txt.nxl"))));
}

TEST_F(ProjectFileTest, SaveLoadSaveIsByteIdentical) {
    Project().theme.name = QStringLiteral("Mein \"Buch\" <&> 'x'");
    Project().useContent = 1;
    Project().compilationEntries.push_back({0, 2});
    Project().compilationEntries.push_back({1, 77}); // names no notel: kept as it is
    AddNotel(10, 20, QStringLiteral("Müller & <Söhne> \"AG\""),
             QStringLiteral("Zeile 1\r\nZeile 2"), 1, 2,
             QStringLiteral("„Anführung“ – 5 € ]]> und ]]]]>"), -1, -1);
    AddNotel(-40, 2000000000, QStringLiteral("]]>"), QString(), 16, 16,
             QStringLiteral("\r\n\r\nLeer davor"), -1, 0);
    const QString first = Path(QStringLiteral("a.nxl"));
    const QString second = Path(QStringLiteral("b.nxl"));
    // The second save must equal the first, so loading kept every field; the fields are then
    // checked one by one.
    SaveAndReload(first);
    ASSERT_TRUE(SaveProjectFile(second));
    EXPECT_EQ(ReadAll(first), ReadAll(second));

    ASSERT_EQ(Project().notels.size(), 2u);
    const Notel& a = Project().notels[0];
    EXPECT_EQ(a.title, QStringLiteral("Müller & <Söhne> \"AG\""));
    EXPECT_EQ(a.desc, QStringLiteral("Zeile 1\r\nZeile 2"));
    EXPECT_EQ(a.content, QStringLiteral("„Anführung“ – 5 € ]]> und ]]]]>"));
    const Notel& b = Project().notels[1];
    EXPECT_EQ(b.title, QStringLiteral("]]>"));
    EXPECT_EQ(b.content, QStringLiteral("\r\n\r\nLeer davor"));
    EXPECT_EQ(b.x, -40);
    EXPECT_EQ(b.y, 2000000000);
    EXPECT_EQ(b.connect_id, 0);
    EXPECT_EQ(Project().theme.name, QStringLiteral("Mein \"Buch\" <&> 'x'"));
    EXPECT_EQ(Project().useContent, 1);
    ASSERT_EQ(Project().compilationEntries.size(), 2u);
    EXPECT_EQ(Project().compilationEntries[1].notelId, 77);
}

TEST_F(ProjectFileTest, Latin1TextIsWrittenAsTwoByteUtf8AndEscapedInAttributes) {
    Project().theme.name = QStringLiteral("a\"b");
    AddNotel(0, 0, QStringLiteral("Müller <&\">"), QString(), 0, 0, QString(), -1, -1);
    ASSERT_TRUE(SaveProjectFile(Path(QStringLiteral("m.nxl"))));
    const QByteArray text = ReadAll(Path(QStringLiteral("m.nxl")));
    // Markup characters inside CDATA are written unescaped, while the quote in an attribute
    // becomes &quot;.
    EXPECT_TRUE(text.contains("<![CDATA[M\xC3\xBCller <&\">]]>"));
    EXPECT_TRUE(text.contains("<theme value=\"a&quot;b\"/>"));
}

TEST_F(ProjectFileTest, CharactersXmlCannotHoldAreReplacedSoTheFileStillLoads) {
    // A pasted form feed or a stray control character must not make the whole project
    // unreadable: it becomes U+FFFD, and everything else is kept.
    const QString bad = QStringLiteral("a") + QChar(0x01) + QChar(0x0C) + QChar(0xFFFE) +
                        QChar(0xD800) + QStringLiteral("b") + QChar(0xDC00) +
                        QStringLiteral("\t\r\n ok 😀");
    // Each code unit XML cannot hold becomes one U+FFFD: 0x01, 0x0C, 0xFFFE and the lone 0xD800
    // and 0xDC00 give five. Tab, CR, LF and the emoji's valid pair stay.
    const QString replaced = QStringLiteral("a\uFFFD\uFFFD\uFFFD\uFFFDb\uFFFD\t\r\n ok 😀");
    Project().theme.name = bad;
    AddNotel(0, 0, bad, bad, 0, 0, bad + QChar(0x00), -1, -1);
    const QString path = Path(QStringLiteral("control.nxl"));
    SaveAndReload(path);
    EXPECT_TRUE(platform().messages.empty());
    ASSERT_EQ(Project().notels.size(), 1u);
    EXPECT_EQ(Project().notels[0].title, replaced);
    EXPECT_EQ(Project().notels[0].desc, replaced);
    // The NUL appended to the content adds a sixth replacement at its end.
    EXPECT_EQ(Project().notels[0].content, replaced + QStringLiteral("\uFFFD"));
    EXPECT_EQ(Project().theme.name, replaced);
}

TEST_F(ProjectFileTest, LineBreaksAndTabsInAttributesSurviveTheRoundTrip) {
    Project().theme.name = QStringLiteral("Zeile 1\r\nZeile 2\tTab\rCR");
    const QString path = Path(QStringLiteral("attr.nxl"));
    SaveAndReload(path);
    // An XML parser turns raw CR, LF and tab in an attribute into spaces, so the writer uses
    // character references to bring them back unchanged.
    EXPECT_TRUE(ReadAll(path).contains("<theme value=\"Zeile 1&#10;Zeile 2&#9;Tab&#13;CR\"/>"));
    EXPECT_EQ(Project().theme.name, QStringLiteral("Zeile 1\r\nZeile 2\tTab\rCR"));
}

TEST_F(ProjectFileTest, LoadReadsFieldsWithTheirDefaults) {
    const QString path = Path(QStringLiteral("d.nxl"));
    ASSERT_TRUE(WriteAll(
        path,
        CrLfLines({
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>",
            "<quillmark><project>",
            "<theme value=\"Kino\"/>",
            "<unknown><notels><notel id=\"50\"/></notels></unknown>",
            "<notels>",
            "  <notel><title><![CDATA[ohne id]]></title></notel>",
            "  <notel id=\" -$1F\"><title>nur Text</title><type value=\"%101\"/>",
            "    <state value=\"+7abc\"/><pos x=\"  12\" y=\"x\"/><connect_id "
            "value=\"4294967297\"/>",
            "    <title><![CDATA[zweiter Titel]]></title><desc><b/><![CDATA[nach Element]]></desc>",
            "    <content>vorher<![CDATA[erster]]><![CDATA[ zweiter]]> "
            "<![CDATA[getrennt]]></content>",
            "  </notel>",
            "</notels>",
            "<compilation use_description=\"5\"><notel id=\"9\"/><other/><notel "
            "id=\"9\"/></compilation>",
            "</project></quillmark>",
        })));
    ASSERT_TRUE(LoadProjectFile(path));
    EXPECT_EQ(Project().theme.name, QStringLiteral("Kino"));
    ASSERT_EQ(Project().notels.size(), 2u);
    const Notel& first = Project().notels[0];
    // A notel without an id reads as id 0, connect id -1 and position 0, 0. The notel inside
    // <unknown> is not read, so only two notels come back.
    EXPECT_EQ(first.id, 0);
    EXPECT_EQ(first.title, QStringLiteral("ohne id"));
    EXPECT_EQ(first.connect_id, -1);
    EXPECT_EQ(first.x, 0);
    EXPECT_EQ(first.y, 0);
    const Notel& second = Project().notels[1];
    // " -$1F" skips the blank, takes the sign and reads hex 1F, giving -31.
    EXPECT_EQ(second.id, -31);
    // A repeated title element replaces the earlier one.
    EXPECT_EQ(second.title, QStringLiteral("zweiter Titel"));
    EXPECT_EQ(second.desc, QString()) << "an element as first child gives no text";
    // Only the two adjoining CDATA sections are kept. The plain text before them and the section
    // after the plain-text gap are dropped.
    EXPECT_EQ(second.content, QStringLiteral("erster zweiter"));
    // "%101" is binary 5, "+7abc" reads 7, "  12" reads 12 and y="x" reads 0.
    EXPECT_EQ(second.type, 5);
    EXPECT_EQ(second.state, 7);
    EXPECT_EQ(second.x, 12);
    EXPECT_EQ(second.y, 0);
    // 4294967297 is 2^32 + 1, so keeping the low 32 bits leaves 1.
    EXPECT_EQ(second.connect_id, 1) << "wraps to 32 bits";
    // use_description="5" reads as 1, and the missing use_content as 0.
    EXPECT_EQ(Project().useDescription, 1);
    EXPECT_EQ(Project().useContent, 0);
    ASSERT_EQ(Project().compilationEntries.size(), 2u) << "duplicates are kept";
    // After ids 0 and -31 are loaded, the next id is 1.
    EXPECT_EQ(Project().nextNotelId, 1);
}

TEST_F(ProjectFileTest, IntegerRule) {
    struct Case {
        const char* text;
        int value;
    } cases[] = {
        {"", 0},
        {"42", 42},
        {"-1", -1},
        {" \t+17x", 17},
        {"$ff", 255},
        {"-$10", -16},
        {"%1011", 11},
        {"%102", 2},
        {"abc", 0},
        {"- 5", 0},
        {"2147483647", 2147483647},
        {"2147483648", -2147483647 - 1},
        {"-2147483648", -2147483647 - 1},
        {"99999999999", 1215752191},
        {"$FFFFFFFF", -1},
    };
    // Leading blanks and one sign are allowed, $ starts hex and % binary, and reading stops at the
    // first character that is not a digit of the base. The value wraps to 32 bits: "%102" reads
    // binary 10 as 2, and 99999999999 minus 23 times 2^32 is 1215752191.
    for (const Case& c : cases)
        EXPECT_EQ(ParseXmlInteger(QString::fromUtf8(c.text)), c.value) << c.text;
}

TEST_F(ProjectFileTest, TextKeepsTheLineBreaksOfTheFile) {
    struct Case {
        const char* name;
        const char* breakBytes;
        const char* expected;
    } cases[] = {{"crlf", "\r\n", "a\r\nb"}, {"lf", "\n", "a\nb"}, {"cr", "\r", "a\rb"}};
    for (const Case& c : cases) {
        ResetProject();
        const QByteArray br(c.breakBytes);
        const QString path = Path(QString::fromUtf8(c.name));
        // Only the break bytes change between cases, and the expected text keeps them as written
        // instead of the LF that XML parsers otherwise report.
        ASSERT_TRUE(WriteAll(path, "<?xml version=\"1.0\"?>" + br +
                                       "<quillmark><project><notels><notel id=\"1\"><desc>"
                                       "<![CDATA[a" +
                                       br +
                                       "b]]></desc></notel></notels>"
                                       "</project></quillmark>"));
        ASSERT_TRUE(LoadProjectFile(path));
        ASSERT_EQ(Project().notels.size(), 1u) << c.name;
        EXPECT_EQ(Project().notels[0].desc, QString::fromUtf8(c.expected)) << c.name;
    }
}

// The reader decodes texts itself: every length of UTF-8 sequence, at every offset of an ASCII
// run, a byte order mark at the start and inside, with each line break of the file.
TEST_F(ProjectFileTest, TextsDecodeAsQtDecodesThemButKeepALeadingFeff) {
    const char* texts[] = {
        "",
        "a",
        "abcdefgh",
        "abcdefghi\nj",
        "\n",
        "\n\n",
        "Über Jörg",
        "1234567Ä1234567ß12345678é",
        "€ 3 Bytes",
        "\xEF\xBB\xBF"
        "am Anfang",
        "in\xEF\xBB\xBF"
        "mitten",
        "漢字とかな",
        "𝄞 Noten 😀\n🎉",
        "ÄÖÜ\nßẞ\n\n€𝄞x",
        "tab\tcontrol\x7F end",
        "abcdefghijklmnopqrstuvwxyz0123456789 Ä ÖÖÖÖÖÖÖÖÖÖÖÖÖÖÖÖ "
        "abcdefghijklmnop€qrstuvwxyzABCDEFGHIJKL",
    };
    const char* breaks[] = {"\r\n", "\n", "\r"};
    for (const char* br : breaks) {
        for (const char* text : texts) {
            ResetProject();
            QByteArray cdata(text);
            // Each LF in the sample becomes the case's line break, so every text is tried with CR
            // LF, LF and CR.
            cdata.replace('\n', br);
            const QString path = Path(QStringLiteral("texts.nxl"));
            ASSERT_TRUE(WriteAll(path, "<?xml version=\"1.0\"?>" + QByteArray(br) +
                                           "<quillmark><project><notels><notel id=\"1\"><content>"
                                           "<![CDATA[" +
                                           cdata + "]]></content><title><![CDATA[" + cdata +
                                           "]]></title></notel></notels></project>"
                                           "</quillmark>"));
            ASSERT_TRUE(LoadProjectFile(path));
            ASSERT_EQ(Project().notels.size(), 1u) << text;
            QString expected = QString::fromUtf8(text);
            // Qt drops a leading U+FEFF as a byte order mark; in a project's text it is the
            // text's own character and stays.
            if (QByteArrayView(text).startsWith("\xEF\xBB\xBF"))
                expected.prepend(QChar(0xFEFF));
            // The expected text gets the same break bytes that went into the file.
            expected.replace(QLatin1Char('\n'), QString::fromUtf8(br));
            EXPECT_EQ(Project().notels[0].content, expected) << text;
            EXPECT_EQ(Project().notels[0].title, expected) << text;
        }
    }
}

// A file read whole has its texts decoded on a second thread, in batches: every text of
// thousands of notels comes back in its own notel and field, whatever batch it fell into.
TEST_F(ProjectFileTest, TheTextsOfThousandsOfNotelsComeBackInTheirPlaces) {
    const QString pieces[] = {
        QString(),
        QStringLiteral("Szene"),
        QStringLiteral("Über Jörg\r\nund 𝄞 😀"),
        QStringLiteral("]]> geteilt ]]]]> zweimal"),
        QStringLiteral("\r\n\r\nLeer davor\r\n"),
        QStringLiteral("漢字とかな – „Anführung“"),
    };
    for (int i = 0; i < 2500; ++i) {
        // The title piece cycles with i, while the description piece changes only every 7 notels.
        // Neighbouring notels therefore mix different pieces, and a text put into the wrong notel
        // or field shows up.
        const QString& a = pieces[size_t(i) % std::size(pieces)];
        const QString& b = pieces[size_t(i / 7) % std::size(pieces)];
        // Content repeats 1 to 5 times, so sizes differ from notel to notel.
        AddNotel(i % 900, i % 700, a + QString::number(i), b, i % 8, i % 4,
                 QString(a + b + QString::number(i * 31)).repeated(1 + i % 5), -1, -1);
    }
    // One long text, reported by expat in many parts.
    AddNotel(5, 5, QStringLiteral("lang"), QString(), 0, 0,
             QStringLiteral("Zeile mit Ä\r\n").repeated(50000), -1, -1);
    const std::vector<Notel> written = Project().notels;
    SaveAndReload(Path(QStringLiteral("many.nxl")));
    EXPECT_TRUE(platform().messages.empty());
    ASSERT_EQ(Project().notels.size(), written.size());
    for (size_t i = 0; i < written.size(); ++i) {
        const Notel& n = Project().notels[i];
        EXPECT_EQ(n.title, written[i].title) << i;
        EXPECT_EQ(n.desc, written[i].desc) << i;
        // == keeps gtest from printing long contents on a failure.
        EXPECT_TRUE(n.content == written[i].content) << i;
        EXPECT_EQ(n.x, written[i].x) << i;
    }
}

// A text expat converts from another encoding is not in the file's bytes as it is read; it is
// decoded as it comes, beside texts that are.
TEST_F(ProjectFileTest, TextsOfAFileInAnotherEncodingAreReadFromTheDeclaration) {
    const QString path = Path(QStringLiteral("latin1-texts.nxl"));
    // The title and the second content section hold raw bytes in the declared single-byte
    // encoding, beside plain ASCII sections and a description with CR LF.
    ASSERT_TRUE(WriteAll(path, "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n"
                               "<quillmark><project><notels><notel id=\"1\"><title><![CDATA["
                               "B\xFC"
                               "cher]]></title><content><![CDATA[plain]]><![CDATA[ und "
                               "\xE4\r\nzwei]]></content><desc><![CDATA[a\r\nb]]></desc></notel>"
                               "</notels></project></quillmark>"));
    ASSERT_TRUE(LoadProjectFile(path));
    ASSERT_EQ(Project().notels.size(), 1u);
    EXPECT_EQ(Project().notels[0].title, QStringLiteral("Bücher"));
    EXPECT_EQ(Project().notels[0].content, QStringLiteral("plain und ä\r\nzwei"));
    EXPECT_EQ(Project().notels[0].desc, QStringLiteral("a\r\nb"));
}

// Attributes are read as bytes: digits and letters outside ASCII end the number as they do in
// a string.
TEST_F(ProjectFileTest, AttributeNumbersFollowTheIntegerRule) {
    const char* values[] = {"42", " -7", "$1f", "%101", "12٣4", "$Ａ", "$aé", "é5", "+$FFFFFFFF"};
    for (const char* value : values) {
        ResetProject();
        const QString path = Path(QStringLiteral("numbers.nxl"));
        ASSERT_TRUE(WriteAll(path, QByteArray("<quillmark><project><notels><notel id=\"1\"><type "
                                              "value=\"") +
                                       value + "\"/><pos x=\"" + value +
                                       "\" y=\"1\"/></notel></notels>"
                                       "</project></quillmark>"));
        ASSERT_TRUE(LoadProjectFile(path));
        ASSERT_EQ(Project().notels.size(), 1u) << value;
        // The expected value comes from ParseXmlInteger on the UTF-8 text, so the attribute reader
        // working on bytes must stop where the string parser stops.
        const int expected = ParseXmlInteger(QString::fromUtf8(value));
        EXPECT_EQ(Project().notels[0].type, expected) << value;
        EXPECT_EQ(Project().notels[0].x, expected) << value;
    }
}

TEST_F(ProjectFileTest, OtherEncodingsAreReadFromTheDeclaration) {
    const QString path = Path(QStringLiteral("latin1.nxl"));
    ASSERT_TRUE(WriteAll(path,
                         "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<quillmark><project>"
                         "<theme value=\"B\xFC"
                         "cher\"/></project></quillmark>"));
    ASSERT_TRUE(LoadProjectFile(path));
    EXPECT_EQ(Project().theme.name, QStringLiteral("Bücher"));
}

TEST_F(ProjectFileTest, AMissingOrEmptyFileLoadsAnEmptyProjectSilently) {
    const QString missing = Path(QStringLiteral("missing.nxl"));
    const QString empty = Path(QStringLiteral("empty.nxl"));
    ASSERT_TRUE(WriteAll(empty, QByteArray("")));
    // A missing file and a zero-byte file both load successfully as an empty project.
    for (const QString& path : {missing, empty}) {
        EXPECT_TRUE(LoadProjectFile(path)) << path.toStdString();
        EXPECT_TRUE(Project().notels.empty());
    }
    EXPECT_TRUE(platform().messages.empty());
}

// Files that exist but hold no project: nothing is loaded, the user is told why, and the file
// does not become the one Save writes to.
TEST_F(ProjectFileTest, AFileThatIsNotAProjectIsRefusedAndNeverBecomesTheCurrentFile) {
    const QString notAProject = QStringLiteral("The file is not a Quillmark project.");
    const struct {
        const char* name;
        QByteArray data; // null: a folder
        QString reason;
    } cases[] = {
        {"other-root.nxl", "<project><notels><notel id=\"1\"/></notels></project>", notAProject},
        {"no-project.nxl", "<quillmark><notels><notel id=\"1\"/></notels></quillmark>",
         notAProject},
        {"settings.xml", "<?xml version=\"1.0\"?><settings><a>1</a></settings>", notAProject},
        {"folder.nxl", QByteArray(), QStringLiteral("It is a folder.")},
    };
    for (const auto& c : cases) {
        const QString path = Path(QString::fromUtf8(c.name));
        if (c.data.isNull())
            ASSERT_TRUE(QDir().mkpath(path));
        else
            ASSERT_TRUE(WriteAll(path, c.data));
        // The fake platform's records are cleared for each case, so the single message and the
        // requester counted belong to that case.
        platform().messages.clear();
        platform().requesterAnswers.clear();
        platform().requesters.clear();
        // A notel and a current file set before the open show that a refusal clears both instead
        // of keeping the old project.
        AddNotel(1, 2, QStringLiteral("alt"), QString(), 0, 0, QString(), -1, -1);
        App().currentFile = Path(QStringLiteral("before.nxl"));

        OpenProjectFile(path);
        EXPECT_TRUE(Project().notels.empty()) << c.name;
        EXPECT_TRUE(App().currentFile.isEmpty()) << c.name;
        ASSERT_EQ(platform().messages.size(), 1u) << c.name;
        EXPECT_EQ(platform().messages[0].title, QStringLiteral("Error"));
        EXPECT_EQ(platform().messages[0].text,
                  QStringLiteral("Could not load:") + path + QLatin1Char('\n') + c.reason);

        // Save asks for a name instead of writing over the file.
        CommandSave();
        EXPECT_EQ(platform().requesters.size(), 1u) << c.name;
        // A folder has no bytes to compare.
        if (!c.data.isNull()) {
            EXPECT_EQ(ReadAll(path), c.data) << c.name;
        }
    }
}

TEST_F(ProjectFileTest, AnUnreadableFileIsRefusedWithTheSystemsReason) {
    // The child must be able to enter the temporary folder after dropping privileges, so the
    // folder is opened to others.
    ASSERT_EQ(::chmod(QFile::encodeName(dir_.path()).constData(), 0755), 0);
    const QString path = Path(QStringLiteral("secret.nxl"));
    AddNotel(1, 2, QStringLiteral("eins"), QString(), 0, 0, QString(), -1, -1);
    ASSERT_TRUE(SaveProjectFile(path));
    const QByteArray before = ReadAll(path);
    // Mode 0 removes all permissions. Root ignores file modes, so the open runs in a child that
    // drops privileges.
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0), 0);
    ResetProject();

    ChildLimits unprivileged;
    unprivileged.dropPrivileges = true;
    // The child writes its findings into out with QDataStream, and the parent reads them back in
    // the same order.
    const ChildResult child = RunInChild(unprivileged, [&](QByteArray& out) {
        OpenProjectFile(path);
        QDataStream s(&out, QIODevice::WriteOnly);
        QStringList messages;
        for (const MessageRecord& m : platform().messages)
            messages << m.title + QLatin1Char('\n') + m.text;
        s << App().currentFile << qint64(Project().notels.size()) << messages;
        return 0;
    });
    ASSERT_TRUE(child.Ok()) << child.Describe();
    QString current;
    qint64 notels = -1;
    QStringList messages;
    QDataStream s(child.output);
    s >> current >> notels >> messages;
    EXPECT_TRUE(current.isEmpty());
    EXPECT_EQ(notels, 0);
    // (The working folder is closed to the unprivileged child, so its theme is missing too.)
    EXPECT_EQ(messages.value(0), QStringLiteral("Error\nCould not load:") + path +
                                     QStringLiteral("\nPermission denied"));
    // The permissions are restored so the parent can read the file and confirm the refused open
    // left it unchanged.
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0644), 0);
    EXPECT_EQ(ReadAll(path), before);
}

// Whatever the program writes loads again, however large: several notels and one very large
// text, 200 MB in all.
TEST_F(ProjectFileTest, AProjectOfTwoHundredMegabytesLoadsBackUnchanged) {
    if (QM_UNDER_SANITIZER)
        GTEST_SKIP() << "the sanitizers' shadow memory makes this take minutes and gigabytes";
    const QString line = QStringLiteral("Es war einmal ein Notel \u00E4\u00F6\u00FC.\r\n");
    // The line is 30 characters and 33 bytes in UTF-8, since each of the three umlauts takes two.
    // 180 MiB / 30 = 6291456 lines give about 198 MiB, and five notels of 4 MiB / 30 lines add
    // about 22 MiB, beyond the 200 MiB checked below.
    const QString huge = line.repeated(180 * 1024 * 1024 / 30);
    for (int i = 0; i < 5; ++i)
        AddNotel(i * 40, 10, QStringLiteral("Kapitel %1").arg(i), QStringLiteral("kurz"), i, 0,
                 line.repeated(4 * 1024 * 1024 / 30), -1, -1);
    AddNotel(300, 300, QStringLiteral("Alles"), QString(), 1, 0, huge, -1, -1);
    const std::vector<Notel> written = Project().notels;
    const QString path = Path(QStringLiteral("huge.nxl"));
    SaveAndReload(path);
    EXPECT_GE(QFileInfo(path).size(), qint64(200) << 20);
    EXPECT_TRUE(platform().messages.empty());
    ASSERT_EQ(Project().notels.size(), written.size());
    for (size_t i = 0; i < written.size(); ++i) {
        EXPECT_EQ(Project().notels[i].title, written[i].title);
        EXPECT_TRUE(Project().notels[i].content == written[i].content) << i;
    }
}

TEST_F(ProjectFileTest, ATruncatedFileShowsTheParseErrorAndLoadsNothing) {
    const QString path = Path(QStringLiteral("cut.nxl"));
    AddNotel(1, 2, QStringLiteral("eins"), QString(), 0, 0, QString(), -1, -1);
    Project().compilationEntries.push_back({0, 0});
    ASSERT_TRUE(SaveProjectFile(path));
    const QByteArray whole = ReadAll(path);
    ASSERT_TRUE(WriteAll(path, whole.left(whole.indexOf("<state"))));
    ResetProject();
    EXPECT_FALSE(LoadProjectFile(path));
    EXPECT_TRUE(Project().notels.empty());
    // A failed load leaves nothing half read, the compilation entries included.
    EXPECT_TRUE(Project().compilationEntries.empty());
    ASSERT_EQ(platform().messages.size(), 1u);
    EXPECT_EQ(platform().messages[0].title, QStringLiteral("Error in XML-File"));
    EXPECT_EQ(platform().messages[0].text,
              QStringLiteral("Error (line 21) =no element found\nFile=") + path);
}

TEST_F(ProjectFileTest, ABrokenFileIsNotTakenAsTheCurrentFile) {
    const QString path = Path(QStringLiteral("broken.nxl"));
    ASSERT_TRUE(
        WriteAll(path, "<quillmark><project><notels>&bogus;</notels></project></quillmark>"));
    OpenProjectFile(path);
    ASSERT_EQ(platform().messages.size(), 1u);
    EXPECT_EQ(platform().messages[0].text.left(13), QStringLiteral("Error (line 1"));
    EXPECT_TRUE(App().currentFile.isEmpty());
    // A refused open does not write the file back.
    EXPECT_EQ(ReadAll(path), "<quillmark><project><notels>&bogus;</notels></project></quillmark>");
}

TEST_F(ProjectFileTest, OpenMakesTheFileCurrent) {
    const QString path = Path(QStringLiteral("ok.nxl"));
    AddNotel(1, 2, QStringLiteral("eins"), QString(), 0, 0, QString(), 5, -1);
    ASSERT_TRUE(SaveProjectFile(path));
    // This notel exists only in memory, so it must be gone once the saved file is opened.
    AddNotel(1, 2, QStringLiteral("zwei"), QString(), 0, 0, QString(), -1, -1);
    OpenProjectFile(path);
    EXPECT_EQ(App().currentFile, path);
    ASSERT_EQ(Project().notels.size(), 1u);
    EXPECT_EQ(Project().notels[0].title, QStringLiteral("eins"));
    // Opening also draws the workspace picture.
    EXPECT_FALSE(Project().workspacePicture.isNull());
}

TEST_F(ProjectFileTest, AFailedSaveKeepsTheOldFileAndTheProgramRunning) {
    const QString folder = Path(QStringLiteral("locked"));
    ASSERT_TRUE(QDir().mkpath(folder));
    // A folder standing where the file should go cannot be replaced, even by root.
    const QString blocked = folder + QStringLiteral("/taken.nxl");
    ASSERT_TRUE(QDir().mkpath(blocked));
    AddNotel(1, 2, QStringLiteral("eins"), QString(), 0, 0, QString(), -1, -1);
    EXPECT_FALSE(SaveProjectFile(blocked));
    ASSERT_EQ(platform().messages.size(), 1u);
    EXPECT_EQ(platform().messages[0].title, QStringLiteral("Error"));
    EXPECT_TRUE(platform().messages[0].text.startsWith(QStringLiteral("Couldn not save as:") +
                                                       blocked + QLatin1Char('\n')));
    // A failed save shows its message and returns false without ending the program.
    EXPECT_EQ(platform().terminateCalls, 0);
    EXPECT_TRUE(QFileInfo(blocked).isDir());
    // Hidden is included so that dot-named leftovers would also count.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden).size(), 0)
        << "no temporary file left";
    // The project in memory is untouched by the failed save.
    EXPECT_EQ(Project().notels.size(), 1u);
}

} // namespace
