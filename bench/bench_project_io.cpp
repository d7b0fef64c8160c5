// Saving and loading the generated project of 1,000, 10,000 and 20,000 notels (the largest
// about 50 MB), each beside its limit: loading beside expat alone parsing the same bytes with
// empty handlers, saving beside writing the same bytes safely (a temporary file, synced, then
// renamed over the old one, and the folder synced).
#include "BenchProject.h"
#include "QuillmarkAppState.h"
#include "QuillmarkLoad.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <expat.h>

#include <fcntl.h>
#include <map>
#include <memory>
#include <unistd.h>

namespace {

// Owns the temporary folder holding the file, so the file goes away with the struct; `bytes` is
// the file's content just after it was written.
struct ProjectFile {
    QTemporaryDir dir;
    QString path;
    QByteArray bytes;
};

// One file per notel count, written on first request and then kept in the static map for the rest
// of the run. The load, expat and save benchmarks of one count therefore share identical bytes,
// and the 20,000 project is generated once rather than once per benchmark.
ProjectFile& FileFor(int notels) {
    static std::map<int, std::unique_ptr<ProjectFile>> files;
    auto& file = files[notels];
    if (!file) {
        file = std::make_unique<ProjectFile>();
        file->path = file->dir.filePath(QStringLiteral("bench.nxl"));
        file->bytes = WriteBenchProject(notels, file->path);
    }
    return *file;
}

void BM_SaveProjectFile(benchmark::State& state) {
    ProjectFile& file = FileFor(static_cast<int>(state.range(0)));
    // The in-memory project is rebuilt here because a cached file from FileFor comes without
    // regenerating it, and a load benchmark may have replaced the project in between.
    MakeBenchProject(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(SaveProjectFile(file.path));
    // Uses the size of the first write, so 3 iterations of the 1,000-notel file report three times
    // that file's bytes.
    state.SetBytesProcessed(state.iterations() * file.bytes.size());
}

// Loops because write may accept fewer bytes than asked. It goes on from `done`, and stops with
// false on an error or a write of zero bytes.
bool WriteAll(int fd, const QByteArray& bytes) {
    for (qsizetype done = 0; done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

void BM_SafeWriteSameBytes(benchmark::State& state) {
    ProjectFile& file = FileFor(static_cast<int>(state.range(0)));
    const QByteArray folder = QFile::encodeName(file.dir.path());
    const QByteArray target = QFile::encodeName(file.dir.filePath(QStringLiteral("safe.nxl")));
    const QByteArray temporary = target + ".new";
    for (auto _ : state) {
        const int fd =
            ::open(temporary.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        const bool written = fd >= 0 && WriteAll(fd, file.bytes) && ::fsync(fd) == 0;
        if (fd >= 0)
            ::close(fd);
        // A failed write or rename leaves the earlier safe.nxl in place and ends the run with an
        // error.
        if (!written || ::rename(temporary.constData(), target.constData()) != 0) {
            state.SkipWithError("the safe write failed");
            break;
        }
        // A folder that cannot be opened only skips the folder sync; the iteration still counts.
        const int dir = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dir >= 0) {
            ::fsync(dir);
            ::close(dir);
        }
    }
    state.SetBytesProcessed(state.iterations() * file.bytes.size());
}

void BM_LoadProjectFile(benchmark::State& state) {
    ProjectFile& file = FileFor(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        // ResetProject stays outside the timing, so only reading and building the project is
        // measured.
        state.PauseTiming();
        ResetProject();
        state.ResumeTiming();
        if (!LoadProjectFile(file.path)) {
            state.SkipWithError("the project did not load");
            break;
        }
    }
    state.SetBytesProcessed(state.iterations() * file.bytes.size());
}

// Handlers that do nothing, so the time is expat's tokenizing alone, with none of the project's
// own work.
void XMLCALL NoStart(void*, const XML_Char*, const XML_Char**) {}
void XMLCALL NoEnd(void*, const XML_Char*) {}
void XMLCALL NoCharacters(void*, const XML_Char*, int) {}
void XMLCALL NoCdata(void*) {}

void BM_ExpatAlone(benchmark::State& state) {
    ProjectFile& file = FileFor(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        // The parser is created and freed in each iteration, and the whole buffer is parsed in one
        // final call.
        XML_Parser parser = XML_ParserCreate(nullptr);
        XML_SetElementHandler(parser, NoStart, NoEnd);
        XML_SetCharacterDataHandler(parser, NoCharacters);
        XML_SetCdataSectionHandler(parser, NoCdata, NoCdata);
        const auto status =
            XML_Parse(parser, file.bytes.constData(), static_cast<int>(file.bytes.size()), 1);
        XML_ParserFree(parser);
        if (status != XML_STATUS_OK) {
            state.SkipWithError("expat refused the file");
            break;
        }
    }
    state.SetBytesProcessed(state.iterations() * file.bytes.size());
}

} // namespace

// Loading first: the saves leave the system busy writing back and reclaiming file pages, which
// the many fresh pages of a load would pay for.
BENCHMARK(BM_LoadProjectFile)->Arg(1000)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExpatAlone)->Arg(1000)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveProjectFile)->Arg(1000)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SafeWriteSameBytes)->Arg(1000)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond);
// Google Benchmark's own main, with no QApplication around the runs.
BENCHMARK_MAIN();
