/*
 * Tests the import of a legacy Notel project through the running app's File menu. Each test queues
 * answers for the fake platform's requester and random numbers, triggers the import command, and
 * compares the resulting project against expected values. ExpectNotels checks every notel field in
 * store order and resolves each connection by id. It tells notels with the same title apart by
 * counting earlier notels of that title. Further tests cover theme names, unreadable or missing
 * files, cancelling, and how LegacyTextContent turns raw bytes into card text.
 */
#include "Func_Notels.h"
#include "Func_NotelsDraw.h"
#include "NotelImporter.h"
#include "QuillmarkCommands.h"
#include "QuillmarkVersion.h"
#include "support/RunningApp.h"
#include "support/Screenshot.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

// TEST_DATA_DIR is a string literal macro, so the path is joined with "/legacy" at compile time.
const QString kFixture = QStringLiteral(TEST_DATA_DIR "/legacy");

// What one imported notel should be; `link` is the title of the notel it is connected to.
struct Expected {
    const char* title;
    int type;
    int state;
    int x;
    int y;
    const char* desc;
    const char* content;
    const char* link; // null: not connected
    int linkIndex;    // with two notels of that title: which one, in store order
};

class ImportTest : public RunningAppTest {
protected:
    // Chooses File > Import Notel-Project with the requester answering `path`.
    void Import(const QString& path) {
        // The answer must be queued before the command runs, because the requester reads it while
        // the command runs; with nothing queued the requester cancels, as the cancelling test
        // relies on.
        platform().requesterAnswers.push_back(path);
        ASSERT_TRUE(ChooseMenuItem("menuFile", CMD_IMPORT));
    }

    // A linear scan over the project's notels; yields nullptr when no notel has the id, for
    // example for a connect_id of -1. The pointer stays valid only while the notel vector is
    // unchanged.
    static const Notel* ById(int id) {
        for (const Notel& n : Project().notels)
            if (n.id == id)
                return &n;
        return nullptr;
    }

    static void ExpectNotels(const std::vector<Expected>& expected) {
        const auto& notels = Project().notels;
        // ASSERT_EQ returns from this function on a size mismatch, so the indexing below never
        // runs past either vector.
        ASSERT_EQ(notels.size(), expected.size());
        for (size_t i = 0; i < expected.size(); ++i) {
            const Notel& n = notels[i];
            const Expected& e = expected[i];
            // Each failure inside the loop is labelled with the expected title; the two "Szene"
            // entries still differ by position in the failure order.
            SCOPED_TRACE(e.title);
            EXPECT_EQ(n.title, QString::fromUtf8(e.title));
            EXPECT_EQ(n.type, e.type);
            EXPECT_EQ(n.state, e.state);
            EXPECT_EQ(QPoint(n.x, n.y), QPoint(e.x, e.y));
            EXPECT_EQ(n.desc, QString::fromUtf8(e.desc));
            EXPECT_EQ(n.content, QString::fromUtf8(e.content));
            // Connections must arrive as ids: an imported notel keeps no title reference of its
            // own.
            EXPECT_TRUE(n.connect_title.isEmpty());
            if (!e.link) {
                EXPECT_EQ(n.connect_id, -1);
                continue;
            }
            const Notel* target = ById(n.connect_id);
            ASSERT_NE(target, nullptr) << "connected to " << e.link;
            EXPECT_EQ(target->title, QString::fromUtf8(e.link));
            // Counts the notels before the target that share its title. For Irgendwo, linked to
            // "Szene" with linkIndex 0, the target must be the first Szene in store order; a link
            // to the second one would give 1.
            int index = 0;
            for (const Notel& other : notels) {
                if (&other == target)
                    break;
                if (other.title == target->title)
                    ++index;
            }
            EXPECT_EQ(index, e.linkIndex);
        }
    }
};

