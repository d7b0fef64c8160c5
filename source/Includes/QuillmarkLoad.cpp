#include "QuillmarkLoad.h"

#include "Func_Notels.h"
#include "Platform.h"
#include "ProjectNotifier.h"
#include "QuillmarkStructures.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <algorithm>
#include <array>
#include <bit>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <expat.h>
#ifdef __SSE2__
#include <emmintrin.h>
#endif
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <sys/mman.h>
#include <system_error>
#include <thread>
#include <type_traits>
#include <unistd.h>
#include <vector>

namespace {

// The integer rule of ParseXmlInteger over UTF-16 or UTF-8 units: only ASCII counts, so an
// attribute is read from expat's bytes without making a string of it first.
template <typename Unit> int ParseInteger(const Unit* text, qsizetype n) {
    auto at = [&](qsizetype i) {
        return static_cast<uint>(static_cast<std::make_unsigned_t<Unit>>(text[i]));
    };
    qsizetype i = 0;
    while (i < n && (at(i) == ' ' || at(i) == '\t'))
        ++i;
    bool negative = false;
    if (i < n && (at(i) == '+' || at(i) == '-')) {
        negative = at(i) == '-';
        ++i;
    }
    uint base = 10;
    if (i < n && at(i) == '$') {
        base = 16;
        ++i;
    } else if (i < n && at(i) == '%') {
        base = 2;
        ++i;
    }
    quint32 value = 0;
    for (; i < n; ++i) {
        const uint c = at(i);
        const uint lower = c | 0x20u;
        const uint digit = c >= '0' && c <= '9'                         ? c - '0'
                           : base == 16 && lower >= 'a' && lower <= 'f' ? lower - 'a' + 10
                                                                        : 99;
        if (digit >= base)
            break;
        value = value * base + digit;
    }
    if (negative)
        value = 0u - value;
    return static_cast<int>(value);
}

// Limits that keep a hostile or broken file from exhausting the program. A project needs five
// levels of elements; nothing a person writes by hand comes near 1024.
constexpr int kMaxDepth = 1024;
// Memory expat may hold at once: its input buffer must hold a whole tag, comment or
// declaration, so this bounds the size of one piece of markup. Texts in CDATA sections are
// passed on in pieces and do not count here.
constexpr size_t kMaxParserBytes = size_t(32) << 20;
// Memory the gathered project may take (texts as the program holds them, notels, compilation
// entries) grows with the file: whatever the program writes must load again. A byte of text
// becomes at most two characters (a line feed read back as CR LF), and a notel the program
// writes takes far more bytes in the file than it is charged for, so six times the file's size
// plus a margin holds any such file, while a file of millions of tiny elements is refused.
constexpr qint64 kProjectBytesBase = qint64(128) << 20;
constexpr qint64 kProjectBytesPerFileByte = 6;

qint64 ProjectBytesAllowed(qint64 fileSize) {
    return kProjectBytesBase + kProjectBytesPerFileByte * std::max<qint64>(fileSize, 0);
}

// expat's memory, counted. Its allocation functions take no user data, and a parse runs on
// one thread from start to end, so the count is per thread.
struct ParserMemory {
    size_t used = 0;
    // Room for the input when a whole file is handed over in one piece; it is input, not
    // markup held, so it does not eat into the limit.
    size_t inputRoom = 0;
    size_t Limit() const { return kMaxParserBytes + inputRoom; }
    bool refused = false;
};
thread_local ParserMemory tParserMemory;

// Each block carries its size in front of it, aligned for any type.
constexpr size_t kHeader = alignof(std::max_align_t);

void* CountedMalloc(size_t size) {
    ParserMemory& m = tParserMemory;
    if (size > m.Limit() - m.used) {
        m.refused = true;
        return nullptr;
    }
    auto* block = static_cast<unsigned char*>(std::malloc(size + kHeader));
    if (!block)
        return nullptr;
    std::memcpy(block, &size, sizeof size);
    m.used += size;
    return block + kHeader;
}

void CountedFree(void* ptr) {
    if (!ptr)
        return;
    auto* block = static_cast<unsigned char*>(ptr) - kHeader;
    size_t size = 0;
    std::memcpy(&size, block, sizeof size);
    tParserMemory.used -= size;
    std::free(block);
}

void* CountedRealloc(void* ptr, size_t size) {
    if (!ptr)
        return CountedMalloc(size);
    ParserMemory& m = tParserMemory;
    auto* block = static_cast<unsigned char*>(ptr) - kHeader;
    size_t old = 0;
    std::memcpy(&old, block, sizeof old);
    if (size > old && size - old > m.Limit() - m.used) {
        m.refused = true;
        return nullptr;
    }
    auto* grown = static_cast<unsigned char*>(std::realloc(block, size + kHeader));
    if (!grown)
        return nullptr;
    std::memcpy(grown, &size, sizeof size);
    m.used = m.used - old + size;
    return grown + kHeader;
}

const XML_Memory_Handling_Suite kCountedMemory = {CountedMalloc, CountedRealloc, CountedFree};

// What a parse gathers. It reaches the project only when the whole file parsed, so a broken
// file loads nothing.
struct PendingProject {
    std::vector<Notel> notels;
    std::vector<int> compilationIds;
    bool hasCompilation = false;
    int useDescription = 0;
    int useContent = 0;
    bool hasTheme = false;
    QString themeName;
    bool hasWorkspace = false;
    int workspaceSize = 0;
    int boldBaseType = 0;
    int targetWordCount = 0;
    bool hasProject = false; // the root is <quillmark> and holds a <project>
};

// `text` with each line feed replaced by `lineBreak`, in one pass: QString::replace moves the
// rest of the text at every replacement, which takes minutes for a text of many megabytes.
QString WithLineBreak(const QString& text, const QString& lineBreak) {
    const qsizetype feeds = lineBreak == QLatin1String("\n") ? 0 : text.count(QLatin1Char('\n'));
    if (feeds == 0)
        return text;
    QString out;
    out.reserve(text.size() + feeds * (lineBreak.size() - 1));
    const QStringView all(text);
    qsizetype from = 0;
    for (qsizetype at; (at = text.indexOf(QLatin1Char('\n'), from)) >= 0; from = at + 1) {
        out += all.sliced(from, at - from);
        out += lineBreak;
    }
    out += all.sliced(from);
    return out;
}

// Bytes readable after the end of a text handed to DecodeUtf8, and units writable after the
// end of what it writes: ASCII is decoded sixteen bytes at a time, also at the end of a text.
constexpr qsizetype kDecodeSlack = 16;

// UTF-8 that expat has checked, decoded to UTF-16 at `out`; returns the end of what was
// written. Runs of ASCII and two-byte sequences (the letters of European languages) are decoded
// here, a few times faster than a general decoder; longer sequences go to Qt's decoder, which
// also gives the same replacement characters as QString::fromUtf8 for anything malformed.
char16_t* DecodeUtf8(char16_t* out, const char* begin, const char* end) {
    const auto* s = reinterpret_cast<const unsigned char*>(begin);
    const auto* const e = reinterpret_cast<const unsigned char*>(end);
    while (s < e) {
#ifdef __SSE2__
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s));
        const __m128i zero = _mm_setzero_si128();
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_unpacklo_epi8(bytes, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 8), _mm_unpackhi_epi8(bytes, zero));
        const uint high = uint(_mm_movemask_epi8(bytes));
        const qsizetype ascii = std::min<qsizetype>(high ? std::countr_zero(high) : 16, e - s);
        s += ascii;
        out += ascii;
        if (ascii == 16 || s == e)
            continue;
