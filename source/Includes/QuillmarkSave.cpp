#include "QuillmarkSave.h"

#include "Common/SafeFile.h"
#include "Platform.h"
#include "QuillmarkStructures.h"

#include <bit>
#include <charconv>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <emmintrin.h>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace {

constexpr char kLineBreak[] = "\r\n";
constexpr char kSpaces[] = "                ";
// A file is written in pieces of about this size, while the rest is still being encoded.
constexpr qsizetype kPieceBytes = 1 << 20;
// Texts are encoded this many characters at a time, so that a huge text needs no huge buffer.
constexpr qsizetype kTextSlice = 1 << 16;
// The most bytes one character of a text can take in the file: three as UTF-8, and a ">" that
// closes a "]]" takes twelve more for the split of the CDATA section.
constexpr qsizetype kMaxBytesPerChar = 3 + 12;
// Buffers of a save: the one being encoded and those waiting for the disk or being written.
constexpr int kPieceBuffers = 3;
constexpr qsizetype kPieceCapacity = kPieceBytes + kTextSlice * kMaxBytesPerChar + 4096;

constexpr char kSplitSection[] = "]]><![CDATA[";

// Characters that no XML document can hold, not even as a reference: control characters other
// than tab, line feed and carriage return, the non-characters FFFE and FFFF, and halves of
// surrogate pairs that stand alone. Written as they are, they would make the file unreadable.
bool IsXmlChar(char32_t c) {
    if (c < 0x20)
        return c == '\t' || c == '\n' || c == '\r';
    return c < 0xD800 || (c > 0xDFFF && c < 0xFFFE) || (c > 0xFFFF && c <= 0x10FFFF);
}

// The text as UTF-8, every character that XML cannot hold replaced by U+FFFD, so that a
// pasted control character costs that character and not the whole project.
QByteArray XmlUtf8(const QString& text) {
    QString safe;
    safe.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            safe.append(c);
            safe.append(text[++i]);
        } else if (IsXmlChar(c.unicode())) {
            safe.append(c);
        } else {
            safe.append(QChar(QChar::ReplacementCharacter));
        }
    }
    return safe.toUtf8();
}

// A growing byte buffer that appends with a bounds check and a copy, nothing more: the
// document is mostly many small pieces.
class Bytes {
public:
    explicit Bytes(qsizetype capacity) { Grow(std::max<qsizetype>(capacity, 4096)); }
    Bytes(Bytes&& other) noexcept { *this = std::move(other); }
    Bytes& operator=(Bytes&& other) noexcept {
        data_ = std::move(other.data_);
        size_ = std::exchange(other.size_, 0);
        capacity_ = std::exchange(other.capacity_, 0);
        return *this;
    }

    qsizetype Size() const { return size_; }
    const char* Data() const { return data_.get(); }
    void Clear() { size_ = 0; }
    // Room for `n` more bytes; End() then says how many of them were used.
    char* Room(qsizetype n) {
        if (size_ + n > capacity_)
            Grow(size_ + n);
        return data_.get() + size_;
    }
    void End(const char* end) { size_ = end - data_.get(); }
    void Put(const char* s, qsizetype n) {
        std::memcpy(Room(n), s, size_t(n));
        size_ += n;
    }
    void Put(char c) {
        *Room(1) = c;
        ++size_;
    }

private:
    void Grow(qsizetype needed) {
        const qsizetype capacity = std::max(needed, capacity_ * 2);
        auto grown = std::make_unique_for_overwrite<char[]>(size_t(capacity));
        if (size_ > 0)
            std::memcpy(grown.get(), data_.get(), size_t(size_));
        data_ = std::move(grown);
        capacity_ = capacity;
    }

    std::unique_ptr<char[]> data_;
    qsizetype size_ = 0;
    qsizetype capacity_ = 0;
};

// Builds the document text directly; the layout is that of an element tree written with
// two-space indentation and CR LF line breaks. With a sink, the text is handed on in pieces
// as it grows, and only a piece is held at a time: the sink takes the full piece and leaves
// the buffer empty to go on with.
class DocumentWriter {
public:
    using Sink = std::function<bool(Bytes&)>;

    DocumentWriter(Bytes& out, Sink sink = {}) : out_(out), sink_(std::move(sink)) {}

    void Line(int depth) {
        out_.Put(kLineBreak, 2);
        out_.Put(kSpaces, depth * 2);
    }

    void StartTag(const char* name) {
        out_.Put('<');
        PutName(name);
    }
    void Attribute(const char* name, const QString& value) {
        out_.Put(' ');
        PutName(name);
        out_.Put("=\"", 2);
        AppendEscaped(value);
        out_.Put('"');
    }
    void Attribute(const char* name, int value) {
        out_.Put(' ');
        PutName(name);
        out_.Put("=\"", 2);
        AppendNumber(value);
        out_.Put('"');
    }
    void CloseStart() { out_.Put('>'); }
    void CloseEmpty() { out_.Put("/>", 2); }
    void EndTag(const char* name) {
        out_.Put("</", 2);
        PutName(name);
        out_.Put('>');
    }

