// Project files made to crash, hang or exhaust the program. Each is loaded in a child process
// that may use 2 seconds of processor time and 256 MB of address space beyond what it holds
// at the start; past either limit the child is ended and the test fails. Each must end with
// its defined outcome: loaded, or refused with the "Error in XML-File" box.
#include "Func_Notels.h"
#include "QuillmarkLoad.h"
#include "QuillmarkMain.h"
#include "QuillmarkSave.h"
#include "support/ChildProcess.h"
#include "support/FakePlatform.h"
#include "support/TestFiles.h"

#include "Common/PictureDecoder.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtEndian>
#include <climits>
#include <expat.h>
#include <zlib.h>

namespace {

// 2^20 bytes, 1,048,576.
constexpr qint64 kMB = qint64(1) << 20;

// What the child saw, handed back to the test.
struct LoadReport {
    bool loaded = false;
    // Each entry is built in the child as title + '\n' + text, the form XmlError produces.
    QStringList messages; // title, a line feed, text
    qint64 notels = 0;
    qint64 compilationEntries = 0;
    QString theme;
    QStringList extra; // whatever the case's own probe found

    // Pack and Unpack must stream the fields in the same order and with the same types. Parent and
    // child run the same binary, so they agree on the QDataStream format.
    QByteArray Pack() const {
        QByteArray bytes;
        QDataStream s(&bytes, QIODevice::WriteOnly);
        s << loaded << messages << notels << compilationEntries << theme << extra;
        return bytes;
    }
    static LoadReport Unpack(const QByteArray& bytes) {
        LoadReport r;
        QDataStream s(bytes);
        s >> r.loaded >> r.messages >> r.notels >> r.compilationEntries >> r.theme >> r.extra;
        return r;
    }
};

// Writes a file from pieces, repeating the middle one: the large files are made without ever
// holding them whole.
void WriteRepeated(const QString& path, const QByteArray& head, const QByteArray& unit,
                   qint64 count, const QByteArray& tail) {
    // ASSERT here returns only from this helper. The test body checks HasFatalFailure after make
    // for that reason.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(head);
    QByteArray block;
    // Units per block of about 1 MB, at least one. For a 1024-byte unit that is 1024 units, so 100
    // * 1024 units go out as 100 full blocks. The last pass writes only the left-over units.
    // "&big;" has 5 bytes, giving 209,715 units per block, so its 20,000 units go out in a single
    // unit.repeated write.
    const qint64 perBlock = std::max<qint64>(1, kMB / std::max<qsizetype>(1, unit.size()));
    for (qint64 i = 0; i < perBlock; ++i)
        block.append(unit);
    for (qint64 left = count; left > 0; left -= perBlock)
        file.write(left >= perBlock ? block : unit.repeated(left));
    file.write(tail);
    ASSERT_TRUE(file.flush());
}

// Ten levels of entities, each ten times the one below: "&e9;" stands for 10^9 "ha".
QByteArray EntityLevels() {
    QByteArray dtd = "<!DOCTYPE quillmark [\n<!ENTITY e0 \"ha\">\n";
    for (int i = 1; i <= 9; ++i) {
        dtd += "<!ENTITY e" + QByteArray::number(i) + " \"";
        for (int k = 0; k < 10; ++k)
            dtd += "&e" + QByteArray::number(i - 1) + ";";
        dtd += "\">\n";
    }
    return dtd + "]>\n";
}

const QByteArray kOpen = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<quillmark><project>";
const QByteArray kClose = "</project></quillmark>\n";
// The loader's text for a single piece of markup over 32 MB.
const QString kMarkupTooLarge = QStringLiteral(
    "markup too large to load (a single tag, comment or declaration needs more than 32 MB)");

QString XmlError(const QString& why, int line, const QString& path) {
    return QStringLiteral("Error in XML-File\nError (line ") + QString::number(line) +
           QStringLiteral(") =") + why + QStringLiteral("\nFile=") + path;
}
// Expat's own text for the code, so the expectations follow the expat that is linked.
QString ExpatText(XML_Error code) {
    return QString::fromUtf8(XML_ErrorString(code));
}

// make runs in the test process, probe, when set, in the child after the load, and check in the
// test process on the unpacked report. probe is nullptr for cases that need nothing beyond the
// common fields.
struct HostileCase {
    const char* name;
    // Writes the file (in the test process, outside the limits).
    std::function<void(const QString& path)> make;
    // Runs in the child after the load, with its findings appended to `extra`.
    std::function<void(QStringList& extra)> probe;
    // Checks what the child reported.
    std::function<void(const LoadReport& report, const QString& path)> check;
};

// A single message, exactly the expected one. No notel or compilation entry loaded. The theme
// still "Book", the name the test body sets before the child starts.
void ExpectRefused(const LoadReport& r, const QString& expectedMessage) {
    EXPECT_FALSE(r.loaded);
    EXPECT_EQ(r.messages, QStringList{expectedMessage});
    EXPECT_EQ(r.notels, 0) << "nothing of a refused file is loaded";
    EXPECT_EQ(r.compilationEntries, 0);
    EXPECT_EQ(r.theme, QStringLiteral("Book"));
}

// On failure the messages are shown joined by '|'.
void ExpectLoadedQuietly(const LoadReport& r) {
    EXPECT_TRUE(r.loaded);
    EXPECT_TRUE(r.messages.isEmpty()) << r.messages.join(QLatin1Char('|')).toStdString();
}

// Notels at the edges of 32 bits, with types outside the theme's 17 slots and states outside
// its list of states.
const QByteArray kEdgeNotels =
    "<notels>\n"
    "<notel id=\"2147483647\"><type value=\"2147483647\"/><state value=\"2147483647\"/>"
    "<connect_id value=\"2147483647\"/><pos x=\"2147483647\" y=\"2147483647\"/></notel>\n"
    "<notel id=\"-2147483648\"><type value=\"-2147483648\"/><state value=\"-2147483648\"/>"
    "<connect_id value=\"-2147483648\"/><pos x=\"-2147483648\" y=\"-2147483648\"/></notel>\n"
    "<notel id=\"4294967296\"><type value=\"17\"/><state value=\"2\"/>"
    "<connect_id value=\"2147483647\"/><pos x=\"99999999999\" y=\"-2147483649\"/></notel>\n"
    "<notel id=\"7\"><type value=\"-1\"/><state value=\"-1\"/><connect_id value=\"-2\"/>"
    "<pos x=\"2147483600\" y=\"-5\"/></notel>\n"
    "</notels>"
    "<compilation use_description=\"2147483647\" use_content=\"-2147483648\">"
    "<notel id=\"2147483647\"/><notel id=\"-2147483648\"/><notel id=\"-1\"/></compilation>";

// A project of 100,000 notels, written by the program itself.
void MakeHugeProject(const QString& path) {
    // Builds the project with AddNotel in a grid of 997 per row, 40 units apart. Types cycle
    // through 17 values and states through 5. The last argument is -1 for notel 0 and i - 1 for
    // each later notel. The state is reset both before building and after saving, so the load
    // under test sees only the file.
    ResetGlobalState();
    Project().theme.name = QStringLiteral("Book");
    Project().notels.reserve(100000);
    for (int i = 0; i < 100000; ++i)
        AddNotel(i % 997 * 40, i / 997 * 40, QStringLiteral("Notel ") + QString::number(i),
                 QStringLiteral("Beschreibung"), i % 17, i % 5, QStringLiteral("Inhalt\r\nZeile"),
                 -1, i == 0 ? -1 : i - 1);
    // 1000 compilation entries {i, i * 100}.
    for (int i = 0; i < 1000; ++i)
        Project().compilationEntries.push_back({i, i * 100});
    ASSERT_TRUE(SaveProjectFile(path));
    ResetGlobalState();
}

std::vector<HostileCase> Cases() {
    return {
        {"EntityBombInText",
         [](const QString& path) {
             ASSERT_TRUE(WriteAll(path, "<?xml version=\"1.0\"?>\n" + EntityLevels() +
                                            "<quillmark><project><notels><notel id=\"1\"><title>"
                                            "&e9;</title></notel></notels></project></quillmark>"));
         },
         nullptr,
         [](const LoadReport& r, const QString& path) {
             // Expansion is stopped by expat's amplification limit on the line where "&e9;" is
             // used.
             ExpectRefused(r, XmlError(ExpatText(XML_ERROR_AMPLIFICATION_LIMIT_BREACH), 14, path));
         }},
        {"EntityBombInAttribute",
         [](const QString& path) {
             ASSERT_TRUE(WriteAll(path, "<?xml version=\"1.0\"?>\n" + EntityLevels() +
                                            "<quillmark><project><theme value=\"&e9;\"/>"
                                            "</project></quillmark>"));
         },
         nullptr,
         [](const LoadReport& r, const QString& path) {
             // The same limit holds when the entity is used in an attribute value.
             ExpectRefused(r, XmlError(ExpatText(XML_ERROR_AMPLIFICATION_LIMIT_BREACH), 14, path));
         }},
        {"QuadraticEntityBlowUp",
         [](const QString& path) {
             const QByteArray dtd =
                 "<!DOCTYPE quillmark [<!ENTITY big \"" + QByteArray(64 * 1024, 'x') + "\">]>\n";
             WriteRepeated(path, "<?xml version=\"1.0\"?>\n" + dtd + "<quillmark><project>",
                           "&big;", 20000, kClose);
         },
         nullptr,
         [](const LoadReport& r, const QString& path) {
             ExpectRefused(r, XmlError(ExpatText(XML_ERROR_AMPLIFICATION_LIMIT_BREACH), 3, path));
         }},
        {"NestedHundredThousandLevels",
         [](const QString& path) {
             QByteArray data = kOpen + "\n";
             data += QByteArray("<a>").repeated(100000) + QByteArray("</a>").repeated(100000);
             ASSERT_TRUE(WriteAll(path, data + kClose));
         },
         nullptr,
         [](const LoadReport& r, const QString& path) {
             ExpectRefused(r, XmlError(QStringLiteral("elements nested too deeply (more than "
                                                      "1024 levels)"),
                                       3, path));
         }},
        {"HundredMegabyteAttribute",
         [](const QString& path) {
             WriteRepeated(path, kOpen + "<theme value=\"", QByteArray(1024, 'x'), 100 * 1024,
                           "\"/>" + kClose);
         },
         nullptr,
         [](const LoadReport& r, const QString& path) {
             ExpectRefused(r, XmlError(kMarkupTooLarge, 2, path));
         }},
        {"HundredMegabyteComment",
         [](const QString& path) {
             // The same for one comment of 100 MiB.
             WriteRepeated(path, kOpen + "<!--", QByteArray(1024, 'c'), 100 * 1024, "-->" + kClose);
         },
         nullptr,
         [](const LoadReport& r, const QString& path) {
             ExpectRefused(r, XmlError(kMarkupTooLarge, 2, path));
         }},
        {"FortyFiveMegabyteNotelText",
         // One text far beyond a fixed allowance loads: the allowance grows with the file.
         [](const QString& path) {
             // The unit is 15 bytes but 14 characters, because the two-byte "ä" is one QChar. 64
             // units of it, written 46,080 times, give one CDATA text of 41,287,680 characters.
             // That is the number the check expects as the content size.
             WriteRepeated(path, kOpen + "<notels><notel id=\"1\"><content><![CDATA[",
                           QByteArray("Lorem ipsum \xC3\xA4 ").repeated(64), 45 * 1024,
                           "]]></content></notel></notels>" + kClose);
         },
         [](QStringList& extra) {
             // Reports -1 when no notel was loaded, so a refused load cannot match the expected
             // size.
             extra << QString::number(
                 Project().notels.empty() ? -1 : Project().notels[0].content.size());
         },
         [](const LoadReport& r, const QString&) {
             ExpectLoadedQuietly(r);
             EXPECT_EQ(r.notels, 1);
             EXPECT_EQ(r.extra, QStringList{QString::number(qint64(14) * 64 * 45 * 1024)});
         }},
        {"HundredMegabytesOfTextThatIsNotRead",
         // Character data outside a text field passes through in pieces and is dropped: the
         // file loads, in bounded memory.
         [](const QString& path) {
             // 13-byte lines, 80 to a unit of 1040 bytes. 104,857,600 / 1040 gives 100,824 units,
             // about 100 MiB, all outside any text field. The theme element after them must still
             // be read.
             WriteRepeated(path, kOpen, QByteArray("skipped text\n").repeated(80),
                           100 * kMB / (13 * 80), "<theme value=\"Kino\"/>" + kClose);
         },
         nullptr,
         [](const LoadReport& r, const QString&) {
             ExpectLoadedQuietly(r);
             EXPECT_EQ(r.theme, QStringLiteral("Kino"));
         }},
        {"MillionsOfEmptyNotels",
         [](const QString& path) {
             // 2,097,152 empty notels of 8 bytes each, 16 MiB in all.
             WriteRepeated(path, kOpen + "<notels>", "<notel/>", 16 * kMB / 8,
                           "</notels>" + kClose);
         },
         nullptr,
         [](const LoadReport& r, const QString& path) {
             // The allowance is 128 MB and six times the file's size.
             const qint64 allowed = (128 * kMB + 6 * QFileInfo(path).size()) / kMB;
             // For a file of 16 MiB plus a few hundred bytes, (128 + 6 * 16) MiB plus under 1 MB
             // gives 224 after the division, so the message names 224 MB.
             ExpectRefused(r, XmlError(QStringLiteral("project too large to load (more than %1 "
                                                      "MB of text and notels)")
                                           .arg(allowed),
                                       2, path));
         }},
        {"InvalidUtf8InAnAttribute",
         [](const QString& path) {
             ASSERT_TRUE(WriteAll(path, kOpen + "\n<theme value=\"B\xC3\x28k\"/>" + kClose));
         },
         nullptr,
         [](const LoadReport& r, const QString& path) {
             ExpectRefused(r, XmlError(ExpatText(XML_ERROR_INVALID_TOKEN), 3, path));
         }},
        {"InvalidUtf8InAText",
         [](const QString& path) {
             ASSERT_TRUE(WriteAll(path, kOpen +
                                            "<notels><notel id=\"1\"><title>\n\n<![CDATA[a"
                                            "\xFF\xFE]]></title></notel></notels>" +
                                            kClose));
         },
         nullptr,
         [](const LoadReport& r, const QString& path) {
             ExpectRefused(r, XmlError(ExpatText(XML_ERROR_INVALID_TOKEN), 4, path));
         }},
        {"ValuesAtTheEdgesOf32Bits",
         [](const QString& path) { ASSERT_TRUE(WriteAll(path, kOpen + kEdgeNotels + kClose)); },
         [](QStringList& extra) {
             // Everything that reads a notel's type, position or connection today.
             for (const Notel& n : Project().notels) {
                 // Records each notel's fields as read, plus what ThemeTypeSlot and NotelBoxSize
                 // make of them. The expectations show that numbers beyond 32 bits keep their low
                 // 32 bits. 4294967296 becomes 0, 99999999999 becomes 1215752191 (99999999999 - 23
                 // * 2^32), and -2147483649 becomes 2147483647.
                 extra << QStringLiteral("id=%1 type=%2 state=%3 connect=%4 x=%5 y=%6 slot=%7 "
                                         "size=%8")
                              .arg(n.id)
                              .arg(n.type)
                              .arg(n.state)
                              .arg(n.connect_id)
                              .arg(n.x)
                              .arg(n.y)
                              .arg(ThemeTypeSlot(n.type) ? 1 : 0)
                              .arg(NotelBoxSize(n));
             }
             // The expectations show NotelAt finding the notels placed at INT_MAX and INT_MIN and
             // at (2147483600, -5), and -1 at (0, 0).
             extra << QStringLiteral("at max=%1 at min=%2 at 2147483600,-5=%3 at 0,0=%4")
                          .arg(NotelAt(INT_MAX, INT_MAX))
                          .arg(NotelAt(INT_MIN, INT_MIN))
                          .arg(NotelAt(2147483600, -5))
                          .arg(NotelAt(0, 0));
             // Iterates over a copy of the notels, so no change to the project's vector during the
             // loop can disturb the iteration.
             for (const Notel& n : std::vector<Notel>(Project().notels)) {
                 QList<int> chain;
                 ConnectionChain(n.id, chain);
                 extra << QStringLiteral("chain %1: %2").arg(n.id).arg(chain.size());
             }
             // Draws every notel. Nothing is recorded: the child has to finish within its limits.
             DrawAllNotels();
             // Both extreme compilation flags are expected to come back as 1.
             extra << QStringLiteral("compilation %1 %2")
                          .arg(Project().useDescription)
                          .arg(Project().useContent);
             // Saving, reloading and saving again must give the same text ("stable 1").
             const QByteArray first = ProjectDocumentText();
             ResetProject();
             LoadProjectData(first, QStringLiteral("again"));
             extra << QStringLiteral("stable %1").arg(ProjectDocumentText() == first ? 1 : 0);
         },
         [](const LoadReport& r, const QString&) {
             ExpectLoadedQuietly(r);
             EXPECT_EQ(r.notels, 4);
             EXPECT_EQ(r.compilationEntries, 3);
             const QStringList expected = {
                 "id=2147483647 type=2147483647 state=2147483647 connect=2147483647 "
                 "x=2147483647 y=2147483647 slot=0 size=0",
                 "id=-2147483648 type=-2147483648 state=-2147483648 connect=-2147483648 "
                 "x=-2147483648 y=-2147483648 slot=0 size=0",
                 "id=0 type=17 state=2 connect=2147483647 x=1215752191 y=2147483647 slot=0 size=0",
                 "id=7 type=-1 state=-1 connect=-2 x=2147483600 y=-5 slot=0 size=0",
                 "at max=2147483647 at min=-2147483648 at 2147483600,-5=7 at 0,0=-1",
                 "chain 2147483647: 101",
                 "chain -2147483648: 101",
                 "chain 0: 101",
                 "chain 7: 0",
                 "compilation 1 1",
                 "stable 1",
             };
             EXPECT_EQ(r.extra, expected);
         }},
        {"HundredThousandNotels", MakeHugeProject,
         [](QStringList& extra) {
             // NotelAt(39000, 3960) is column 975, row 99, so notel 99 * 997 + 975 = 99678.
             extra << QStringLiteral("first %1 last %2")
                          .arg(Project().notels.front().title, Project().notels.back().title);
             extra << QString::number(NotelAt(39000, 3960));
             QList<int> chain;
             ConnectionChain(99999, chain);
             extra << QString::number(chain.size());
             // Saving it again gives the same file.
             extra << QString::fromLatin1(
                 QCryptographicHash::hash(ProjectDocumentText(), QCryptographicHash::Sha1).toHex());
         },
         [](const LoadReport& r, const QString& path) {
             ExpectLoadedQuietly(r);
             EXPECT_EQ(r.notels, 100000);
             EXPECT_EQ(r.compilationEntries, 1000);
             const QStringList expected = {
                 QStringLiteral("first Notel 0 last Notel 99999"),
                 QStringLiteral("99678"), // row 99 of 997 notels, column 975
                 QStringLiteral("101"),
                 QString::fromLatin1(
                     QCryptographicHash::hash(ReadAll(path), QCryptographicHash::Sha1).toHex()),
             };
             EXPECT_EQ(r.extra, expected);
         }},
    };
}

// gtest prints a parameter with this, so a failure shows the case's name.
void PrintTo(const HostileCase& c, std::ostream* os) {
    *os << c.name;
}

class HostileInputTest : public QuillmarkTest, public ::testing::WithParamInterface<HostileCase> {};

// Each case writes its file, loads it in a child under the limits, and checks the report in this
// process.
TEST_P(HostileInputTest, EndsWithItsDefinedOutcomeWithinTheLimits) {
    const HostileCase& c = GetParam();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("hostile.nxl"));
    c.make(path);
    // An ASSERT inside make only returns from the lambda, so a fatal failure there is caught here.
    if (HasFatalFailure()) return;
    ResetGlobalState();
    Project().theme.name = QStringLiteral("Book");

