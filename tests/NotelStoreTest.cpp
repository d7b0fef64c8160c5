/*
 * Tests the notel list kept in the project: how new ids are chosen, where a new notel goes
 * relative to the cursor, how deletion moves the cursor and drops connections, how connection
 * chains end, and how hit tests use each type's box. A fixture adds plain notels and reads back
 * the ids in list order and the current notel's id. Lookups by id are checked against a plain walk
 * of the list after every kind of change, including whole-project copies and a load with a
 * repeated id.
 */
#include "Func_Notels.h"
#include "QuillmarkLoad.h"
#include "QuillmarkProject.h"
#include "QuillmarkSave.h"
#include "support/FakePlatform.h"

#include <algorithm>

namespace {

class NotelStoreTest : public QuillmarkTest {
protected:
    // Adds a notel titled "t" with the given id, connection, position and type; -1 asks for an
    // automatic id, and the returned value is the id the notel got.
    int Add(int id = -1, int connect = -1, int x = 0, int y = 0, int type = 0) {
        return AddNotel(x, y, QStringLiteral("t"), QString(), type, 0, QString(), id, connect);
    }
    QList<int> Ids() const {
        QList<int> ids;
        for (const Notel& n : Project().notels)
            ids << n.id;
        return ids;
    }
    // -1 stands for no current notel, so tests can compare without dereferencing null.
    int CurrentId() const { return CurrentNotel() ? CurrentNotel()->id : -1; }
};

TEST_F(NotelStoreTest, NewIdsCountOnFromTheHighestExplicitId) {
    Add(0);
    Add(1);
    Add(2);
    // After explicit ids 0, 1 and 2 the next automatic id is 3, one above the highest id seen.
    EXPECT_EQ(Add(), 3);
    EXPECT_EQ(Add(1), 1) << "a lower explicit id is kept as given";
    EXPECT_EQ(Add(), 4) << "and does not move the counter back";
    Project().notels.clear();
    // The cursor is cleared with the list so no index points into it; the next id is still 5,
    // taken from the counter and not from the list.
    Project().cursor = -1;
    EXPECT_EQ(Add(), 5) << "the counter outlives the notels";
}

TEST_F(NotelStoreTest, AddInsertsAfterTheCurrentNotelOrAtTheFront) {
    Add(10);
    Add(11);
    Add(12);
    EXPECT_EQ(Ids(), (QList<int>{10, 11, 12}));
    SelectNotelById(10);
    Add(13);
    // 13 lands directly after 10, the current notel, and then becomes current itself.
    EXPECT_EQ(Ids(), (QList<int>{10, 13, 11, 12}));
    EXPECT_EQ(CurrentId(), 13);
    Project().cursor = -1;
    Add(14);
    // With no current notel (cursor -1) the new notel goes to the front.
    EXPECT_EQ(Ids(), (QList<int>{14, 10, 13, 11, 12}));
}

TEST_F(NotelStoreTest, AddKeepsTheCounterAtTheTopOfTheIntRange) {
    EXPECT_EQ(Add(std::numeric_limits<int>::max()), std::numeric_limits<int>::max());
    EXPECT_EQ(Add(), 0) << "nothing above INT_MAX: the counter stays";
}

TEST_F(NotelStoreTest, SelectingAMissingIdShowsTheBoxAndEndsTheProgram) {
    Add(4);
    EXPECT_THROW(SelectNotelById(7), TerminateCalled);
    // Exactly one message is expected, titled "Error", naming the failed call and the id asked
    // for; the test expects TerminateCalled where the program would end.
    ASSERT_EQ(platform().messages.size(), 1u);
    EXPECT_EQ(platform().messages[0].title, QStringLiteral("Error"));
    EXPECT_EQ(platform().messages[0].text, QStringLiteral("Failed: SelectNotelById(id.i = 7)"));
}

TEST_F(NotelStoreTest, DeleteLeavesTheCursorOnThePreviousNotel) {
    Add(1);
    Add(2);
    Add(3);
    DeleteNotel(2);
    EXPECT_EQ(Ids(), (QList<int>{1, 3}));
    // Deleting 2 from 1, 2, 3 leaves the cursor on 1, the notel that stood before it.
    EXPECT_EQ(CurrentId(), 1);
    DeleteNotel(1);
    EXPECT_EQ(CurrentNotel(), nullptr) << "the first notel has none before it";
    // An id of -1 matches no notel, so the list stays as it is.
    DeleteNotel(-1);
    EXPECT_EQ(Ids(), (QList<int>{3}));
}

TEST_F(NotelStoreTest, DeleteRemovesConnectionsToItAndClearsTheSelection) {
    Add(1);
    Add(2, 1);
    Add(3, 1);
    Add(4, 2);
    Project().selectedNotelId = 1;
    DeleteNotel(1);
    EXPECT_EQ(Project().selectedNotelId, -1);
    // Notels 2 and 3 pointed at 1 and lose their connection; 4 points at 2, which still exists,
    // and keeps it.
    for (const Notel& n : Project().notels)
        EXPECT_EQ(n.connect_id, n.id == 4 ? 2 : -1) << n.id;
}

TEST_F(NotelStoreTest, ConnectionQueriesPutTheCursorBack) {
    Add(1);
    Add(2, 1);
    Add(3);
    SelectNotelById(3);
    // 2 is found because its connection names 1; nothing connects to 3, so -1 comes back.
    EXPECT_EQ(FindNotelConnectingTo(1), 2);
    EXPECT_EQ(FindNotelConnectingTo(3), -1);
    SetConnection(1, 3);
    EXPECT_EQ(NotelAt(-5, -5), -1);
    // FindNotelConnectingTo, SetConnection and NotelAt all search the list, yet the cursor stays
    // on 3, where SelectNotelById put it.
    EXPECT_EQ(CurrentId(), 3);
    SelectNotelById(1);
    EXPECT_EQ(CurrentNotel()->connect_id, 3);
    Disconnect(1);
    EXPECT_EQ(CurrentNotel()->connect_id, -1);
    SetConnection(99, 1); // no such notel: nothing happens
}

TEST_F(NotelStoreTest, ChainOfACycleStopsAfter101Ids) {
    Add(1, 2);
    Add(2, 1);
    QList<int> chain;
    // 1 and 2 point at each other; the walk starts after 1 itself, so the chain reads 2, 1, 2, ...
    // and is cut at 101 entries, with 2 at every even index.
    ConnectionChain(1, chain);
    ASSERT_EQ(chain.size(), 101);
    for (int i = 0; i < chain.size(); ++i)
        EXPECT_EQ(chain[i], i % 2 == 0 ? 2 : 1);
    QList<int> none;
    // -1 as the start gives an empty chain.
    ConnectionChain(-1, none);
    EXPECT_TRUE(none.isEmpty());
}

TEST_F(NotelStoreTest, ChainEndsAtATargetThatIsMissing) {
    Add(1, 2);
    Add(2, 40);
    QList<int> chain;
    ConnectionChain(1, chain);
    // 1 points at 2 and 2 at the missing 40: the chain holds only 2, and the missing target is
    // passed over without a message.
    EXPECT_EQ(chain, (QList<int>{2}));
    EXPECT_TRUE(platform().messages.empty());
}

// Lookups by id find what a walk of the list finds (the first notel with the id), whatever
// changed the list before them.
void ExpectLookupsMatchAWalk(const char* step) {
    SCOPED_TRACE(step);
    const std::vector<Notel>& list = Project().notels;
    const int cursor = Project().cursor;
    // The probe ids cover those the test adds plus -1 and 999; for each, NotelExists must agree
    // with std::find_if and leave the cursor where it was.
    for (int id : {-1, 0, 1, 2, 3, 4, 5, 7, 8, 40, 999}) {
        const auto first =
            std::find_if(list.begin(), list.end(), [id](const Notel& n) { return n.id == id; });
        EXPECT_EQ(NotelExists(id), first != list.end()) << "id " << id;
        EXPECT_EQ(Project().cursor, cursor) << "NotelExists moved the cursor";
    }
    for (size_t i = 0; i < list.size(); ++i) {
        // Selecting each listed id must put the cursor on the first notel with that id, so a
        // repeated id selects its earliest copy.
        SelectNotelById(list[i].id);
        const auto first = std::find_if(list.begin(), list.end(),
                                        [&](const Notel& n) { return n.id == list[i].id; });
        EXPECT_EQ(Project().cursor, first - list.begin()) << "id " << list[i].id;
    }
    // Puts back the cursor the loop above moved.
    Project().cursor = cursor;
}

TEST_F(NotelStoreTest, LookupsByIdFollowEveryChangeOfTheList) {
    for (int id : {1, 2, 3, 4, 5})
        Add(id, id - 1);
    ExpectLookupsMatchAWalk("added at the end");

    SelectNotelById(2);
    // The list is now 1, 2, 7, 3, 4, 5.
    Add(7);
    ExpectLookupsMatchAWalk("added in the middle");
    Project().cursor = -1;
    // With no cursor the second 3 goes to the front: 3, 1, 2, 7, 3, 4, 5.
    Add(3);
    ExpectLookupsMatchAWalk("a second notel with id 3, now the first");
    // Deletion removes only the first notel with id 3, leaving one.
    DeleteNotel(3);
    EXPECT_EQ((std::count_if(Project().notels.begin(), Project().notels.end(),
                             [](const Notel& n) { return n.id == 3; })),
              1);
    ExpectLookupsMatchAWalk("the first notel with id 3 deleted");
    DeleteNotel(5);
    DeleteNotel(1);
    ExpectLookupsMatchAWalk("deleted at the end and at the front");
    SetConnection(4, 3);
    SetConnection(2, 1);
    QList<int> chain;
    // The list is now 2, 7, 3, 4; from 4 the walk goes to 3, then to 2 (3 was added connected to
    // 2), and stops at 2's target 1, which is gone.
    ConnectionChain(4, chain);
    EXPECT_EQ(chain, (QList<int>{3, 2})) << "1 is gone, so the chain ends at 2";

    // Undo-like: the project as it was, copied back over the changed one.
    const ProjectState before = Project();
    DeleteNotel(2);
    Add(8);
    // Assigning the whole project back is a change the lookups must follow with no further call.
    Project() = before;
    ExpectLookupsMatchAWalk("an earlier copy put back");
    // A list of the same size copied over it in place keeps its storage.
    ProjectState other = before;
    for (Notel& n : other.notels)
        n.id += 1;
    Project() = other;
    ExpectLookupsMatchAWalk("another list of the same size copied in place");
    std::reverse(Project().notels.begin(), Project().notels.end());
    // A direct reorder of the vector is followed by NotelStoreChanged before the lookups are
    // checked.
    NotelStoreChanged();
    ExpectLookupsMatchAWalk("reordered in place");

    // Loaded from a file that gives two notels one id.
    Add(4);
    // The project with two notels of id 4 is written as document text and loaded back after a
    // reset, so the load itself meets the repeated id.
    const QByteArray file = ProjectDocumentText();
    ResetProject();
    ExpectLookupsMatchAWalk("reset");
    ASSERT_TRUE(LoadProjectData(file, QStringLiteral("dup.nxl")));
    ASSERT_EQ(Project().notels.size(), 5u);
    ExpectLookupsMatchAWalk("loaded");
    ResetGlobalState();
    ExpectLookupsMatchAWalk("global reset");
    Add(40);
    ExpectLookupsMatchAWalk("added after the reset");
}

TEST_F(NotelStoreTest, NotelAtUsesTheIconSizeAndTheCompilationBox) {
    // Type 0 gets a 40-pixel box and type 1 a 20-pixel one; a hit counts from x, y through x +
    // size, y + size inclusive, so 140 hits the first notel and 141 does not.
    Project().theme.types[0].size = 40;
    Project().theme.types[1].size = 20;
    Add(1, -1, 100, 100, 0);
    Add(2, -1, 130, 130, 1);
    AddNotel(300, 300, QStringLiteral("Compilation"), QString(), COMPILATION_NOTEL_TYPE, 0,
             QString(), 3, -1);
    Add(4, -1, 500, 500, 17); // outside the theme's slots: a box of size 0
    Add(5, -1, 600, 600, -3);
    struct Case {
        int x, y, id;
    } cases[] = {
        {100, 100, 1},  {140, 140, 1}, {141, 129, -1}, {130, 130, 1}, // overlap: earliest wins
        {145, 145, 2},  {150, 150, 2}, {151, 150, -1}, {300, 300, 3}, {332, 332, 3},
        {333, 300, -1}, {500, 500, 4}, {501, 500, -1}, {600, 600, 5}, {99, 100, -1},
    };
    // The compilation notel at 300 is hit up to 332 and missed at 333; types 17 and -3 have box
    // size 0, so only their exact point hits; (99, 100) lies left of the first box.
    for (const Case& c : cases)
        EXPECT_EQ(NotelAt(c.x, c.y), c.id) << c.x << "," << c.y;
}

TEST_F(NotelStoreTest, NotelAtNearTheEdgeOfTheIntRangeDoesNotOverflow) {
    Project().theme.types[0].size = 48;
    Add(1, -1, std::numeric_limits<int>::max() - 10, std::numeric_limits<int>::max() - 10);
    // The box of the notel at INT_MAX - 10 reaches past INT_MAX, yet a hit at INT_MAX still counts
    // and INT_MIN misses, so the bounds do not wrap.
    EXPECT_EQ(NotelAt(std::numeric_limits<int>::max(), std::numeric_limits<int>::max()), 1);
    EXPECT_EQ(NotelAt(std::numeric_limits<int>::min(), 0), -1);
}

} // namespace
