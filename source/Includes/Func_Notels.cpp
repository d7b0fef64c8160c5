#include "Func_Notels.h"

#include "Platform.h"
#include "ProjectNotifier.h"
#include "QuillmarkThemes.h"
#include "WordCount.h"

#include <QCoreApplication>
#include <QHash>
#include <algorithm>
#include <atomic>
#include <limits>
#include <memory>
#include <mutex>
#include <thread>

namespace {

std::vector<Notel>& Notels() { return Project().notels; }
int& Cursor() { return Project().cursor; }

// Runs `walk` and puts the cursor back to the index it had, unless there was no current notel.
template <typename Walk> auto KeepingCursor(Walk walk) {
    const int saved = Cursor();
    auto result = walk();
    if (saved >= 0)
        Cursor() = saved;
    return result;
}

// The index by id beside the list follows the list through the functions here; a list that
// changed behind their back (replaced, grown, emptied) is seen by its storage or size at the
// next lookup and indexed again.
NotelIdIndex& Index() { return Project().notelIndex; }

bool IndexFollowsList() {
    const NotelIdIndex& index = Index();
    const auto& list = Notels();
    return index.valid && index.data == list.data() && index.size == list.size();
}

void MarkIndexed() {
    NotelIdIndex& index = Index();
    index.data = Notels().data();
    index.size = Notels().size();
}

void Reindex() {
    NotelIdIndex& index = Index();
    const auto& list = Notels();
    index.first.clear();
    index.first.reserve(list.size());
    for (size_t i = 0; i < list.size(); ++i)
        index.first.try_emplace(list[i].id, static_cast<int>(i));
    index.valid = true;
    MarkIndexed();
}

// The position of the first notel with this id, or -1.
int PositionOf(int id) {
    NotelIdIndex& index = Index();
    if (!IndexFollowsList())
        Reindex();
    auto found = index.first.find(id);
    if (found == index.first.end())
        return -1;
    // A list copied over the old one in place keeps its storage and may keep its size; the
    // notel found then has another id, and the list is indexed again.
    if (Notels()[static_cast<size_t>(found->second)].id != id) {
        Reindex();
        found = index.first.find(id);
        if (found == index.first.end())
            return -1;
    }
    return found->second;
}

// Follows an insertion at `at`: every later position moves up by one, and the new notel is
// the first with its id unless one stands before it.
void IndexInserted(size_t at, bool followedBefore) {
    NotelIdIndex& index = Index();
    if (!followedBefore) {
        index.valid = false;
        return;
    }
    const int position = static_cast<int>(at);
    if (at + 1 < Notels().size())
        for (auto& entry : index.first)
            if (entry.second >= position)
                ++entry.second;
    const auto [entry, added] = index.first.try_emplace(Notels()[at].id, position);
    if (!added && entry->second > position)
        entry->second = position;
    MarkIndexed();
}

// Follows the removal of the notel that stood at `at` with this id.
void IndexRemoved(size_t at, int id, bool followedBefore) {
    NotelIdIndex& index = Index();
    if (!followedBefore) {
        index.valid = false;
        return;
    }
    const int position = static_cast<int>(at);
    for (auto& entry : index.first)
        if (entry.second > position)
            --entry.second;
    const auto entry = index.first.find(id);
    if (entry != index.first.end() && entry->second == position) {
        // A file may give several notels one id: the next of them becomes the first.
        const auto& list = Notels();
        size_t next = at;
        while (next < list.size() && list[next].id != id)
            ++next;
        if (next < list.size())
            entry->second = static_cast<int>(next);
        else
            index.first.erase(entry);
    }
    MarkIndexed();
}

// A fresh id from the counter. A file may hold ids up to the top of the int range, and the
// counter does not go past it: from there on, the lowest id that no notel has is taken.
int NewNotelId() {
    ProjectState& project = Project();
    if (project.nextNotelId < std::numeric_limits<int>::max())
        return project.nextNotelId++;
    std::vector<int> used;
    for (const Notel& n : Notels())
        if (n.id >= 0)
            used.push_back(n.id);
    std::sort(used.begin(), used.end());
    int candidate = 0;
    for (int id : used) {
        if (id > candidate)
            break;
        if (id == candidate)
            ++candidate;
    }
    return candidate;
}

} // namespace