    ChildLimits limits;
    limits.extraAddressSpace = 256 * kMB;
    // Sanitizer builds run several times slower; the limit of the program is that of the
    // plain build.
    limits.cpuSeconds = QM_UNDER_SANITIZER ? 20 : 2;
    // Runs in the child. The report it packs is the only result that comes back.
    const ChildResult child = RunInChild(limits, [&](QByteArray& out) {
        LoadReport report;
        report.loaded = LoadProjectFile(path);
        for (const MessageRecord& m : platform().messages)
            report.messages << m.title + QLatin1Char('\n') + m.text;
        report.notels = qint64(Project().notels.size());
        report.compilationEntries = qint64(Project().compilationEntries.size());
        report.theme = Project().theme.name;
        if (c.probe) c.probe(report.extra);
        out = report.Pack();
        return 0;
    });
    // Fails when the child was ended by a limit or did not finish normally. Describe says why.
    ASSERT_TRUE(child.Ok()) << c.name << ": " << child.Describe();
    c.check(LoadReport::Unpack(child.output), path);
}

// Each case's name becomes the test name, so names must stay letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(ProjectFiles, HostileInputTest, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<HostileCase>& info) {
                             return std::string(info.param.name);
                         });

// Pictures: theme icons come from folders that users fill themselves.