#endif
        const uint c = *s;
        if (c < 0x80) {
            *out++ = char16_t(c);
            ++s;
        } else if (c >= 0xC2 && c <= 0xDF && e - s >= 2 && (s[1] & 0xC0) == 0x80) {
            *out++ = char16_t(((c & 0x1F) << 6) | (s[1] & 0x3Fu));
            s += 2;
        } else {
            // Up to the next ASCII byte, where every decoder starts afresh.
            const unsigned char* run = s + 1;
            while (run < e && *run >= 0x80)
                ++run;
            QStringDecoder decoder(QStringDecoder::Utf8,
                                   QStringDecoder::Flag::Stateless |
                                       QStringDecoder::Flag::ConvertInitialBom);
            out = reinterpret_cast<char16_t*>(
                decoder.appendToBuffer(reinterpret_cast<QChar*>(out),
                                       QByteArrayView(reinterpret_cast<const char*>(s), run - s)));
            s = run;
        }
    }
    return out;
}

// UTF-8 that expat has checked, decoded to UTF-16 at `out` with each line feed written as
// `lineBreak`; returns the end of what was written. Reads and writes kDecodeSlack past the ends.
char16_t* DecodeLines(char16_t* out, const char* p, const char* end, const QString& lineBreak) {
    if (lineBreak == QLatin1String("\n"))
        return DecodeUtf8(out, p, end);
    for (;;) {
        const auto* feed = static_cast<const char*>(std::memchr(p, '\n', size_t(end - p)));
        out = DecodeUtf8(out, p, feed ? feed : end);
        if (!feed)
            return out;
        for (QChar c : lineBreak)
            *out++ = c.unicode();
        p = feed + 1;
    }
}

