// Compiling 1,000 and 10,000 entries into the compilation notel, and searching notel texts of
// 25 and 50 MB in all (with and without case), so that both stay linear in entries and bytes.
#include "BenchMain.h"
#include "Func_Compilations.h"
#include "Func_Notels.h"
#include "QuillmarkAppState.h"
#include "SearchAndCompileWindow.h"

#include <QApplication>

namespace {

// `notels` notels with `bytes` characters of text between them, every tenth one holding the
// searched word near its end.
void MakeProject(int notels, qint64 bytes) {
    ResetCompilationWindow();
    ResetGlobalState();
    const QString filler = QStringLiteral("Der Fluss zog langsam am Dorf vorbei. ");
    const qsizetype perNotel = std::max<qsizetype>(1, static_cast<qsizetype>(bytes / notels));
    QString text = filler.repeated(perNotel / filler.size() + 1).left(perNotel);
    for (int i = 0; i < notels; ++i) {
        QString content = text;
        if (i % 10 == 0)
            content.replace(content.size() - 8, 7, QStringLiteral("Kapitel"));
        AddNotel(i % 900, (i * 7) % 900, QStringLiteral("Szene %1").arg(i),
                 QStringLiteral("Beschreibung %1").arg(i), i % 8, 0, content, -1, -1);
    }
}

void BM_CompileText(benchmark::State& state) {
    const int entries = static_cast<int>(state.range(0));
    MakeProject(entries, qint64(entries) * 200);
    for (const Notel& n : std::vector<Notel>(Project().notels))
        AddToCompilation(n.id);
    Project().useDescription = 1;
    Project().useContent = 1;
    for (auto _ : state)
        CompileText();
    state.SetItemsProcessed(state.iterations() * entries);
}

void BM_SearchAndCompile(benchmark::State& state) {
    const qint64 megabytes = state.range(0);
    const bool matchCase = state.range(1) != 0;
    MakeProject(10000, megabytes * 1024 * 1024);
    SearchOptions options;
    options.descriptions = true;
    options.contents = true;
    options.matchCase = matchCase;
    options.clearFirst = true;
    for (auto _ : state)
        SearchAndCompile(QStringLiteral("kapitel"), options);
    state.SetBytesProcessed(state.iterations() * megabytes * 1024 * 1024);
}

} // namespace

BENCHMARK(BM_CompileText)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchAndCompile)
    ->Args({25, 0})
    ->Args({50, 0})
    ->Args({50, 1})
    ->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) { return RunBenchmarks(argc, argv, true, ResetCompilationWindow); }
