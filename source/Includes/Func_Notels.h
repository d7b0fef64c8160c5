// The notel store: every notel of the open project in one ordered list with a cursor (the
// current notel), the ids, the connections between notels and the hit test. Finding a notel by
// its id takes the same time however many notels there are. Other units reach
// a notel by making it current with SelectNotelById and then reading CurrentNotel().
#pragma once

#include "QuillmarkStructures.h"

#include <QList>

#include <functional>

int AddNotel(int x, int y, const QString& title, const QString& desc, int type, int state,
             const QString& content, int id, int connect_id);
// Makes the notel with this id current. A missing id shows the error box and ends the program.
void SelectNotelById(int id);
void DeleteNotel(int id);
void SetConnection(int id, int target);
void Disconnect(int id);
int FindNotelConnectingTo(int id);
void RemoveConnectionsTo(int id);
// Appends the ids reached by following connections from `id`, at most 101 of them.
void ConnectionChain(int id, QList<int>& out);
int NotelAt(int x, int y);

// Gives a notel of the store a new content and brings the project's word total up to date:
// only this notel is counted again. Every change of a content goes through here.
void SetNotelContent(Notel& n, QString content);
// The same without telling the listeners, for many contents at once (tell them afterwards).
void SetNotelContentQuietly(Notel& n, QString content);
// Gives a notel its content without counting it yet, as loading does for many at once: loading
// stays as fast as reading, and the words are counted once when the total is first asked for.
void SetNotelContentUncounted(Notel& n, QString content);
// The project's word total, counting the notels not counted yet first.
qint64 ProjectWordTotal();
// The project's word total as far as it is known without waiting, or -1 while loaded contents
// are still being counted. A few loaded words are counted at once; many are counted on a thread
// of their own, so that opening a large project does not wait for them: their counts come back
// through the event queue, and the listeners hear ProjectChange::Words when the total is known.
// A content changed meanwhile is counted here instead; the counts of a project that was reset
// meanwhile are dropped.
qint64 KnownWordTotal();
// Ends a count of the open project's words that is still running; its counts are dropped.
void StopWordCount();
// For tests: runs on the counting thread once it has counted, before the counts are handed back.
void SetWordCountGate(std::function<void()> gate);

// The current notel, or null when the list has none.
Notel* CurrentNotel();
// Whether a notel with this id exists; never moves the cursor.
bool NotelExists(int id);
// The first notel with this id in list order, or null; never moves the cursor. Valid until the
// list changes.
const Notel* FindNotel(int id);
// Lookups by id go through an index beside the list, which the functions here keep up to
// date. Code that changes ids or the list's order in place, without them, calls this.
void NotelStoreChanged();
// The theme slot of a notel type, or null for a type outside the theme's 17 slots. The slot's
// icon is decoded on the way (DecodeThemeIcon), so its icon and size are final.
const NotelType* ThemeTypeSlot(int type);
// The icon size used for a notel's box: 32 for the compilation notel, the theme's size of its
// type otherwise (0 for a type outside the slots).
int NotelBoxSize(const Notel& n);
// The theme slot a notel is drawn with: the compilation notel takes type 0's, a type outside the
// slots none.
const NotelType* NotelDrawSlot(const Notel& n);
// The icon size a notel is drawn with and its connection lines are computed with: the compilation
// notel takes type 0's, a type outside the slots 0.
int NotelDrawSize(const Notel& n);
