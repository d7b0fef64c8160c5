// Quillmark at rest beside the smallest Qt Widgets program: each is started as a fresh process
// (Quillmark with a project, two editors and the compilation window open), left alone until it
// has settled, and then watched for 10 seconds (1 in a smoke run): how often its threads were
// switched in (each time the process woke up or was put aside) and how much processor time it
// took, both read from /proc.
#include "BenchChild.h"
#include "BenchMain.h"
#include "BenchProject.h"

#include <QFile>
#include <QTemporaryDir>

#include <chrono>
#include <csignal>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// The time a program is given to settle after it has painted everything: longer than the
// caret takes to come to rest.
constexpr auto kSettle = std::chrono::seconds(7);

// A working folder with the shipped themes and languages and a project of 1,000 notels.
struct WorkFolder {
    QTemporaryDir dir;
    std::string project;

    WorkFolder() {
        CopyShippedData(dir.path());
        const QString path = dir.filePath(QStringLiteral("ruhe.nxl"));
        WriteBenchProject(1000, path);
        ResetGlobalState();
        project = QFile::encodeName(path).toStdString();
    }
};

WorkFolder& Folder() {
    static WorkFolder folder;
    return folder;
}

// Context switches of all threads of `pid` and its processor time in ms, from /proc.
struct Activity {
    long long switches = 0;
    double cpuMs = 0;
};

Activity ReadActivity(pid_t pid) {
    Activity activity;
    const QString base = QStringLiteral("/proc/%1").arg(pid);
    for (const QString& task :
         QDir(base + QStringLiteral("/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile status(base + QStringLiteral("/task/") + task + QStringLiteral("/status"));
        if (!status.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray& line : status.readAll().split('\n'))
            if (line.startsWith("voluntary_ctxt_switches:") ||
                line.startsWith("nonvoluntary_ctxt_switches:"))
                activity.switches += line.mid(line.indexOf(':') + 1).trimmed().toLongLong();
    }
    QFile stat(base + QStringLiteral("/stat"));
    if (stat.open(QIODevice::ReadOnly)) {
        // The fields after the command name, which ends with the last ')'.
        const QByteArray text = stat.readAll();
        const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 12)
            activity.cpuMs = double(fields[11].toLongLong() + fields[12].toLongLong()) * 1000.0 /
                             double(sysconf(_SC_CLK_TCK));
    }
    return activity;
}

// Starts `program` in the work folder with its output into `output`; 0 when it failed.
pid_t Start(const char* program, const std::vector<std::string>& args, const QString& output) {
    return SpawnInFolder(program, args, output, Folder().dir.path());
}

bool WaitUntilReady(pid_t pid, const QString& output) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < end) {
        QFile file(output);
        if (file.open(QIODevice::ReadOnly) && file.readAll().contains("ready"))
            return true;
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

void Idle(benchmark::State& state, const char* program, const std::vector<std::string>& args) {
    const bool smoke = qEnvironmentVariableIsSet("QUILLMARK_BENCH_SMOKE");
    const auto window = std::chrono::seconds(smoke ? 1 : 10);
    const QString output = Folder().dir.filePath(QStringLiteral("idle.out"));
    Activity total;
    for (auto _ : state) {
        const pid_t pid = Start(program, args, output);
        if (pid == 0 || !WaitUntilReady(pid, output)) {
            if (pid != 0) {
                kill(pid, SIGKILL);
                waitpid(pid, nullptr, 0);
            }
            state.SkipWithError("the program did not start");
            break;
        }
        std::this_thread::sleep_for(kSettle);
        const Activity before = ReadActivity(pid);
        std::this_thread::sleep_for(window);
        const Activity after = ReadActivity(pid);
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        total.switches += after.switches - before.switches;
        total.cpuMs += after.cpuMs - before.cpuMs;
        state.SetIterationTime(std::chrono::duration<double>(window).count());
    }
    const double runs = double(std::max<benchmark::IterationCount>(1, state.iterations()));
    state.counters["wakeups"] = double(total.switches) / runs;
    state.counters["cpu_ms"] = total.cpuMs / runs;
}

void BM_IdleQuillmark(benchmark::State& state) {
    Idle(state, "quillmark_idle", {Folder().project});
}
void BM_IdleMinimal(benchmark::State& state) { Idle(state, "minimal_widgets", {"--stay"}); }

} // namespace

BENCHMARK(BM_IdleQuillmark)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IdleMinimal)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) { return RunBenchmarks(argc, argv, false); }