QByteArray PictureFixture(const char* name) {
    return ReadAll(QStringLiteral(TEST_DATA_DIR "/pictures/") + QLatin1String(name));
}

// Most significant byte first: 4096 gives 00 00 10 00.
QByteArray BigEndian32(quint32 v) {
    QByteArray bytes(4, '\0');
    qToBigEndian(v, bytes.data());
    return bytes;
}

// A PNG chunk: the data's length, then type and data, then a CRC-32 taken from zlib over type and
// data only.
QByteArray PngChunk(const char* type, const QByteArray& data) {
    const QByteArray typed = QByteArray(type) + data;
    const auto crc =
        quint32(::crc32(0, reinterpret_cast<const Bytef*>(typed.constData()), uInt(typed.size())));
    return BigEndian32(quint32(data.size())) + typed + BigEndian32(crc);
}

// An 8-bit RGBA PNG of the given size whose rows are all zero, compressed: a few kilobytes
// for what becomes width * height * 4 bytes.
QByteArray PngOfZeros(quint32 width, quint32 height) {
    z_stream z{};
    EXPECT_EQ(deflateInit(&z, 9), Z_OK);
    // Each row is one filter byte plus four zero bytes per pixel. At 4096 wide that is 16,385
    // bytes, about 64 MiB for all 4096 rows before compression.
    const QByteArray row(qsizetype(1 + width * 4), '\0');
    QByteArray out;
    char buffer[65536];
    for (quint32 y = 0; y < height; ++y) {
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(row.constData()));
        z.avail_in = uInt(row.size());
        // Every row is fed with Z_NO_FLUSH except the last, which finishes the stream.
        const int flush = y + 1 == height ? Z_FINISH : Z_NO_FLUSH;
        // Drains deflate through the 64 KiB buffer until a call leaves room in it. A full buffer
        // means more output may be waiting.
        do {
            z.next_out = reinterpret_cast<Bytef*>(buffer);
            z.avail_out = sizeof buffer;
            deflate(&z, flush);
            out.append(buffer, qsizetype(sizeof buffer - z.avail_out));
        } while (z.avail_out == 0 || (flush == Z_FINISH && z.avail_in > 0));
    }
    deflateEnd(&z);
    const QByteArray ihdr =
        BigEndian32(width) + BigEndian32(height) + QByteArray("\x08\x06\0\0\0", 5);
    // Signature, header, a single IDAT with all the compressed rows, and an empty IEND.
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + PngChunk("IHDR", ihdr) + PngChunk("IDAT", out) +
           PngChunk("IEND", {});
}