// The UTF-16 units UTF-8 that expat has checked decodes to: one for each character, two for
// one beyond the 16-bit range (a four-byte sequence).
qsizetype Utf16Units(const char* s, qsizetype n) {
    qsizetype units = n;
    qsizetype i = 0;
#ifdef __SSE2__
    for (; i + 16 <= n; i += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
        // As signed bytes, 0x80-0xBF (the bytes that continue a sequence) lie below -64 and
        // 0xF0-0xF4 (those that start four-byte ones) above -17.
        const uint continuing = uint(_mm_movemask_epi8(_mm_cmplt_epi8(bytes, _mm_set1_epi8(-64))));
        const uint long4 = uint(_mm_movemask_epi8(_mm_cmpgt_epi8(bytes, _mm_set1_epi8(-17))));
        units += std::popcount(long4) - std::popcount(continuing);
    }
#endif
    for (; i < n; ++i) {
        const auto c = static_cast<unsigned char>(s[i]);
        if ((c & 0xC0) == 0x80)
            --units;
        else if (c >= 0xF0)
            ++units;
    }
    return units;
}

qsizetype LineFeeds(const char* s, qsizetype n) {
    qsizetype feeds = 0;
    for (const char* q = s; (q = static_cast<const char*>(std::memchr(q, '\n', size_t(s + n - q))));
         ++q)
        ++feeds;
    return feeds;
}

// Decodes the texts of a file read whole on a thread of its own while expat goes on parsing:
// the reader hands over where each text lies in the file's bytes, which stay in place until
// the parse is over, and takes the texts once the parse is done. A text is a list of pieces of
// the file, each with the line feeds expat reported on their own after it; whole batches of
// texts go across, so that the two threads seldom meet.
class TextDecoder {
public:
    TextDecoder(const char* bytes, QString lineBreak)
        : bytes_(bytes), lineBreak_(std::move(lineBreak)), thread_([this] { Run(); }) {}
    ~TextDecoder() {
        {
            const std::lock_guard lock(mutex_);
            stopped_ = true;
            done_ = true;
        }
        changed_.notify_all();
        if (thread_.joinable())
            thread_.join();
    }
    TextDecoder(const TextDecoder&) = delete;
    TextDecoder& operator=(const TextDecoder&) = delete;

    // The reader's side: the pieces of the text being gathered, in order.
    void AddPiece(const char* at, int length) {
        if (batch_.pieces.size() > size_t(pieceStart_)) {
            Piece& last = batch_.pieces.back();
            if (last.feedsAfter == 0 && bytes_ + last.offset + last.length == at) {
                last.length += quint32(length); // expat reports a long run of text in parts
                return;
            }
        }
        batch_.pieces.push_back({at - bytes_, quint32(length), 0});
    }
    void AddLineFeed() {
        if (batch_.pieces.size() > size_t(pieceStart_))
            ++batch_.pieces.back().feedsAfter;
        else
            batch_.pieces.push_back({0, 0, 1});
    }
    // Forgets the pieces of the text being gathered.
    void DropText() { batch_.pieces.resize(size_t(pieceStart_)); }
    // Ends the text made of the pieces gathered since the last one ended, at most `room` units
    // long once decoded; returns its number among the texts.
    int EndText(qsizetype room) {
        const int count = int(batch_.pieces.size()) - pieceStart_;
        batch_.texts.push_back({pieceStart_, count, room});
        pieceStart_ = int(batch_.pieces.size());
        if (batch_.pieces.size() >= kBatchPieces || batch_.texts.size() >= kBatchTexts)
            Hand();
        return texts_++;
    }
    // Appends the bytes of the text being gathered to `bytes`.
    void AppendText(std::string& bytes) const {
        for (size_t i = size_t(pieceStart_); i < batch_.pieces.size(); ++i) {
            const Piece& piece = batch_.pieces[i];
            bytes.append(bytes_ + piece.offset, size_t(piece.length));
            bytes.append(size_t(piece.feedsAfter), '\n');
        }
    }
    // The bytes the pieces lie in.
    const char* Bytes() const { return bytes_; }
    // Waits for every text to be decoded and returns them, by number.
    std::vector<QString>& Finish() {
        Hand();
        {
            const std::lock_guard lock(mutex_);
            done_ = true;
        }
        changed_.notify_all();
        if (thread_.joinable())
            thread_.join();
        return results_;
    }

private:
    // Bytes of the file and the line feeds expat reported on their own after them.
    struct Piece {
        qsizetype offset;
        quint32 length;
        quint32 feedsAfter;
    };
    struct Text {
        int first, count;
        qsizetype room;
    };
    struct Batch {
        std::vector<Piece> pieces;
        std::vector<Text> texts;
    };
    static constexpr size_t kBatchPieces = 16384;
    static constexpr size_t kBatchTexts = 1024;