// The fixture project, in name order; Geloescht (type -1) is missing, and Irgendwo, without a
// position, gets the platform's random numbers 345 and 678.
const std::vector<Expected> kRoman = {
    {"Anfang", 1, 2, 40, 60, "Der Beginn", "Eins\r\nZwei\r\n", "Kapitel", 0},
    {"Ende", 2, 0, 300, 420, "Über den Fluss", "Erste Zeile\r\n\r\nLetzte Zeile\r\n", nullptr, 0},
    {"Irgendwo", 3, 1, 345, 678, "", "Grüße aus Köln\r\n", "Szene", 0},
    {"Kapitel", 0, 0, 120, 48, "Zweites Kapitel – „Anfang“", "Eins\r\nZwei\r\n", nullptr, 0},
    {"Latin", 6, 0, 450, 150, "Umlaute in Latin-1", "Grüße aus Köln\r\nZeile 2\r\n", nullptr, 0},
    {"Leer", 1, 0, 500, 500, "Ohne Text", "", nullptr, 0},
    {"Selbst", 4, 3, 700, 100, "Verweist auf sich", "Maße\r\n", "Selbst", 0},
    {"Szene", 2, 0, 200, 250, "Die erste Szene", "Szene eins\r\n", "Ende", 0},
    {"Szene", 2, 0, 220, 700, "Die zweite Szene gleichen Titels", "Szene zwei\r\n", nullptr, 0},
};

// Ten pairs leave more answers than the fixture has cards, so the queue never runs dry.
void QueueRandomPositions(FakePlatform& platform) {
    // Whichever card draws which number, the one without a position gets 345 and 678.
    for (int i = 0; i < 10; ++i) {
        platform.randomAnswers.push_back(345);
        platform.randomAnswers.push_back(678);
    }
}

// A selected notel and a current file name are set beforehand, so the test can show that the
// import drops both.
TEST_F(ImportTest, TheMenuCommandImportsCardsTextsLinksThemeAndWorkspaceSettings) {
    // AddNotel's returned id becomes the selection, which the import must clear.
    Project().selectedNotelId =
        AddNotel(10, 10, QStringLiteral("Vorher"), QString(), 0, 0, QString(), -1, -1);
    App().currentFile = folder_.Path(QStringLiteral("vorher.nxl"));
    QueueRandomPositions(platform());
    Import(kFixture + QStringLiteral("/Roman.notel"));

    // Exactly one requester is expected: an open dialog (not save) with this title, this filter
    // pattern and no default name.
    ASSERT_EQ(platform().requesters.size(), 1u);
    const RequesterRecord& asked = platform().requesters[0];
    EXPECT_FALSE(asked.save);
    EXPECT_EQ(asked.title, QStringLiteral("Select Notel-Project to load"));
    EXPECT_EQ(asked.pattern, QStringLiteral("Notel-File (*.notel)|*.notel|Alle Dateien (*.*)|*.*"));
    EXPECT_TRUE(asked.defaultName.isEmpty());

    ExpectNotels(kRoman);
    EXPECT_EQ(Project().theme.name, QStringLiteral("Drehbuch"));
    EXPECT_EQ(Project().theme.types[7].name, QStringLiteral("Wendepunkt")) << "theme loaded";
    EXPECT_EQ(Project().boldBaseType, 2);
    EXPECT_EQ(Project().targetWordCount, 50000);
    EXPECT_TRUE(App().currentFile.isEmpty()) << "the imported project is unsaved";
    EXPECT_EQ(Project().selectedNotelId, -1) << "the old selection names a notel that is gone";
    EXPECT_EQ(window_->windowTitle(),
              QStringLiteral("Quillmark " QUILLMARK_VERSION_TEXT " - unknown.nxl"));
    EXPECT_TRUE(platform().messages.empty());
    // The workspace shows the theme's background behind the notels.
    EXPECT_EQ(DrawAllNotels().pixelColor(990, 990), QColor(0x24, 0x28, 0x2E));
    SaveScreenshot(QStringLiteral("workspace-imported.png"), window_);
}