// The progressive fixture, declared 4096 by 4096 (as large as allowed), with its last scan repeated
// thousands of times: without a limit, each scan makes the decoder go over the whole picture again.
QByteArray JpegWithThousandsOfScans() {
    // sof finds the progressive frame header, lastScan the start of the last scan and end the end
    // marker. EXPECT records a failure for a missing marker, and the test body stops on
    // HasFailure.
    QByteArray jpeg = PictureFixture("quad-progressive.jpg");
    const qsizetype sof = jpeg.indexOf("\xFF\xC2");
    const qsizetype lastScan = jpeg.lastIndexOf("\xFF\xDA");
    const qsizetype end = jpeg.lastIndexOf("\xFF\xD9");
    EXPECT_GT(sof, 0);
    EXPECT_GT(lastScan, sof);
    EXPECT_GT(end, lastScan);
    // Bytes 5 and 7 after the frame marker are the 16-bit height and width of the JPEG frame
    // header. Both become 0x1000, 4096.
    for (const qsizetype at : {sof + 5, sof + 7})
        jpeg.replace(at, 2, QByteArray("\x10\x00", 2));
    const QByteArray scan = jpeg.mid(lastScan, end - lastScan);
    // The copied scan runs from the last scan's marker up to the end marker. 5000 copies go in
    // just before the end marker, which is kept.
    return jpeg.left(end) + scan.repeated(5000) + jpeg.mid(end);
}