    // Hands the ended texts over (between texts only).
    void Hand() {
        if (batch_.texts.empty())
            return;
        {
            const std::lock_guard lock(mutex_);
            full_.push_back(std::move(batch_));
            if (!spare_.empty()) {
                batch_ = std::move(spare_.back());
                spare_.pop_back();
            } else {
                batch_ = Batch{};
            }
        }
        changed_.notify_one();
        pieceStart_ = 0;
    }

    void Run() {
        std::unique_lock lock(mutex_);
        for (;;) {
            changed_.wait(lock, [this] { return done_ || !full_.empty(); });
            if (stopped_ || full_.empty())
                return;
            Batch batch = std::move(full_.front());
            full_.pop_front();
            lock.unlock();
            for (const Text& t : batch.texts)
                results_.push_back(Decode(batch, t));
            batch.pieces.clear();
            batch.texts.clear();
            lock.lock();
            spare_.push_back(std::move(batch));
        }
    }

    QString Decode(const Batch& batch, const Text& t) const {
        QString text(t.room + kDecodeSlack, Qt::Uninitialized);
        auto* const begin = reinterpret_cast<char16_t*>(text.data());
        char16_t* out = begin;
        for (int i = t.first; i < t.first + t.count; ++i) {
            const Piece& piece = batch.pieces[size_t(i)];
            const char* from = bytes_ + piece.offset;
            out = DecodeLines(out, from, from + piece.length, lineBreak_);
            for (quint32 feed = 0; feed < piece.feedsAfter; ++feed)
                for (QChar c : lineBreak_)
                    *out++ = c.unicode();
        }
        text.truncate(out - begin);
        return text;
    }

    const char* const bytes_;
    const QString lineBreak_;
    // The reader's side.
    Batch batch_;
    int pieceStart_ = 0;
    int texts_ = 0;
    // Shared, under the mutex.
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Batch> full_;
    std::vector<Batch> spare_;
    bool done_ = false;
    bool stopped_ = false;
    // The decoding thread's, until Finish has joined it.
    std::vector<QString> results_;
    std::thread thread_; // last: it starts once the rest is ready
};

// The role of an open element; everything inside an element of no interest is skipped.
enum class Role { Root, Project, Notels, Notel, TextField, Compilation, Skipped };

enum class TextField { Title, Desc, Content };

class ProjectReader {
public:
    ProjectReader(PendingProject& out, XML_Parser parser, qint64 maxBytes)
        : out_(out), parser_(parser), maxBytes_(maxBytes) {}

    // Why the reader stopped the parser, empty while it did not.
    const QString& Refusal() const { return refusal_; }

    // Texts whose bytes lie in `decoder`'s bytes, from `begin` to `end`, go to it to be decoded
    // instead of being decoded here; TakeDecodedTexts puts them into the notels.
    void DecodeWith(TextDecoder* decoder, const char* end) {
        decoder_ = decoder;
        bytesEnd_ = end;
    }
    void TakeDecodedTexts() {
        if (!decoder_)
            return;
        std::vector<QString>& texts = decoder_->Finish();
        for (size_t i = 0; i < out_.notels.size(); ++i) {
            Notel& n = out_.notels[i];
            QString* fields[] = {&n.title, &n.desc, &n.content};
            for (int f = 0; f < 3; ++f)
                if (const int text = textsOf_[i][size_t(f)]; text >= 0)
                    *fields[f] = std::move(texts[size_t(text)]);
        }
    }

