// Throughput of saving and loading project files of 1,000, 10,000 and 20,000 notels (the
// largest about 50 MB), beside expat alone parsing the same bytes with empty handlers.
#include "Func_Notels.h"
#include "QuillmarkAppState.h"
#include "QuillmarkLoad.h"
#include "QuillmarkProject.h"
#include "QuillmarkSave.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <expat.h>

namespace {

void MakeProject(int notels) {
    ResetGlobalState();
    ResetProject();
    // About 2,000 characters of content per notel, with umlauts and CR LF line breaks.
    QString content;
    while (content.size() < 2000)
        content += QStringLiteral("Über den Bergen zog die Nacht herauf, und Jörg schwieg.\r\n");
    for (int i = 0; i < notels; ++i)
        AddNotel(i % 900, (i * 7) % 900, QStringLiteral("Szene %1").arg(i),
                 QStringLiteral("Kurzbeschreibung der Szene %1 – „wichtig“").arg(i), i % 8, i % 4,
                 content, -1, i > 0 ? i - 1 : -1);
    for (int i = 0; i < notels; i += 10)
        Project().compilationEntries.push_back({i / 10, i});
}

struct ProjectFile {
    QTemporaryDir dir;
    QString path;
    QByteArray bytes;
};

ProjectFile& FileFor(int notels) {
    static std::map<int, std::unique_ptr<ProjectFile>> files;
    auto& file = files[notels];
    if (!file) {
        file = std::make_unique<ProjectFile>();
        file->path = file->dir.filePath(QStringLiteral("bench.nxl"));
        MakeProject(notels);
        SaveProjectFile(file->path);
        QFile in(file->path);
        in.open(QIODevice::ReadOnly);
        file->bytes = in.readAll();
    }
    return *file;
}

void BM_SaveProjectFile(benchmark::State& state) {
    ProjectFile& file = FileFor(static_cast<int>(state.range(0)));
    MakeProject(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(SaveProjectFile(file.path));
    state.SetBytesProcessed(state.iterations() * file.bytes.size());
    state.counters["file_MB"] = double(file.bytes.size()) / 1e6;
}

void BM_LoadProjectFile(benchmark::State& state) {
    ProjectFile& file = FileFor(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        ResetProject();
        state.ResumeTiming();
        benchmark::DoNotOptimize(LoadProjectFile(file.path));
    }
    state.SetBytesProcessed(state.iterations() * file.bytes.size());
}

void XMLCALL NoStart(void*, const XML_Char*, const XML_Char**) {}
void XMLCALL NoEnd(void*, const XML_Char*) {}
void XMLCALL NoCharacters(void*, const XML_Char*, int) {}
void XMLCALL NoCdata(void*) {}

void BM_ExpatAlone(benchmark::State& state) {
    ProjectFile& file = FileFor(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        XML_Parser parser = XML_ParserCreate(nullptr);
        XML_SetElementHandler(parser, NoStart, NoEnd);
        XML_SetCharacterDataHandler(parser, NoCharacters);
        XML_SetCdataSectionHandler(parser, NoCdata, NoCdata);
        benchmark::DoNotOptimize(
            XML_Parse(parser, file.bytes.constData(), static_cast<int>(file.bytes.size()), 1));
        XML_ParserFree(parser);
    }
    state.SetBytesProcessed(state.iterations() * file.bytes.size());
}

} // namespace

BENCHMARK(BM_SaveProjectFile)->Arg(1000)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadProjectFile)->Arg(1000)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExpatAlone)->Arg(1000)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