struct PictureCase {
    const char* name;
    std::function<QByteArray()> make;
    // Size of the picture expected; an empty size for no picture.
    QSize expected;
};

void PrintTo(const PictureCase& c, std::ostream* os) {
    *os << c.name;
}

// An empty expected size means the decoder must give a null image, reported as "0 0".
std::vector<PictureCase> PictureCases() {
    return {
        {"PngDeclaring100000By100000",
         []() -> QByteArray {
             // A declared 100,000 by 100,000 RGBA picture would need 4 * 10^10 bytes. Here it
             // comes with a tiny IDAT.
             return QByteArray("\x89PNG\r\n\x1a\n", 8) +
                    PngChunk("IHDR", BigEndian32(100000) + BigEndian32(100000) +
                                         QByteArray("\x08\x06\0\0\0", 5)) +
                    PngChunk("IDAT", QByteArray::fromHex("789c030000000001")) +
                    PngChunk("IEND", {});
         },
         QSize()},
        {"PngOfTheLargestSizeFromAFewKilobytes",
         []() -> QByteArray { return PngOfZeros(4096, 4096); }, QSize(4096, 4096)},
        {"JpegWithThousandsOfScans", JpegWithThousandsOfScans, QSize()},
        {"BmpDeclaring100000By100000",
         []() -> QByteArray {
             QByteArray bmp = PictureFixture("quad24.bmp");
             // In a BMP, width and height sit at offsets 18 and 22, in the header that follows the
             // 14-byte file header.
             qToLittleEndian(qint32(100000), bmp.data() + 18);
             qToLittleEndian(qint32(100000), bmp.data() + 22);
             return bmp;
         },
         QSize()},
        {"IcoDeclaring65535Pictures",
         []() -> QByteArray {
             QByteArray ico = PictureFixture("quad.ico");
             // Offset 4 of an ICO holds the number of directory entries. 65535 is far more than
             // the fixture's entries.
             qToLittleEndian(quint16(65535), ico.data() + 4);
             return ico;
         },
         QSize()},
    };
}