    void Start(const char* name, const char** attrs) {
        if (!refusal_.isEmpty())
            return;
        const int depth = static_cast<int>(stack_.size());
        if (depth >= kMaxDepth) {
            Refuse(QStringLiteral("elements nested too deeply (more than ") +
                   QString::number(kMaxDepth) + QStringLiteral(" levels)"));
            return;
        }
        const Role parent = depth ? stack_.back() : Role::Skipped;
        Role role = Role::Skipped;
        lastWasCdata_ = false;
        if (depth == 0) {
            role = Is(name, "quillmark") ? Role::Root : Role::Skipped;
        } else if (parent == Role::Root) {
            role = Is(name, "project") ? Role::Project : Role::Skipped;
            out_.hasProject = out_.hasProject || role == Role::Project;
        } else if (parent == Role::Project) {
            if (Is(name, "notels")) {
                role = Role::Notels;
            } else if (Is(name, "compilation")) {
                role = Role::Compilation;
                out_.hasCompilation = true;
                out_.useDescription = Attr(attrs, "use_description") != 0 ? 1 : 0;
                out_.useContent = Attr(attrs, "use_content") != 0 ? 1 : 0;
            } else if (Is(name, "theme")) {
                out_.hasTheme = true;
                std::string theme = AttrText(attrs, "value");
                out_.themeName = Text(theme);
                Charge(2 * out_.themeName.size());
            } else if (Is(name, "workspace")) {
                out_.hasWorkspace = true;
                out_.workspaceSize = Attr(attrs, "size");
                out_.boldBaseType = Attr(attrs, "bold");
                out_.targetWordCount = Attr(attrs, "targetwordcount");
            }
        } else if (parent == Role::Compilation) {
            if (Is(name, "notel")) {
                out_.compilationIds.push_back(Attr(attrs, "id"));
                Charge(3 * qint64(sizeof(CompilationEntry)));
            }
        } else if (parent == Role::Notels) {
            if (Is(name, "notel")) {
                role = Role::Notel;
                notel_ = Notel{};
                notelTexts_ = {-1, -1, -1};
                notel_.id = Attr(attrs, "id");
                // The notel is held up to three times: while gathered, while the gathered list
                // grows, and in the store.
                Charge(3 * qint64(sizeof(Notel)));
            }
        } else if (parent == Role::Notel) {
            if (Is(name, "title") || Is(name, "desc") || Is(name, "content")) {
                role = Role::TextField;
                field_ = Is(name, "title")  ? TextField::Title
                         : Is(name, "desc") ? TextField::Desc
                                            : TextField::Content;
                FieldText().clear();
                fieldBytes_.clear();
                StartFieldPieces();
                fieldHasChild_ = false;
                inFieldCdata_ = false;
            } else if (Is(name, "type")) {
                notel_.type = Attr(attrs, "value");
            } else if (Is(name, "state")) {
                notel_.state = Attr(attrs, "value");
            } else if (Is(name, "connect_id")) {
                notel_.connect_id = Attr(attrs, "value");
            } else if (Is(name, "pos")) {
                notel_.x = Attr(attrs, "x");
                notel_.y = Attr(attrs, "y");
            }
        } else if (parent == Role::TextField) {
            fieldHasChild_ = true; // an element as the first child: the field stays empty
        }
        stack_.push_back(role);
    }

    void End() {
        lastWasCdata_ = false;
        if (stack_.empty() || !refusal_.isEmpty())
            return;
        const Role role = stack_.back();
        stack_.pop_back();
        if (role == Role::Notel) {
            out_.notels.push_back(std::move(notel_));
            if (decoder_)
                textsOf_.push_back(notelTexts_);
        } else if (role == Role::TextField) {
            int& text = notelTexts_[size_t(field_)];
            if (decoder_ && !fieldOwned_) {
                // Decoded on the other thread; charged now as the text it becomes.
                text = decoder_->EndText(fieldRoom_);
                Charge(2 * fieldUnits_);
            } else {
                text = -1;
                FieldText() = Text(fieldBytes_);
                fieldBytes_.clear(); // keeps its capacity for the next field
                Charge(2 * FieldText().size());
            }
        }
    }

    void StartCdata() {
        if (stack_.empty() || stack_.back() != Role::TextField)
            return;
        // The first child node gives the text; sections that follow it directly (a text with
        // "]]>" is written as several) are joined to it.
        if (!fieldHasChild_) {
            fieldHasChild_ = true;
            fieldBytes_.clear();
            StartFieldPieces();
            inFieldCdata_ = true;
        } else if (lastWasCdata_ && continuingFirst_) {
            inFieldCdata_ = true;
        }
        lastWasCdata_ = false;
    }

    void EndCdata() {
        continuingFirst_ = inFieldCdata_;
        inFieldCdata_ = false;
        lastWasCdata_ = true;
    }

    void Characters(const char* s, int len) {
        if (inFieldCdata_ && refusal_.isEmpty()) {
            // The bytes are held once as read and twice as long as text: count that before
            // taking them.
            if (used_ + 3 * (fieldSize_ + len) > maxBytes_) {
                Charge(3 * (fieldSize_ + len));
                return;
            }
            fieldSize_ += len;
            if (decoder_ && !fieldOwned_) {
                const qsizetype breakUnits = lineBreak_.size();
                if (s >= decoder_->Bytes() && s + len <= bytesEnd_) {
                    decoder_->AddPiece(s, len);
                    const qsizetype feeds = breakUnits != 1 ? LineFeeds(s, len) : 0;
                    fieldUnits_ += Utf16Units(s, len) + feeds * (breakUnits - 1);
                    fieldRoom_ += len + feeds * (breakUnits - 1);
                    return;
                }
                if (len == 1 && *s == '\n') {
                    decoder_->AddLineFeed(); // expat reports a line break on its own
                    fieldUnits_ += breakUnits;
                    fieldRoom_ += breakUnits;
                    return;
                }
                // Bytes expat made itself (from a file in another encoding): this text is
                // gathered and decoded here, as without a decoder.
                OwnFieldBytes();
            }
            fieldBytes_.append(s, size_t(len));
            return;
        }
        lastWasCdata_ = false;
    }

    void Other() { lastWasCdata_ = false; }