    // A text element: the text in CDATA sections on its own line. "]]>" cannot stand inside
    // one section, so the text is split there and the reader joins the sections again.
    void TextElement(const char* name, const QString& text, int depth) {
        Line(depth);
        StartTag(name);
        CloseStart();
        Line(depth + 1);
        out_.Put("<![CDATA[", 9);
        AppendCdataText(text);
        out_.Put("]]>", 3);
        Line(depth);
        EndTag(name);
    }

    void ValueElement(const char* name, int value, int depth) {
        Line(depth);
        StartTag(name);
        Attribute("value", value);
        CloseEmpty();
    }

    // Hands a full piece to the sink. False once the sink has refused one.
    bool Pass() {
        if (sink_ && ok_ && out_.Size() >= kPieceBytes)
            ok_ = sink_(out_);
        return ok_;
    }
    // Hands the rest to the sink.
    bool Finish() {
        if (sink_ && ok_ && out_.Size() > 0)
            ok_ = sink_(out_);
        return ok_;
    }

private:
    void PutName(const char* name) { out_.Put(name, qsizetype(std::strlen(name))); }

    void AppendNumber(int value) {
        char digits[16];
        const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
        out_.Put(digits, end - digits);
    }

    // The text as UTF-8 in one pass: every character that XML cannot hold becomes U+FFFD, and
    // a "]]>" is split over two sections.
    void AppendCdataText(QStringView text) {
        const char16_t* p = text.utf16();
        const char16_t* const end = p + text.size();
        char16_t last = 0, beforeLast = 0; // the text's last two characters, for "]]>"
        while (p < end) {
            const char16_t* const sliceEnd = p + std::min<qsizetype>(end - p, kTextSlice);
            char* o = out_.Room((sliceEnd - p) * kMaxBytesPerChar);
            while (p < sliceEnd) {
                // Printable ASCII sixteen or eight characters at a time, the common case of any
                // text: the characters before the first other one go at once, then that one
                // alone. The room holds sixteen bytes here; those after `plain` are written over.
                if (sliceEnd - p >= 8) {
                    const bool sixteen = sliceEnd - p >= 16;
                    const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
                    const __m128i high =
                        sixteen ? _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 8))
                                : _mm_setzero_si128();
                    const uint mask = uint(_mm_movemask_epi8(_mm_packs_epi16(
                        SpecialUnits(low), sixteen ? SpecialUnits(high) : _mm_setzero_si128())));
                    const int plain = mask ? std::countr_zero(mask) : sixteen ? 16 : 8;
                    if (plain > 0) {
                        _mm_storeu_si128(reinterpret_cast<__m128i*>(o),
                                         _mm_packus_epi16(low, high));
                        beforeLast = plain >= 2 ? p[plain - 2] : last;
                        last = p[plain - 1];
                        o += plain;
                        p += plain;
                        continue;
                    }
                }
                char16_t u = *p++;
                if (u >= 0x20 && u < 0x80 && u != '>') {
                    *o++ = char(u);
                } else if (u < 0x80) {
                    if (u == '>' && last == ']' && beforeLast == ']') {
                        std::memcpy(o, kSplitSection, sizeof kSplitSection - 1);
                        o += sizeof kSplitSection - 1;
                        *o++ = '>';
                    } else if (u == '>' || u == '\t' || u == '\n' || u == '\r') {
                        *o++ = char(u);
                    } else {
                        o = AppendReplacement(o);
                        u = 0xFFFD;
                    }
                } else if (u < 0x800) {
                    *o++ = char(0xC0 | (u >> 6));
                    *o++ = char(0x80 | (u & 0x3F));
                } else if (u < 0xD800 || (u > 0xDFFF && u < 0xFFFE)) {
                    *o++ = char(0xE0 | (u >> 12));
                    *o++ = char(0x80 | ((u >> 6) & 0x3F));
                    *o++ = char(0x80 | (u & 0x3F));
                } else if (u <= 0xDBFF && p < end && *p >= 0xDC00 && *p <= 0xDFFF) {
                    const char32_t c = 0x10000 + ((char32_t(u) - 0xD800) << 10) + (*p++ - 0xDC00);
                    *o++ = char(0xF0 | (c >> 18));
                    *o++ = char(0x80 | ((c >> 12) & 0x3F));
                    *o++ = char(0x80 | ((c >> 6) & 0x3F));
                    *o++ = char(0x80 | (c & 0x3F));
                } else {
                    o = AppendReplacement(o);
                    u = 0xFFFD;
                }
                beforeLast = last;
                last = u;
            }
            out_.End(o);
            Pass();
        }
    }

    // All ones for each unit that is not printable ASCII, or is a '>' (which may close a "]]").
    // Units from 0x8000 up compare as negative, below 0x20.
    static __m128i SpecialUnits(__m128i units) {
        return _mm_or_si128(_mm_or_si128(_mm_cmplt_epi16(units, _mm_set1_epi16(0x20)),
                                         _mm_cmpgt_epi16(units, _mm_set1_epi16(0x7F))),
                            _mm_cmpeq_epi16(units, _mm_set1_epi16('>')));
    }

    static char* AppendReplacement(char* o) {
        *o++ = char(0xEF);
        *o++ = char(0xBF);
        *o++ = char(0xBD);
        return o;
    }

    // Line breaks and tabs in a value are written as references: written as they are, the
    // reader would get spaces back. A CR LF pair becomes one line feed, which the reader turns
    // into the line break of the file, CR LF again.
    void AppendEscaped(const QString& value) {
        const QByteArray utf8 = XmlUtf8(value);
        for (qsizetype i = 0; i < utf8.size(); ++i) {
            const char c = utf8[i];
            switch (c) {
            case '\t':
                out_.Put("&#9;", 4);
                break;
            case '\n':
                out_.Put("&#10;", 5);
                break;
            case '\r':
                if (i + 1 < utf8.size() && utf8[i + 1] == '\n') {
                    out_.Put("&#10;", 5);
                    ++i;
                } else {
                    out_.Put("&#13;", 5);
                }
                break;
            case '<':
                out_.Put("&lt;", 4);
                break;
            case '>':
                out_.Put("&gt;", 4);
                break;
            case '&':
                out_.Put("&amp;", 5);
                break;
            case '\'':
                out_.Put("&apos;", 6);
                break;
            case '"':
                out_.Put("&quot;", 6);
                break;
            default:
                out_.Put(c);
            }
        }
    }

    Bytes& out_;
    Sink sink_;
    bool ok_ = true;
};

