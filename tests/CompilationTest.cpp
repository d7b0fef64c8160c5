// The compilation without its window: adding, compiling into the compilation notel, merging
// connected notels, searching, and entries whose notel is gone.
#include "Func_Compilations.h"
#include "Func_Notels.h"
#include "QuillmarkLoad.h"
#include "QuillmarkSave.h"
#include "SearchAndCompileWindow.h"
#include "support/FakePlatform.h"
#include "support/TestFiles.h"
#include "support/WorkingFolder.h"

namespace {

const QString CRLF = QStringLiteral("\r\n");

class CompilationTest : public QuillmarkTest {
  protected:
    // `connect` is the id of the notel the new one connects to, and -1 means none.
    int Add(const QString& title, const QString& desc = QString(),
            const QString& content = QString(), int connect = -1) {
        return AddNotel(100, 100, title, desc, 0, 0, content, -1, connect);
    }
    // Selecting the notel moves the current notel, so every Get also changes what CurrentNotel()
    // returns.
    static const Notel& Get(int id) {
        SelectNotelById(id);
        return *CurrentNotel();
    }
    static std::vector<int> EntryIds() {
        std::vector<int> ids;
        for (const CompilationEntry& e : Project().compilationEntries)
            ids.push_back(e.notelId);
        return ids;
    }
    static int CompilationNotelCount() {
        int count = 0;
        for (const Notel& n : Project().notels)
            count += n.type == COMPILATION_NOTEL_TYPE ? 1 : 0;
        return count;
    }
    // Sets the two project flags directly, standing in for the window's boxes.
    static void Boxes(bool descriptions, bool contents) {
        Project().useDescription = descriptions ? 1 : 0;
        Project().useContent = contents ? 1 : 0;
    }