    void SetLineBreak(QString lineBreak) { lineBreak_ = std::move(lineBreak); }
    const QString& LineBreak() const { return lineBreak_; }

private:
    // A text field's first text starts: nothing of it is gathered yet.
    void StartFieldPieces() {
        fieldSize_ = 0;
        fieldUnits_ = 0;
        fieldRoom_ = 0;
        fieldOwned_ = false;
        if (decoder_)
            decoder_->DropText();
    }

    // Takes the pieces of the text gathered so far back from the decoder, as bytes.
    void OwnFieldBytes() {
        fieldOwned_ = true;
        fieldBytes_.clear();
        decoder_->AppendText(fieldBytes_);
        decoder_->DropText();
    }

    void Refuse(const QString& why) {
        if (refusal_.isEmpty()) {
            refusal_ = why;
            XML_StopParser(parser_, XML_FALSE);
        }
    }

    void Charge(qint64 bytes) {
        used_ += bytes;
        if (used_ > maxBytes_)
            Refuse(QStringLiteral("project too large to load (more than ") +
                   QString::number(maxBytes_ >> 20) + QStringLiteral(" MB of text and notels)"));
    }

    static bool Is(const char* name, const char* wanted) { return std::strcmp(name, wanted) == 0; }

    static const char* AttrText(const char** attrs, const char* name) {
        for (int i = 0; attrs[i]; i += 2)
            if (std::strcmp(attrs[i], name) == 0)
                return attrs[i + 1];
        return "";
    }

    static int Attr(const char** attrs, const char* name) {
        const char* text = AttrText(attrs, name);
        return ParseInteger(text, static_cast<qsizetype>(std::strlen(text)));
    }

    // Line feeds become the line break the file itself uses. The text is decoded straight into
    // its final size: a decode followed by a replace would cost a second pass and a second
    // string as long as the text.
    // The bytes get room for the decoder appended.
    QString Text(std::string& bytes) const {
        const auto size = qsizetype(bytes.size());
        bytes.append(size_t(kDecodeSlack), '\0');
        const char* p = bytes.data();
        qsizetype feeds = 0;
        if (lineBreak_ != QLatin1String("\n"))
            for (const char* q = p;
                 (q = static_cast<const char*>(std::memchr(q, '\n', size_t(p + size - q)))); ++q)
                ++feeds;
        // A U+FEFF at the start of a text is the text's own character, kept like any other, so
        // that a saved text loads back unchanged.
        // UTF-16 never takes more units than UTF-8 takes bytes.
        QString text(size + feeds * (lineBreak_.size() - 1) + kDecodeSlack, Qt::Uninitialized);
        auto* const begin = reinterpret_cast<char16_t*>(text.data());
        const char16_t* end = DecodeLines(begin, p, p + size, lineBreak_);
        text.truncate(end - begin);
        return text;
    }

    QString& FieldText() {
        switch (field_) {
        case TextField::Title:
            return notel_.title;
        case TextField::Desc:
            return notel_.desc;
        case TextField::Content:
            break;
        }
        return notel_.content;
    }

    PendingProject& out_;
    XML_Parser parser_;
    qint64 maxBytes_;
    QString refusal_;
    qint64 used_ = 0;
    std::vector<Role> stack_;
    Notel notel_;
    TextField field_ = TextField::Title;
    // The bytes of the field gathered so far (a std::string appends in place), and their count.
    std::string fieldBytes_;
    qint64 fieldSize_ = 0;
    // With a decoder: the field's text as pieces of the file's bytes, unless it had to be
    // gathered here (fieldOwned_); the units it decodes to; each notel's texts by number
    // (-1: decoded here).
    TextDecoder* decoder_ = nullptr;
    const char* bytesEnd_ = nullptr;
    bool fieldOwned_ = false;
    qint64 fieldUnits_ = 0;
    qint64 fieldRoom_ = 0; // the most units it may decode to, as the room to decode it in
    std::array<int, 3> notelTexts_{-1, -1, -1};
    std::vector<std::array<int, 3>> textsOf_;
    bool fieldHasChild_ = false;
    bool inFieldCdata_ = false;
    bool lastWasCdata_ = false;
    bool continuingFirst_ = false;
    QString lineBreak_ = QStringLiteral("\n");
};

// The line break a file uses, from its first CR or LF; the zero bytes of UTF-16 are passed over.
class LineBreakSniffer {
public:
    void Feed(const char* data, qsizetype size) {
        for (qsizetype i = 0; i < size && !done_; ++i) {
            const char c = data[i];
            if (sawCr_) {
                if (c == '\0')
                    continue;
                result_ = c == '\n' ? QStringLiteral("\r\n") : QStringLiteral("\r");
                done_ = true;
            } else if (c == '\r') {
                sawCr_ = true;
            } else if (c == '\n') {
                result_ = QStringLiteral("\n");
                done_ = true;
            }
        }
    }
    bool Done() const { return done_; }
    QString Result() const { return done_ || !sawCr_ ? result_ : QStringLiteral("\r"); }

private:
    bool sawCr_ = false;
    bool done_ = false;
    QString result_ = QStringLiteral("\n");
};