// Piece buffers kept from one save to the next: their memory is mapped already, so a save does
// not wait at every piece for fresh pages (a few hundred of them in each buffer).
class KeptPieces {
public:
    static Bytes Take() {
        const std::lock_guard lock(Mutex());
        std::vector<Bytes>& kept = Kept();
        if (kept.empty())
            return Bytes(kPieceCapacity);
        Bytes piece = std::move(kept.back());
        kept.pop_back();
        piece.Clear();
        return piece;
    }
    static void Keep(Bytes piece) {
        if (!piece.Data())
            return; // given away to a write that failed
        const std::lock_guard lock(Mutex());
        if (Kept().size() < size_t(kPieceBuffers))
            Kept().push_back(std::move(piece));
    }

private:
    static std::mutex& Mutex() {
        static std::mutex mutex;
        return mutex;
    }
    static std::vector<Bytes>& Kept() {
        static std::vector<Bytes> kept;
        return kept;
    }
};

// Writes full pieces to the file on a thread of its own, so that the disk takes one piece while
// the next is encoded: a save then costs little more than writing its bytes. The thread only
// writes; syncing and renaming stay with the caller, after Finish.
class PieceWriter {
public:
    explicit PieceWriter(SafeFileWriter& file) : file_(file), thread_([this] { Run(); }) {}
    ~PieceWriter() {
        Finish();
        for (Bytes& piece : spare_)
            KeptPieces::Keep(std::move(piece));
    }

    // Takes the full piece for writing and gives `piece` an empty buffer back, waiting while
    // too many pieces wait for the disk. False once a write failed.
    bool Hand(Bytes& piece) {
        std::unique_lock lock(mutex_);
        if (failed_)
            return false;
        full_.push_back(std::move(piece));
        changed_.notify_all();
        changed_.wait(lock,
                      [this] { return failed_ || !spare_.empty() || buffers_ < kPieceBuffers; });
        if (failed_)
            return false;
        if (spare_.empty()) {
            ++buffers_;
            piece = KeptPieces::Take();
        } else {
            piece = std::move(spare_.back());
            spare_.pop_back();
        }
        return true;
    }

    // Waits until every piece handed over is written; false when a write failed (the file's
    // Error() says why).
    bool Finish() {
        {
            const std::lock_guard lock(mutex_);
            done_ = true;
            changed_.notify_all();
        }
        if (thread_.joinable())
            thread_.join();
        return !failed_;
    }

private:
    void Run() {
        std::unique_lock lock(mutex_);
        for (;;) {
            changed_.wait(lock, [this] { return done_ || !full_.empty(); });
            if (full_.empty())
                return;
            Bytes piece = std::move(full_.front());
            full_.pop_front();
            const bool skip = failed_;
            lock.unlock();
            const bool written = skip || file_.Write(piece.Data(), piece.Size());
            piece.Clear();
            lock.lock();
            failed_ = failed_ || !written;
            spare_.push_back(std::move(piece));
            changed_.notify_all();
        }
    }