// A round trip: Save As writes the imported project to a fresh .nxl file, New empties the store,
// and Open reads the file back. The same expectations must then hold, including the links and
// workspace settings.
TEST_F(ImportTest, TheImportedProjectSurvivesSaveAndReopen) {
    QueueRandomPositions(platform());
    Import(kFixture + QStringLiteral("/Roman.notel"));
    const QString saved = folder_.Path(QStringLiteral("Roman.nxl"));
    // Queued before Save As, because that command asks for the target path through the requester.
    platform().requesterAnswers.push_back(saved);
    ASSERT_TRUE(ChooseMenuItem("menuFile", CMD_SAVE_AS));
    ASSERT_TRUE(ChooseMenuItem("menuFile", CMD_NEW));
    ASSERT_TRUE(Project().notels.empty());

    platform().requesterAnswers.push_back(saved);
    ASSERT_TRUE(ChooseMenuItem("menuFile", CMD_OPEN));
    ExpectNotels(kRoman);
    EXPECT_EQ(Project().theme.name, QStringLiteral("Drehbuch"));
    EXPECT_EQ(Project().boldBaseType, 2);
    EXPECT_EQ(Project().targetWordCount, 50000);
    EXPECT_EQ(App().currentFile, saved);
    EXPECT_TRUE(platform().messages.empty());
}

// Each case writes a minimal project file with BoldBaseType 1 and an optional Theme group. Every
// trailing ".ini" is stripped, so "Book.ini.ini" gives "Book". A missing group or a missing Name
// key gives "Book". An unknown theme such as "Modern" keeps its name but produces exactly one "not
// Found" message.
TEST_F(ImportTest, TheThemeNameLosesEveryIniAndDefaultsToBook) {
    struct Case {
        const char* themeGroup; // null: the file has no Theme group
        const char* name;
        bool found;
    } cases[] = {
        {nullptr, "Book", true},
        {"[Theme]\r\nName = Drehbuch.ini\r\n", "Drehbuch", true},
        {"[Theme]\r\nName = Drehbuch\r\n", "Drehbuch", true},
        {"[Theme]\r\n", "Book", true},
        {"[Theme]\r\nName = Book.ini.ini\r\n", "Book", true},
        {"[Theme]\r\nName = Modern.ini\r\n", "Modern", false},
    };
    QTemporaryDir dir;
    for (const Case& c : cases) {
        QByteArray project = "[Workspace]\r\nBoldBaseType = 1\r\n";
        if (c.themeGroup)
            project += c.themeGroup;
        ASSERT_TRUE(WriteAll(dir.filePath(QStringLiteral("P.notel")), project));
        // Cleared for each case, so the count checked below belongs to this import alone.
        platform().messages.clear();
        Import(dir.filePath(QStringLiteral("P.notel")));
        EXPECT_EQ(Project().theme.name, QString::fromUtf8(c.name)) << c.themeGroup;
        // The temporary folder holds only the project file, so no cards are imported.
        EXPECT_TRUE(Project().notels.empty()) << "a folder without cards";
        EXPECT_EQ(Project().boldBaseType, 1);
        // The file has no word count key, so the target falls back to 0.
        EXPECT_EQ(Project().targetWordCount, 0);
        if (c.found) {
            EXPECT_TRUE(platform().messages.empty()) << c.name;
        } else {
            ASSERT_EQ(platform().messages.size(), 1u) << c.name;
            EXPECT_EQ(platform().messages[0].text, QStringLiteral("Theme '") +
                                                       QString::fromUtf8(c.name) +
                                                       QStringLiteral("' not Found!"));
        }
    }
    // The fixture's second project file has no Theme group either.
    Import(kFixture + QStringLiteral("/OhneTheme.notel"));
    // The second project file shares the folder's cards but brings its own word count of 800.
    EXPECT_EQ(Project().theme.name, QStringLiteral("Book"));
    EXPECT_EQ(Project().targetWordCount, 800);
    EXPECT_EQ(Project().notels.size(), kRoman.size());
}