class HostileInputPictureTest : public QuillmarkTest,
                                public ::testing::WithParamInterface<PictureCase> {};

// The same limits as for project files.
ChildLimits PictureLimits() {
    ChildLimits limits;
    limits.extraAddressSpace = 256 * kMB;
    limits.cpuSeconds = QM_UNDER_SANITIZER ? 20 : 2;
    return limits;
}

TEST_P(HostileInputPictureTest, EndsWithItsDefinedOutcomeWithinTheLimits) {
    const PictureCase& c = GetParam();
    const QByteArray bytes = c.make();
    // Catches EXPECT failures inside make, such as a missing JPEG marker or deflateInit failing.
    ASSERT_FALSE(HasFailure());
    const ChildResult child = RunInChild(PictureLimits(), [&](QByteArray& out) {
        // The output is "width height". A null image gives "0 0".
        const QImage image = DecodePicture(bytes);
        out = QByteArray::number(image.width()) + ' ' + QByteArray::number(image.height());
        return 0;
    });
    ASSERT_TRUE(child.Ok()) << c.name << ": " << child.Describe();
    const QByteArray expected = c.expected.isEmpty()
                                    ? QByteArray("0 0")
                                    : QByteArray::number(c.expected.width()) + ' ' +
                                          QByteArray::number(c.expected.height());
    EXPECT_EQ(child.output, expected);
}