Notel* CurrentNotel() {
    auto& list = Notels();
    const int c = Cursor();
    if (c < 0 || c >= static_cast<int>(list.size()))
        return nullptr;
    return &list[static_cast<size_t>(c)];
}

bool NotelExists(int id) { return PositionOf(id) >= 0; }

const Notel* FindNotel(int id) {
    const int at = PositionOf(id);
    return at >= 0 ? &Notels()[static_cast<size_t>(at)] : nullptr;
}

void NotelStoreChanged() { Index().valid = false; }

const NotelType* ThemeTypeSlot(int type) {
    if (type < 0 || type >= THEME_TYPE_SLOTS)
        return nullptr;
    NotelType& slot = Project().theme.types[static_cast<size_t>(type)];
    DecodeThemeIcon(slot);
    return &slot;
}

int NotelBoxSize(const Notel& n) {
    if (n.type == COMPILATION_NOTEL_TYPE)
        return COMPILATION_NOTEL_BOX;
    const NotelType* slot = ThemeTypeSlot(n.type);
    return slot ? slot->size : 0;
}

int AddNotel(int x, int y, const QString& title, const QString& desc, int type, int state,
             const QString& content, int id, int connect_id) {
    auto& list = Notels();
    ProjectState& project = Project();
    const size_t at = CurrentNotel() ? static_cast<size_t>(Cursor()) + 1 : 0;

    Notel n;
    n.type = type;
    n.title = title;
    n.desc = desc;
    n.x = x;
    n.y = y;
    n.state = state;
    n.connect_id = connect_id;
    SetNotelContentQuietly(n, content);
    const bool counted = n.words != 0 && n.type != COMPILATION_NOTEL_TYPE;
    if (id == -1) {
        n.id = NewNotelId();
    } else {
        n.id = id;
        // An id of INT_MAX leaves nothing above it; the counter then stays where it is.
        if (id >= project.nextNotelId && id < std::numeric_limits<int>::max())
            project.nextNotelId = id + 1;
    }
    // The compilation notel is never saved: making it changes nothing worth asking about.
    if (type != COMPILATION_NOTEL_TYPE)
        MarkProjectChanged();
    const bool followed = IndexFollowsList();
    list.insert(list.begin() + static_cast<std::ptrdiff_t>(at), std::move(n));
    IndexInserted(at, followed);
    Cursor() = static_cast<int>(at);
    const int added = list[at].id;
    if (counted)
        NotifyProjectChanged(ProjectChange::Words);
    return added;
}

namespace {

// The compiled text repeats the notels' words: it is not part of the total.
bool InWordTotal(const Notel& n) { return n.type != COMPILATION_NOTEL_TYPE; }

// Takes the notel's old count out of the total.
void Uncount(const Notel& n) {
    ProjectState& project = Project();
    if (n.words < 0)
        --project.uncountedNotels;
    else if (InWordTotal(n))
        project.wordTotal -= n.words;
}

} // namespace

void SetNotelContentQuietly(Notel& n, QString content) {
    Uncount(n);
    n.words = CountWords(content);
    n.content = std::move(content);
    if (InWordTotal(n))
        Project().wordTotal += n.words;
}

void SetNotelContentUncounted(Notel& n, QString content) {
    Uncount(n);
    n.words = -1;
    n.content = std::move(content);
    ++Project().uncountedNotels;
}