void XMLCALL OnStart(void* user, const XML_Char* name, const XML_Char** attrs) {
    static_cast<ProjectReader*>(user)->Start(name, attrs);
}
void XMLCALL OnEnd(void* user, const XML_Char*) { static_cast<ProjectReader*>(user)->End(); }
void XMLCALL OnCharacters(void* user, const XML_Char* s, int len) {
    static_cast<ProjectReader*>(user)->Characters(s, len);
}
void XMLCALL OnStartCdata(void* user) { static_cast<ProjectReader*>(user)->StartCdata(); }
void XMLCALL OnEndCdata(void* user) { static_cast<ProjectReader*>(user)->EndCdata(); }
void XMLCALL OnComment(void* user, const XML_Char*) { static_cast<ProjectReader*>(user)->Other(); }
void XMLCALL OnProcessing(void* user, const XML_Char*, const XML_Char*) {
    static_cast<ProjectReader*>(user)->Other();
}

struct ParserDeleter {
    void operator()(XML_Parser p) const { XML_ParserFree(p); }
};

void Apply(PendingProject& pending) {
    ProjectState& project = Project();
    if (pending.hasTheme)
        project.theme.name = pending.themeName;
    if (pending.hasWorkspace) {
        project.workspaceSize = pending.workspaceSize;
        project.boldBaseType = pending.boldBaseType;
        project.targetWordCount = pending.targetWordCount;
    }
    if (pending.hasCompilation) {
        project.useDescription = pending.useDescription;
        project.useContent = pending.useContent;
    }
    for (int id : pending.compilationIds) {
        CompilationEntry entry;
        entry.position = static_cast<int>(project.compilationEntries.size());
        entry.notelId = id;
        project.compilationEntries.push_back(entry);
    }
    project.notels.reserve(project.notels.size() + pending.notels.size());
    for (Notel& n : pending.notels) {
        AddNotel(n.x, n.y, QString(), QString(), n.type, n.state, QString(), n.id, n.connect_id);
        // The texts move in afterwards: sharing copies would touch every text's memory twice
        // more (taken here, let go with the gathered list).
        Notel& added = *CurrentNotel();
        added.title = std::move(n.title);
        added.desc = std::move(n.desc);
        SetNotelContentUncounted(added, std::move(n.content));
    }
    NotifyProjectChanged(ProjectChange::Words);
}

// Fresh memory about to be filled as a whole is mapped in one step: mapped page by page as the
// reading first touches it, it costs a fault for every 4 kB.
void PrepareRoom(void* room, qint64 size) {
#ifdef MADV_POPULATE_WRITE
    constexpr qint64 kWorthIt = qint64(4) << 20;
    if (size < kWorthIt)
        return;
    const auto page = uintptr_t(::sysconf(_SC_PAGESIZE));
    const uintptr_t from = (uintptr_t(room) + page - 1) & ~(page - 1);
    const uintptr_t to = (uintptr_t(room) + uintptr_t(size)) & ~(page - 1);
    if (to > from)
        ::madvise(reinterpret_cast<void*>(from), to - from, MADV_POPULATE_WRITE);
#else
    (void)room;
    (void)size;
#endif
}

void ShowLoadError(const QString& path, const QString& why) {
    ShowMessage(QStringLiteral("Error"),
                QStringLiteral("Could not load:") + path + QLatin1Char('\n') + why);
}