// Kaputt.ntl holds four bytes, including a NUL and 0xFF, and Leer.ntl is empty. The text file for
// the Leer card is sized one byte over 64 MiB. Both cards must still be imported, with default
// type, state and empty content.
TEST_F(ImportTest, UnreadableFilesGiveTheDefaultsOfEveryKey) {
    QTemporaryDir dir;
    ASSERT_TRUE(
        WriteAll(dir.filePath(QStringLiteral("Kaputt.ntl")), QByteArray("\x00\xff\x01=", 4)));
    ASSERT_TRUE(WriteAll(dir.filePath(QStringLiteral("Leer.ntl")), QByteArray()));
    // A text far too large for a card is not read (the file is sparse: it costs no disk).
    QFile huge(dir.filePath(QStringLiteral("Text Files/Leer.txt")));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("Text Files")));
    ASSERT_TRUE(huge.open(QIODevice::WriteOnly) && huge.resize(qint64(64) * 1024 * 1024 + 1));
    huge.close();
    // The chosen project file does not exist: its settings take their defaults too.
    Project().boldBaseType = 5;
    // Replaces the queue, so Kaputt, first in name order, gets 11 and 22, and Leer gets 800 and 0.
    platform().randomAnswers = {11, 22, 800, 0};
    // The chosen project file does not exist, but the cards in its folder are still imported.
    Import(dir.filePath(QStringLiteral("fehlt.notel")));
    ASSERT_EQ(Project().notels.size(), 2u);
    const Notel& broken = Project().notels[0];
    EXPECT_EQ(broken.title, QStringLiteral("Kaputt"));
    EXPECT_EQ(QPoint(broken.x, broken.y), QPoint(11, 22));
    EXPECT_EQ(broken.type, 0);
    EXPECT_EQ(broken.state, 0);
    EXPECT_TRUE(broken.content.isEmpty());
    EXPECT_EQ(QPoint(Project().notels[1].x, Project().notels[1].y), QPoint(800, 0));
    EXPECT_TRUE(Project().notels[1].content.isEmpty());
    EXPECT_EQ(Project().boldBaseType, 0);
    EXPECT_EQ(Project().theme.name, QStringLiteral("Book"));
    EXPECT_TRUE(platform().messages.empty());
}

// Even a cancelled import empties the project and resets the theme to "Book", and it shows no
// message.
TEST_F(ImportTest, CancellingTheRequesterLeavesTheProjectEmpty) {
    AddNotel(10, 10, QStringLiteral("Vorher"), QString(), 0, 0, QString(), -1, -1);
    Project().theme.name = QStringLiteral("Drehbuch");
    Project().targetWordCount = 9;
    ASSERT_TRUE(ChooseMenuItem("menuFile", CMD_IMPORT)); // no answer queued: cancel
    EXPECT_EQ(platform().requesters.size(), 1u);
    EXPECT_TRUE(Project().notels.empty());
    EXPECT_EQ(Project().theme.name, QStringLiteral("Book"));
    EXPECT_TRUE(platform().messages.empty());
}

// Every line ends in CRLF, whatever ended it in the file. A lone CR or a lone LF each end one
// line, so "\n\r" counts as two line ends and yields an empty line. A final unterminated line gets
// CRLF added. Empty input and a lone byte order mark give empty text, and the mark is dropped.
// Valid UTF-8 is decoded as UTF-8; otherwise the whole buffer is read as Latin-1.
TEST(LegacyTextContent, EveryLineEndsInCrLfWhateverEndedItAndUmlautsReadInBothEncodings) {
    struct Case {
        QByteArray bytes;
        const char* content;
    } cases[] = {
        {"", ""},
        {"Eins", "Eins\r\n"},
        {"Eins\r\nZwei\r\n", "Eins\r\nZwei\r\n"},
        {"Eins\nZwei", "Eins\r\nZwei\r\n"},
        {"Eins\rZwei\r", "Eins\r\nZwei\r\n"},
        {"\n", "\r\n"},
        {"a\r\rb", "a\r\n\r\nb\r\n"},
        {"a\n\rb", "a\r\n\r\nb\r\n"},
        {"a\r\n\r\n", "a\r\n\r\n"},
        {"\xEF\xBB\xBF", ""},
        {"Gr\xC3\xBC\xC3\x9F"
         "e",
         "Grüße\r\n"},
        {"\xEF\xBB\xBFK\xC3\xB6ln\r\n", "Köln\r\n"},
        {"Gr\xFC\xDF"
         "e\nK\xF6ln",
         "Grüße\r\nKöln\r\n"},
        // One byte that is no UTF-8 makes the whole file Latin-1.
        {"\xC3\xBC und \xFC", "Ã¼ und ü\r\n"},
        {"Tab\there", "Tab\there\r\n"},
    };
    // The input's hex is streamed with each failure, because the bytes may not print readably.
    for (const Case& c : cases)
        EXPECT_EQ(LegacyTextContent(c.bytes), QString::fromUtf8(c.content))
            << c.bytes.toHex().toStdString();
}

} // namespace