INSTANTIATE_TEST_SUITE_P(Pictures, HostileInputPictureTest, ::testing::ValuesIn(PictureCases()),
                         [](const ::testing::TestParamInfo<PictureCase>& info) {
                             return std::string(info.param.name);
                         });

// Every picture format cut short at many places: each gives no picture, all of them together
// within the same limits.
TEST_F(QuillmarkTest, HostileInputTruncatedPicturesOfEachFormat) {
    const char* fixtures[] = {"quad.png",
                              "quad-interlaced.png",
                              "quad-palette.png",
                              "quad.jpg",
                              "quad-progressive.jpg",
                              "quad-cmyk.jpg",
                              "quad.ico",
                              "quad24.bmp",
                              "grad8-rle.bmp",
                              "quad1.bmp",
                              "quad32.bmp"};
    std::vector<QByteArray> cuts;
    for (const char* name : fixtures) {
        const QByteArray whole = PictureFixture(name);
        ASSERT_FALSE(whole.isEmpty()) << name;
        // About 40 prefixes a file, 1, 1 + step, and so on, with step size / 40 and at least 1,
        // plus the prefix without only the last byte. A 2000-byte file gives lengths 1, 51, ...,
        // 1951 and 1999, 41 cuts.
        for (qsizetype length = 1; length < whole.size();
             length += std::max<qsizetype>(1, whole.size() / 40))
            cuts.push_back(whole.left(length));
        cuts.push_back(whole.left(whole.size() - 1));
    }
    // All cuts are decoded in one child, so the CPU and memory limits cover them together.
    const ChildResult child = RunInChild(PictureLimits(), [&](QByteArray& out) {
        for (size_t i = 0; i < cuts.size(); ++i)
            if (!DecodePicture(cuts[i]).isNull()) out += QByteArray::number(qulonglong(i)) + ' ';
        return 0;
    });
    ASSERT_TRUE(child.Ok()) << child.Describe();
    EXPECT_EQ(child.output, QByteArray()) << "cut pictures that still gave a picture";
}

TEST_F(QuillmarkTest, ExpatGuardsAgainstEntityAmplification) {
    bool found = false;
    // Walks expat's feature list up to XML_FEATURE_END, looking for the maximum-amplification
    // default. The amplification cases above depend on that protection.
    for (const XML_Feature* f = XML_GetFeatureList(); f->feature != XML_FEATURE_END; ++f)
        found |= f->feature ==
                 XML_FEATURE_BILLION_LAUGHS_ATTACK_PROTECTION_MAXIMUM_AMPLIFICATION_DEFAULT;
    EXPECT_TRUE(found) << "the expat in use has no protection against entity expansion";
}

} // namespace