bool Parse(QIODevice& device, const QString& path, qint64 size) {
    PendingProject pending;
    LineBreakSniffer sniffer;
    // expat counts lines and columns over every piece that is not the last one, a second pass
    // over the bytes that costs about as much as the parse itself: a file of a size a project
    // may have goes to it whole, as one last piece.
    constexpr qint64 kWholeFileBytes = qint64(64) << 20;
    const qint64 wholeSize = device.isSequential() ? 0 : size;
    const bool whole = wholeSize > 0 && wholeSize <= kWholeFileBytes;
    tParserMemory = ParserMemory{};
    // expat rounds its buffer up to a power of two.
    tParserMemory.inputRoom = whole ? 2 * size_t(wholeSize) : 0;
    std::unique_ptr<XML_ParserStruct, ParserDeleter> parser(
        XML_ParserCreate_MM(nullptr, &kCountedMemory, nullptr));
    if (!parser)
        return false;
    XML_Parser p = parser.get();
    ProjectReader reader(pending, p, ProjectBytesAllowed(size));
    XML_SetUserData(p, &reader);
    XML_SetElementHandler(p, OnStart, OnEnd);
    XML_SetCharacterDataHandler(p, OnCharacters);
    XML_SetCdataSectionHandler(p, OnStartCdata, OnEndCdata);
    XML_SetCommentHandler(p, OnComment);
    XML_SetProcessingInstructionHandler(p, OnProcessing);
    // Declared after the parser, so that it has stopped before the parser's buffer goes.
    std::optional<TextDecoder> decoder;

    // expat starts an unfinished tag or comment from its beginning each time more input
    // arrives, so feeding a long one in small pieces takes time that grows with its square.
    // The pieces grow with what has been read, so that even the longest piece of markup is
    // scanned only a few times; their size stays small beside the parser's memory limit.
    constexpr qint64 kMinChunk = qint64(64) << 10;
    constexpr qint64 kMaxChunk = qint64(4) << 20;
    qint64 fed = 0;
    bool ok = true;
    for (;;) {
        const int chunk = static_cast<int>(
            whole && fed == 0 ? wholeSize : std::clamp(fed / 4, kMinChunk, kMaxChunk));
        // A file read whole stays where it was read until the parse is over: its texts are
        // decoded on another thread while expat parses, straight from the buffer, which then
        // holds room for the decoder to read a little beyond the last byte.
        const bool readingWhole = whole && fed == 0;
        void* buffer = XML_GetBuffer(p, chunk + (readingWhole ? int(kDecodeSlack) : 0));
        if (!buffer) {
            ok = false;
            break;
        }
        PrepareRoom(buffer, chunk);
        const qint64 got = device.read(static_cast<char*>(buffer), chunk);
        if (got < 0) {
            ShowLoadError(path, device.errorString());
            return false;
        }
        fed += std::max<qint64>(got, 0);
        const bool last = got <= 0 || (!device.isSequential() && device.atEnd());
        if (got > 0 && !sniffer.Done()) {
            sniffer.Feed(static_cast<const char*>(buffer), got);
            if (sniffer.Done())
                reader.SetLineBreak(sniffer.Result());
        }
        if (readingWhole && last && got > 0) {
            // Without a second thread the texts are decoded as they come.
            try {
                decoder.emplace(static_cast<const char*>(buffer), reader.LineBreak());
                reader.DecodeWith(&*decoder, static_cast<const char*>(buffer) + got);
            } catch (const std::system_error&) {
                decoder.reset();
            }
        }
        if (XML_ParseBuffer(p, got > 0 ? static_cast<int>(got) : 0, last) != XML_STATUS_OK) {
            ok = false;
            break;
        }
        if (last)
            break;
    }
    if (!ok) {
        QString why = reader.Refusal();
        if (why.isEmpty() && tParserMemory.refused)
            why = QStringLiteral("markup too large to load (a single tag, comment or "
                                 "declaration needs more than ") +
                  QString::number(kMaxParserBytes >> 20) + QStringLiteral(" MB)");
        if (why.isEmpty())
            why = QString::fromUtf8(XML_ErrorString(XML_GetErrorCode(p)));
        ShowMessage(QStringLiteral("Error in XML-File"),
                    QStringLiteral("Error (line ") + QString::number(XML_GetCurrentLineNumber(p)) +
                        QStringLiteral(") =") + why + QStringLiteral("\nFile=") + path);
        return false;
    }
    if (!pending.hasProject) {
        ShowLoadError(path, QStringLiteral("The file is not a Quillmark project."));
        return false;
    }
    reader.TakeDecodedTexts();
    // A file whose only line break came after all its texts were read gets the same rule.
    if (!sniffer.Done() && sniffer.Result() != QLatin1String("\n")) {
        const QString lb = sniffer.Result();
        for (Notel& n : pending.notels) {
            n.title = WithLineBreak(n.title, lb);
            n.desc = WithLineBreak(n.desc, lb);
            n.content = WithLineBreak(n.content, lb);
        }
        pending.themeName = WithLineBreak(pending.themeName, lb);
    }
    Apply(pending);
    return true;
}

} // namespace

int ParseXmlInteger(QStringView text) { return ParseInteger(text.utf16(), text.size()); }

bool LoadProjectFile(const QString& path) {
    const QFileInfo info(path);
    if (!info.exists())
        return true;
    if (info.isDir()) {
        ShowLoadError(path, QStringLiteral("It is a folder."));
        return false;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        ShowLoadError(path, file.errorString());
        return false;
    }
    if (info.isFile() && file.size() == 0)
        return true;
    return Parse(file, path, file.size());
}

bool LoadProjectData(const QByteArray& data, const QString& path) {
    if (data.isEmpty())
        return true;
    QByteArray copy = data;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    return Parse(buffer, path, data.size());
}