qint64 ProjectWordTotal() {
    ProjectState& project = Project();
    if (project.uncountedNotels > 0) {
        for (Notel& n : project.notels) {
            if (n.words >= 0)
                continue;
            n.words = CountWords(n.content);
            if (InWordTotal(n))
                project.wordTotal += n.words;
        }
        project.uncountedNotels = 0;
    }
    return project.wordTotal;
}

namespace {

// Loaded contents shorter than this together are counted at once: about a millisecond's work.
constexpr qint64 kCountAtOnceChars = qint64(1) << 20;

// One count of loaded contents on its own thread. The contents are shared copies of the notels'
// texts, so reading them there is safe while the notels change on this thread: a changed
// content gets a text of its own, and the copy keeps the old one alive.
struct WordCountJob {
    std::vector<QString> contents;
    std::vector<int> words;
    std::function<void()> gate;
    std::mutex mutex; // holds off the hand-over while the count is stopped
    bool stopped = false;
    std::atomic<bool> stopping{false};
};

std::shared_ptr<WordCountJob> gWordCount; // the count the open project waits for
std::thread gWordCountThread;
std::function<void()> gWordCountGate;

void TakeWordCounts(const std::shared_ptr<WordCountJob>& job) {
    if (job != gWordCount)
        return; // stopped, or the project was reset meanwhile
    gWordCountThread.join();
    gWordCount.reset();
    ProjectState& project = Project();
    // A notel still uncounted whose text is the one counted takes its count; one whose text
    // changed was counted when it changed, or is counted by ProjectWordTotal below.
    QHash<const QChar*, qsizetype> counted;
    counted.reserve(qsizetype(job->contents.size()));
    for (size_t i = 0; i < job->contents.size(); ++i)
        counted.insert(job->contents[i].constData(), qsizetype(i));
    for (Notel& n : project.notels) {
        if (n.words >= 0)
            continue;
        const auto found = counted.constFind(n.content.constData());
        if (found == counted.cend() || job->contents[size_t(*found)].size() != n.content.size())
            continue;
        n.words = job->words[size_t(*found)];
        --project.uncountedNotels;
        if (InWordTotal(n))
            project.wordTotal += n.words;
    }
    ProjectWordTotal();
    NotifyProjectChanged(ProjectChange::Words);
}

void CountInBackground(const std::shared_ptr<WordCountJob>& job) {
    for (size_t i = 0; i < job->contents.size() && !job->stopping; ++i)
        job->words[i] = CountWords(job->contents[i]);
    if (job->gate)
        job->gate();
    const std::lock_guard lock(job->mutex);
    // While the job is not stopped, the program's application object exists: it stops the job
    // before it goes.
    if (!job->stopped)
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [job] { TakeWordCounts(job); }, Qt::QueuedConnection);
}

void StartWordCount() {
    static const bool stopsAtExit = [] {
        qAddPostRoutine(StopWordCount);
        return true;
    }();
    (void)stopsAtExit;
    auto job = std::make_shared<WordCountJob>();
    for (const Notel& n : Project().notels)
        if (n.words < 0)
            job->contents.push_back(n.content);
    job->words.assign(job->contents.size(), 0);
    job->gate = gWordCountGate;
    gWordCount = job;
    gWordCountThread = std::thread(CountInBackground, job);
}

} // namespace

qint64 KnownWordTotal() {
    const ProjectState& project = Project();
    if (project.uncountedNotels == 0)
        return project.wordTotal;
    if (gWordCount)
        return -1;
    qint64 chars = 0;
    for (const Notel& n : project.notels)
        if (n.words < 0)
            chars += n.content.size();
    if (chars < kCountAtOnceChars || !QCoreApplication::instance())
        return ProjectWordTotal();
    StartWordCount();
    return -1;
}

void StopWordCount() {
    if (!gWordCount)
        return;
    gWordCount->stopping = true;
    {
        const std::lock_guard lock(gWordCount->mutex);
        gWordCount->stopped = true;
    }
    // A stopped count touches nothing but its own copies, so it is not waited for: a reset
    // never waits on the words of a project being closed.
    gWordCountThread.detach();
    gWordCount.reset();
}