    WorkingFolder folder_{WorkingFolder::Empty};
};

// Each ticked field of each entry ends with CRLF, description before content, so with both boxes
// off the content is empty.
TEST_F(CompilationTest, CompiledTextFollowsTheTwoBoxes) {
    const int a = Add(QStringLiteral("A"), QStringLiteral("a"), QStringLiteral("inhalt a"));
    const int b = Add(QStringLiteral("B"), QStringLiteral("b"), QStringLiteral("inhalt b"));
    AddToCompilation(a);
    AddToCompilation(b);
    struct Case {
        bool descriptions, contents;
        QString expected;
    };
    const Case cases[] = {
        {true, false, QStringLiteral("a\r\nb\r\n")},
        {false, true, QStringLiteral("inhalt a\r\ninhalt b\r\n")},
        {true, true, QStringLiteral("a\r\ninhalt a\r\nb\r\ninhalt b\r\n")},
        {false, false, QString()},
    };
    for (const Case& c : cases) {
        Boxes(c.descriptions, c.contents);
        CompileText();
        const int id = FindOrCreateCompilationNotel();
        EXPECT_EQ(Get(id).content, c.expected) << c.descriptions << c.contents;
        // Compiling four times still leaves exactly one compilation notel.
        EXPECT_EQ(CompilationNotelCount(), 1);
    }
}

// Notel A is never added, so the compilation is empty, yet compiling still creates the compilation
// notel with empty fields.
TEST_F(CompilationTest, AnEmptyCompilationCreatesAnEmptyCompilationNotelAt20_20) {
    Add(QStringLiteral("A"), QStringLiteral("a"), QStringLiteral("x"));
    Boxes(true, true);
    CompileText();
    ASSERT_EQ(CompilationNotelCount(), 1);
    const Notel& n = Get(FindOrCreateCompilationNotel());
    EXPECT_EQ(n.x, 20);
    EXPECT_EQ(n.y, 20);
    EXPECT_EQ(n.title, QStringLiteral("Compilation"));
    EXPECT_EQ(n.type, COMPILATION_NOTEL_TYPE);
    EXPECT_EQ(n.connect_id, -1);
    EXPECT_EQ(n.state, 0);
    EXPECT_TRUE(n.desc.isEmpty());
    EXPECT_TRUE(n.content.isEmpty());
    EXPECT_EQ(CurrentNotel()->id, n.id) << "the compiled notel is left current";
}

// The user's moves and title change must survive. Only the content is replaced, here by the
// description as it is now.
TEST_F(CompilationTest, CompilingAgainReusesTheNotelWhereTheUserMovedIt) {
    const int a = Add(QStringLiteral("A"), QStringLiteral("eins"));
    AddToCompilation(a);
    Boxes(true, false);
    CompileText();
    const int id = FindOrCreateCompilationNotel();
    SelectNotelById(id);
    CurrentNotel()->x = 400;
    CurrentNotel()->y = 250;
    CurrentNotel()->title = QStringLiteral("Mein Text");
    SelectNotelById(a);
    CurrentNotel()->desc = QStringLiteral("zwei");
    CompileText();
    EXPECT_EQ(CompilationNotelCount(), 1);
    EXPECT_EQ(FindOrCreateCompilationNotel(), id);
    const Notel& n = Get(id);
    EXPECT_EQ(QPoint(n.x, n.y), QPoint(400, 250));
    EXPECT_EQ(n.title, QStringLiteral("Mein Text"));
    EXPECT_EQ(n.content, QStringLiteral("zwei\r\n"));
}

// Creating a notel leaves it current, while finding an existing one restores the notel that was
// current before.
TEST_F(CompilationTest, FindingTheCompilationNotelPutsTheCursorBack) {
    const int a = Add(QStringLiteral("A"));
    Add(QStringLiteral("B"));
    const int created = FindOrCreateCompilationNotel();
    EXPECT_EQ(CurrentNotel()->id, created) << "a created notel is left current";
    SelectNotelById(a);
    EXPECT_EQ(FindOrCreateCompilationNotel(), created);
    EXPECT_EQ(CurrentNotel()->id, a);
}

// The compilation notel's old content is read before it is overwritten. So "alpha\r\n" from A is
// followed by the old "alpha\r\n" plus the CRLF closing that entry.
TEST_F(CompilationTest, TheCompilationNotelInItsOwnCompilationGivesItsPreviousText) {
    const int a = Add(QStringLiteral("A"), QString(), QStringLiteral("alpha"));
    AddToCompilation(a);
    Boxes(false, true);
    CompileText();
    const int id = FindOrCreateCompilationNotel();
    AddToCompilation(id);
    CompileText();
    EXPECT_EQ(Get(id).content, QStringLiteral("alpha\r\nalpha\r\n\r\n"));
}

// A repeated add is ignored, and the entry keeps its first position.
TEST_F(CompilationTest, AddingANotelTwiceKeepsOneEntry) {
    const int a = Add(QStringLiteral("A"));
    const int b = Add(QStringLiteral("B"));
    AddToCompilation(a);
    AddToCompilation(b);
    AddToCompilation(a);
    EXPECT_EQ(EntryIds(), (std::vector<int>{a, b}));
    ClearCompilation();
    EXPECT_TRUE(Project().compilationEntries.empty());
}

// ---------------------------------------------------------------------------------------------
// Merging

TEST_F(CompilationTest, MergingAppendsTheChainsContents) {
    // Chain P→Q→R: P's content, then CRLF CRLF, then Q's and R's contents joined by CRLF, giving
    // "pfad\r\n\r\nquer\r\nrot".
    const int r = Add(QStringLiteral("R"), QString(), QStringLiteral("rot"));
    const int q = Add(QStringLiteral("Q"), QString(), QStringLiteral("quer"), r);
    const int p = Add(QStringLiteral("P"), QString(), QStringLiteral("pfad"), q);
    App().selectedNotelId = p;
    MergeConnectedNotels();
    EXPECT_EQ(Get(p).content, QStringLiteral("pfad\r\n\r\nquer\r\nrot"));
    EXPECT_EQ(Get(q).content, QStringLiteral("quer")) << "the connected notels stay as they are";
    EXPECT_EQ(Get(q).connect_id, r);
    EXPECT_EQ(Get(r).content, QStringLiteral("rot"));
    EXPECT_EQ(Project().notels.size(), 3u);
}

// SetConnection closes the loop P→Q→R→P. The merge stops when it comes back to P, so Q and R are
// each taken once.
TEST_F(CompilationTest, AChainLeadingBackSkipsTheNotelAndTakesEachOtherOnce) {
    const int p = Add(QStringLiteral("P"), QString(), QStringLiteral("p"));
    const int r = Add(QStringLiteral("R"), QString(), QStringLiteral("r"), p);
    const int q = Add(QStringLiteral("Q"), QString(), QStringLiteral("q"), r);
    SetConnection(p, q);
    App().selectedNotelId = p;
    MergeConnectedNotels();
    EXPECT_EQ(Get(p).content, QStringLiteral("p\r\n\r\nq\r\nr"));
}

// With no selection nothing changes. A is selected but connects to nothing, so its content is also
// unchanged.
TEST_F(CompilationTest, MergingWithoutSelectionOrConnectionChangesNothing) {
    const int a = Add(QStringLiteral("A"), QString(), QStringLiteral("a"));
    const int b = Add(QStringLiteral("B"), QString(), QStringLiteral("b"), a);
    App().selectedNotelId = -1;
    MergeConnectedNotels();
    EXPECT_EQ(Get(b).content, QStringLiteral("b"));
    App().selectedNotelId = a;
    MergeConnectedNotels();
    EXPECT_EQ(Get(a).content, QStringLiteral("a"));
}

// ---------------------------------------------------------------------------------------------
// Search

TEST_F(CompilationTest, PositionIsOneBasedAndZeroForEmptyOrMissing) {
    // Positions count from 1, and 0 means not found. An empty field or an empty search text always
    // gives 0.
    struct Case {
        const char16_t* field;
        const char16_t* text;
        bool matchCase;
        qsizetype expected;
    };
    const Case cases[] = {
        {u"Das Kapitel", u"kapitel", false, 5},
        {u"Das Kapitel", u"kapitel", true, 0},
        {u"Das Kapitel", u"Kapitel", true, 5},
        {u"Kapitel", u"Kapitel", true, 1},
        {u"", u"x", false, 0},
        {u"abc", u"", false, 0},
        {u"ÄPFEL und Birnen", u"äpfel", false, 1},
        {u"ÄPFEL und Birnen", u"äpfel", true, 0},
        {u"die STRAẞE", u"straße", false, 5},
        {u"die Straße", u"STRASSE", true, 0},
        // Characters are folded one by one, so ß never matches a double s.
        {u"die Straße", u"STRASSE", false, 0},
        {u"die Straße", u"STRAßE", false, 5},
        {u"Maß", u"MASS", true, 0},
    };
    // "STRAẞE" matches "straße" because capital sharp s folds to ß character by character, and
    // "Maß" never equals "MASS".
    for (const Case& c : cases)
        EXPECT_EQ(
            TextPosition(QString::fromUtf16(c.field), QString::fromUtf16(c.text), c.matchCase),
            c.expected)
            << QString::fromUtf16(c.field).toStdString() << " / "
            << QString::fromUtf16(c.text).toStdString();
}

// The entry already present (d) stays first. Matches follow in store order, and b matches only in
// its title, which is not searched.
TEST_F(CompilationTest, SearchAddsMatchesInStoreOrderAfterTheEntriesPresent) {
    const int a = Add(QStringLiteral("A"), QString(), QStringLiteral("Erstes Kapitel"));
    const int b = Add(QStringLiteral("B kapitel"), QStringLiteral("nichts"), QStringLiteral("x"));
    const int c = Add(QStringLiteral("C"), QStringLiteral("Im kapitel"), QStringLiteral("kapitel"));
    const int d = Add(QStringLiteral("D"), QStringLiteral("noch ein KAPITEL"), QString());
    AddToCompilation(d);
    SearchOptions options;
    options.descriptions = true;
    options.contents = true;
    SearchAndCompile(QStringLiteral("kapitel"), options);
    EXPECT_EQ(EntryIds(), (std::vector<int>{d, a, c})) << "titles are never searched: " << b;

    // With case matched, only c holds a lowercase "kapitel". clearFirst drops d, and the remaining
    // entries are renumbered from 0.
    options.matchCase = true;
    options.clearFirst = true;
    SearchAndCompile(QStringLiteral("kapitel"), options);
    EXPECT_EQ(EntryIds(), (std::vector<int>{c}));
    for (size_t i = 0; i < Project().compilationEntries.size(); ++i)
        EXPECT_EQ(Project().compilationEntries[i].position, static_cast<int>(i));
}

// "ÄRGER" without match-case finds "Ärger" and "ärger", so the ticked fields alone decide the
// result.
TEST_F(CompilationTest, SearchTakesOnlyTheFieldsTicked) {
    const int inContent = Add(QStringLiteral("A"), QString(), QStringLiteral("Ärger"));
    const int inDesc = Add(QStringLiteral("B"), QStringLiteral("ärger"), QString());
    struct Case {
        bool descriptions, contents;
        std::vector<int> expected;
    };
    const Case cases[] = {
        {false, false, {}},
        {true, false, {inDesc}},
        {false, true, {inContent}},
        {true, true, {inContent, inDesc}},
    };
    for (const Case& c : cases) {
        SearchOptions options;
        options.descriptions = c.descriptions;
        options.contents = c.contents;
        options.clearFirst = true;
        SearchAndCompile(QStringLiteral("ÄRGER"), options);
        EXPECT_EQ(EntryIds(), c.expected) << c.descriptions << c.contents;
    }
}

// A search with no match, or with an empty text, adds nothing, and clearFirst has already emptied
// the list.
TEST_F(CompilationTest, ClearingFirstWithNoMatchOrAnEmptyTextEmptiesTheCompilation) {
    const int a = Add(QStringLiteral("A"), QStringLiteral("a"), QStringLiteral("a"));
    for (const QString& text : {QStringLiteral("nirgends"), QString()}) {
        AddToCompilation(a);
        SearchOptions options;
        options.descriptions = options.contents = options.clearFirst = true;
        SearchAndCompile(text, options);
        EXPECT_TRUE(Project().compilationEntries.empty()) << text.toStdString();
    }
}

// The compiled notel now contains "Der Drache" and is found like any other. Both lists are sorted
// because the order of the two ids is not fixed here.
TEST_F(CompilationTest, ASearchAfterACompileFindsTheCompilationNotel) {
    const int a = Add(QStringLiteral("A"), QString(), QStringLiteral("Der Drache"));
    AddToCompilation(a);
    Boxes(false, true);
    CompileText();
    const int id = FindOrCreateCompilationNotel();
    SearchOptions options;
    options.contents = true;
    options.clearFirst = true;
    SearchAndCompile(QStringLiteral("drache"), options);
    std::vector<int> ids = EntryIds();
    std::sort(ids.begin(), ids.end());
    std::vector<int> expected{a, id};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(ids, expected);
}

// ---------------------------------------------------------------------------------------------
// Entries whose notel is gone

TEST_F(CompilationTest, AnEntryNamingNoNotelIsSkippedAndSavedBack) {
    // Entry 77 names no notel, and notel 2 connects to that missing id.
    folder_.Write(
        QStringLiteral("p.nxl"),
        CrLfLines({"<?xml version=\"1.0\" encoding=\"UTF-8\"?>", "<quillmark>", "  <project>",
                   "    <compilation use_description=\"1\" use_content=\"1\">",
                   "      <notel id=\"1\"/>", "      <notel id=\"77\"/>", "      <notel id=\"2\"/>",
                   "    </compilation>", "    <notels>",
                   "      <notel id=\"1\"><title><![CDATA[Eins]]></title>"
                   "<desc><![CDATA[d1]]></desc><content><![CDATA[c1]]></content></notel>",
                   "      <notel id=\"2\"><title><![CDATA[Zwei]]></title>"
                   "<desc><![CDATA[d2]]></desc><content><![CDATA[c2]]></content>"
                   "<connect_id value=\"77\"/></notel>",
                   "    </notels>", "  </project>", "</quillmark>"}));
    ASSERT_TRUE(LoadProjectFile(folder_.Path(QStringLiteral("p.nxl"))));
    ASSERT_EQ(EntryIds(), (std::vector<int>{1, 77, 2}));
    EXPECT_EQ(Project().useDescription, 1);
    EXPECT_EQ(Project().useContent, 1);
    // Compiling skips the missing entry, so only notels 1 and 2 give lines.
    CompileText();
    RefreshCompilationList();
    EXPECT_EQ(Get(FindOrCreateCompilationNotel()).content,
              QStringLiteral("d1\r\nc1\r\nd2\r\nc2\r\n"));
    App().selectedNotelId = 2;
    MergeConnectedNotels();
    // Notel 2's content gains a CRLF and nothing else, because the chain stops at the missing id
    // 77.
    EXPECT_EQ(Get(2).content, QStringLiteral("c2\r\n")) << "the chain ends at the missing notel";
    ASSERT_TRUE(SaveProjectFile(folder_.Path(QStringLiteral("q.nxl"))));
    // The unresolved entry is written back unchanged rather than dropped.
    EXPECT_TRUE(folder_.Read(QStringLiteral("q.nxl")).contains("<notel id=\"77\"/>"));
    EXPECT_EQ(platform().terminateCalls, 0);
    EXPECT_TRUE(platform().messages.empty());
}

TEST_F(CompilationTest, DeletingACompiledNotelThenCompilingAndSavingLosesNothingElse) {
    // With the window shown, the deletion below also refills its list.
    ShowCompilationWindow(); // its list is refilled on every change
    const int a = Add(QStringLiteral("A"), QStringLiteral("a"));
    const int b = Add(QStringLiteral("B"), QStringLiteral("b"));
    const int c = Add(QStringLiteral("C"), QStringLiteral("c"));
    AddToCompilation(a);
    AddToCompilation(b);
    AddToCompilation(c);
    // Deleting b removes it from the compilation, leaving a and c in order.
    DeleteNotel(b);
    EXPECT_EQ(CurrentNotel()->id, a) << "the cursor is on the notel before the deleted one";
    Boxes(true, false);
    CompileText();
    RefreshCompilationList();
    EXPECT_EQ(EntryIds(), (std::vector<int>{a, c}));
    EXPECT_EQ(Get(FindOrCreateCompilationNotel()).content, QStringLiteral("a\r\nc\r\n"));
    ASSERT_TRUE(SaveProjectFile(folder_.Path(QStringLiteral("p.nxl"))));
    const QByteArray saved = folder_.Read(QStringLiteral("p.nxl"));
    EXPECT_TRUE(saved.contains(QByteArray("<notel id=\"" + QByteArray::number(a))));
    EXPECT_TRUE(saved.contains(QByteArray("<notel id=\"" + QByteArray::number(c))));
    EXPECT_EQ(platform().terminateCalls, 0);
}

} // namespace
