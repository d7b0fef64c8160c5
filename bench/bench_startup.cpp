// Start-up of Quillmark to the first paint of its workspace beside a minimal Qt Widgets program
// started the same way (both as fresh processes, timed from the outside); opening the generated
// project of 10,000 and 20,000 notels until the workspace has painted it, with the resident
// size after the load beside the file's size.
#include "BenchChild.h"
#include "BenchMain.h"
#include "BenchProject.h"

#include <QFile>
#include <QTemporaryDir>

#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// A working folder with the shipped themes and languages, as the program is started in.
struct WorkFolder {
    QTemporaryDir dir;
    std::map<int, QString> projects;
    std::map<int, qint64> projectBytes;

    WorkFolder() { CopyShippedData(dir.path()); }
    const QString& Project(int notels) {
        QString& path = projects[notels];
        if (path.isEmpty()) {
            path = dir.filePath(QStringLiteral("bench%1.nxl").arg(notels));
            projectBytes[notels] = WriteBenchProject(notels, path).size();
            ResetGlobalState();
        }
        return path;
    }
};

WorkFolder& Folder() {
    static WorkFolder folder;
    return folder;
}

// Runs `program` with `args` in the work folder, its output into `output`; returns the wall
// time from the spawn to its end in seconds, or a negative value when it failed.
double RunChild(const char* program, const std::vector<std::string>& args, const QString& output) {
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = SpawnInFolder(program, args, output, Folder().dir.path());
    if (pid == 0)
        return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    const auto end = std::chrono::steady_clock::now();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    return std::chrono::duration<double>(end - start).count();
}

void StartUp(benchmark::State& state, const char* program) {
    const QString output = Folder().dir.filePath(QStringLiteral("startup.out"));
    for (auto _ : state) {
        const double seconds = RunChild(program, {}, output);
        if (seconds < 0) {
            state.SkipWithError("the program did not start and end cleanly");
            break;
        }
        state.SetIterationTime(seconds);
    }
}

void BM_StartUpQuillmark(benchmark::State& state) { StartUp(state, "quillmark_first_paint"); }
void BM_StartUpMinimal(benchmark::State& state) { StartUp(state, "minimal_widgets"); }

// The figures the child printed, by name.
std::map<QByteArray, double> ReadFigures(const QString& path) {
    std::map<QByteArray, double> figures;
    QFile file(path);
    if (file.open(QIODevice::ReadOnly))
        for (const QByteArray& line : file.readAll().split('\n')) {
            const QList<QByteArray> parts = line.split(' ');
            if (parts.size() == 2)
                figures[parts[0]] = parts[1].toDouble();
        }
    return figures;
}

void BM_OpenProject(benchmark::State& state) {
    const int notels = static_cast<int>(state.range(0));
    const std::string project = QFile::encodeName(Folder().Project(notels)).toStdString();
    const QString output = Folder().dir.filePath(QStringLiteral("open.out"));
    double rss = 0;
    for (auto _ : state) {
        auto figures = RunChild("quillmark_first_paint", {project}, output) < 0
                           ? std::map<QByteArray, double>{}
                           : ReadFigures(output);
        if (figures["notels"] != notels) {
            state.SkipWithError("the project did not open");
            break;
        }
        state.SetIterationTime(figures["open_ms"] / 1000);
        rss = figures["rss_bytes"];
    }
    const double fileBytes = double(Folder().projectBytes[notels]);
    state.counters["file_MB"] = fileBytes / 1e6;
    state.counters["rss_MB"] = rss / 1e6;
    state.counters["rss_per_file"] = rss / fileBytes;
}

} // namespace

// The benchmark with counters comes first: the CSV output takes its columns from the first run.
BENCHMARK(BM_OpenProject)->Arg(10000)->Arg(20000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartUpQuillmark)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartUpMinimal)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) { return RunBenchmarks(argc, argv, false); }