void SetWordCountGate(std::function<void()> gate) { gWordCountGate = std::move(gate); }

void SetNotelContent(Notel& n, QString content) {
    const qint64 before = Project().wordTotal;
    SetNotelContentQuietly(n, std::move(content));
    if (Project().wordTotal != before)
        NotifyProjectChanged(ProjectChange::Words);
}

void SelectNotelById(int id) {
    const int at = PositionOf(id);
    if (at >= 0) {
        Cursor() = at;
        return;
    }
    ShowMessage(QStringLiteral("Error"), QStringLiteral("Failed: SelectNotelById(id.i = ") +
                                             QString::number(id) + QLatin1Char(')'));
    Terminate();
}

void DeleteNotel(int id) {
    if (id == -1)
        return;
    if (id == Project().selectedNotelId)
        Project().selectedNotelId = -1;
    RemoveConnectionsTo(id);
    SelectNotelById(id);
    auto& list = Notels();
    const int at = Cursor();
    MarkProjectChanged();
    SetNotelContent(list[static_cast<size_t>(at)], QString());
    const bool followed = IndexFollowsList();
    list.erase(list.begin() + at);
    IndexRemoved(static_cast<size_t>(at), id, followed);
    Cursor() = at - 1;
    // The compilation must not keep an entry that names the deleted notel.
    auto& entries = Project().compilationEntries;
    const auto before = entries.size();
    std::erase_if(entries, [id](const CompilationEntry& e) { return e.notelId == id; });
    if (entries.size() != before) {
        for (size_t i = 0; i < entries.size(); ++i)
            entries[i].position = static_cast<int>(i);
        NotifyProjectChanged(ProjectChange::Compilation);
        Cursor() = at - 1; // the listeners' refill looked the entries up with the cursor
    }
}

void SetConnection(int id, int target) {
    const int at = PositionOf(id);
    if (at < 0)
        return;
    Notel& n = Notels()[static_cast<size_t>(at)];
    if (n.connect_id != target)
        MarkProjectChanged();
    n.connect_id = target;
}

void Disconnect(int id) { SetConnection(id, -1); }

int FindNotelConnectingTo(int id) {
    return KeepingCursor([id] {
        for (const Notel& n : Notels())
            if (n.connect_id == id)
                return n.id;
        return -1;
    });
}

void RemoveConnectionsTo(int id) {
    // Disconnect by position: FindNotelConnectingTo gives an id, and ids may repeat in a file.
    for (Notel& n : Notels())
        if (n.connect_id == id) {
            n.connect_id = -1;
            MarkProjectChanged();
        }
}

void ConnectionChain(int id, QList<int>& out) {
    if (id == -1)
        return;
    SelectNotelById(id);
    int steps = 0;
    while (CurrentNotel()->connect_id != -1) {
        const int next = CurrentNotel()->connect_id;
        // A connection from a file may name no notel; the chain ends there.
        if (!NotelExists(next))
            break;
        out.append(next);
        SelectNotelById(next);
        if (++steps > 100)
            break;
    }
}

int NotelAt(int x, int y) {
    return KeepingCursor([x, y] {
        for (const Notel& n : Notels()) {
            const qint64 size = NotelBoxSize(n);
            if (x >= n.x && x <= qint64(n.x) + size && y >= n.y && y <= qint64(n.y) + size)
                return n.id;
        }
        return -1;
    });
}

const NotelType* NotelDrawSlot(const Notel& n) {
    return ThemeTypeSlot(n.type == COMPILATION_NOTEL_TYPE ? 0 : n.type);
}

int NotelDrawSize(const Notel& n) {
    const NotelType* slot = NotelDrawSlot(n);
    return slot ? std::max(0, slot->size) : 0;
}