    SafeFileWriter& file_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Bytes> full_;
    std::vector<Bytes> spare_;
    int buffers_ = 1; // the caller's first
    bool done_ = false;
    bool failed_ = false;
    std::thread thread_; // last: it starts once the rest is ready
};

// Writes the open project's document; false when the writer's sink refused a piece.
bool WriteDocument(DocumentWriter& w) {
    const ProjectState& project = Project();
    w.StartTag("?xml version=\"1.0\" encoding=\"UTF-8\"?>");
    w.Line(0);
    w.Line(0);
    w.StartTag("quillmark");
    w.CloseStart();
    w.Line(1);
    w.StartTag("project");
    w.CloseStart();

    w.Line(2);
    w.StartTag("theme");
    w.Attribute("value", project.theme.name);
    w.CloseEmpty();

    w.Line(2);
    w.StartTag("workspace");
    w.Attribute("size", project.workspaceSize);
    w.Attribute("bold", project.boldBaseType);
    w.Attribute("targetwordcount", project.targetWordCount);
    w.CloseEmpty();

    w.Line(2);
    w.StartTag("compilation");
    w.Attribute("use_description", project.useDescription);
    w.Attribute("use_content", project.useContent);
    if (project.compilationEntries.empty()) {
        w.CloseEmpty();
    } else {
        w.CloseStart();
        for (const CompilationEntry& entry : project.compilationEntries) {
            w.Line(3);
            w.StartTag("notel");
            w.Attribute("id", entry.notelId);
            w.CloseEmpty();
        }
        w.Line(2);
        w.EndTag("compilation");
    }
    if (!w.Pass())
        return false;

    w.Line(2);
    w.StartTag("notels");
    bool anyNotel = false;
    for (const Notel& n : project.notels) {
        if (n.type == COMPILATION_NOTEL_TYPE)
            continue;
        if (!anyNotel)
            w.CloseStart();
        anyNotel = true;
        w.Line(3);
        w.StartTag("notel");
        w.Attribute("id", n.id);
        w.CloseStart();
        w.TextElement("title", n.title, 4);
        w.TextElement("desc", n.desc, 4);
        w.TextElement("content", n.content, 4);
        w.ValueElement("state", n.state, 4);
        w.ValueElement("type", n.type, 4);
        w.ValueElement("connect_id", n.connect_id, 4);
        w.Line(4);
        w.StartTag("pos");
        w.Attribute("x", n.x);
        w.Attribute("y", n.y);
        w.CloseEmpty();
        w.Line(3);
        w.EndTag("notel");
        if (!w.Pass())
            return false;
    }
    if (anyNotel) {
        w.Line(2);
        w.EndTag("notels");
    } else {
        w.CloseEmpty();
    }

    w.Line(1);
    w.EndTag("project");
    w.Line(0);
    w.EndTag("quillmark");
    w.Line(0);
    return w.Finish();
}

} // namespace

QString WithProjectExtension(const QString& path, bool ignoreCase) {
    const qsizetype slash =
        std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    QString extension = dot > slash ? path.mid(dot + 1) : QString();
    if (ignoreCase)
        extension = extension.toLower();
    if (extension != QLatin1String("nxl"))
        return path + QStringLiteral(".nxl");
    return path;
}

QByteArray ProjectDocumentText() {
    qsizetype estimate = 512 + kTextSlice * kMaxBytesPerChar;
    for (const Notel& n : Project().notels)
        estimate += 400 + (n.title.size() + n.desc.size() + n.content.size()) * 2;
    Bytes out(estimate);
    DocumentWriter w(out);
    WriteDocument(w);
    return QByteArray(out.Data(), out.Size());
}

bool WriteProjectDocument(const QString& path, QString* error) {
    SafeFileWriter file(path);
    if (!file.Open()) {
        *error = file.Error();
        return false;
    }
    Bytes piece = KeptPieces::Take();
    bool saved = false;
    {
        PieceWriter writer(file);
        DocumentWriter w(piece, [&writer](Bytes& full) { return writer.Hand(full); });
        const bool encoded = WriteDocument(w);
        saved = writer.Finish() && encoded && file.Commit();
    }
    KeptPieces::Keep(std::move(piece));
    if (!saved)
        *error = file.Error();
    return saved;
}

bool SaveProjectFile(const QString& path) {
    const QString target = WithProjectExtension(path, true);
    QString why;
    if (!WriteProjectDocument(target, &why)) {
        ShowMessage(QStringLiteral("Error"),
                    QStringLiteral("Couldn not save as:") + target + QLatin1Char('\n') + why);
        return false;
    }
    return true;
}
