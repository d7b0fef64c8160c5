// Saving never costs the user the file they had: a save killed at any moment leaves the old
// or the new file, whole; a save that fails says so, keeps the old file and leaves no
// temporary file behind, and the program goes on with the project as it was.
#include "Func_Notels.h"
#include "QuillmarkLoad.h"
#include "QuillmarkPreferences.h"
#include "QuillmarkSave.h"
#include "support/ChildProcess.h"
#include "support/FakePlatform.h"
#include "support/TestFiles.h"

#include <QDataStream>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <random>
#include <sys/stat.h>
#include <thread>

namespace {

// A project of some size, different for each `version`, so that every file is recognisable.
ProjectState MakeProject(int version, int notels) {
    ResetGlobalState();
    Project().theme.name = QStringLiteral("Book");
    for (int i = 0; i < notels + version; ++i)
        AddNotel(
            i * 3, i * 5, QStringLiteral("Kapitel %1 / Fassung %2").arg(i).arg(version),
            QStringLiteral("Beschreibung\r\n").repeated(3), i % 17, i % 4,
            QStringLiteral("Fassung %1: „Text“ mit Umlauten äöü.\r\n").arg(version).repeated(20),
            -1, i - 1);
    Project().compilationEntries.push_back({0, 1});
    ProjectState project = Project();
    ResetGlobalState();
    return project;
}

QStringList FolderEntries(const QString& folder) {
    return QDir(folder).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

class SafeSaveTest : public QuillmarkTest {
  protected:
    void SetUp() override {
        QuillmarkTest::SetUp();
        ASSERT_TRUE(dir_.isValid());
        // A child that gives up root must still reach the files below.
        ASSERT_EQ(::chmod(QFile::encodeName(dir_.path()).constData(), 0755), 0);
    }
    void TearDown() override {
        // Folders a test made read-only must be writable again to be removed.
        for (const QString& folder : FolderEntries(dir_.path()))
            ::chmod(QFile::encodeName(dir_.filePath(folder)).constData(), 0755);
        QuillmarkTest::TearDown();
    }
    QString Path(const QString& name) const { return dir_.filePath(name); }

    QTemporaryDir dir_;
};

TEST_F(SafeSaveTest, SaveKilledAtRandomMomentsLeavesTheOldOrTheNewFileWhole) {
    const ProjectState versions[2] = {MakeProject(0, 600), MakeProject(1, 600)};
    QByteArray texts[2];
    for (int v = 0; v < 2; ++v) {
        Project() = versions[v];
        texts[v] = ProjectDocumentText();
    }
    ASSERT_NE(texts[0], texts[1]);
    for (const QByteArray& text : texts) {
        ResetGlobalState();
        ASSERT_TRUE(LoadProjectData(text, QStringLiteral("check")));
        ASSERT_EQ(Project().notels.size(), versions[&text - texts].notels.size());
    }

    const QString path = Path(QStringLiteral("book.nxl"));
    Project() = versions[0];
    ASSERT_TRUE(SaveProjectFile(path));
    // Kills fall anywhere in the first two or three saves of each child: while it builds the
    // text, writes, waits for the disk or replaces the file.
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(SaveProjectFile(path));
    const qint64 perSaveMicroseconds = clock.nsecsElapsed() / 1000 / 3;
    const qint64 window = std::max<qint64>(2000, perSaveMicroseconds * 5 / 2);

    std::mt19937 random(20261212);
    std::uniform_int_distribution<qint64> delay(0, window);
    constexpr int kKills = 300;
    int replaced = 0;
    int kept = 0;
    int current = 0;
    for (int kill = 0; kill < kKills; ++kill) {
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            // Saves the other version, then the first again, and so on, until it is killed.
            for (int v = 1 - current;; v = 1 - v) {
                Project() = versions[v];
                if (!SaveProjectFile(path)) ::_exit(1);
            }
        }
        std::this_thread::sleep_for(std::chrono::microseconds(delay(random)));
        ::kill(pid, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the saving child ended by itself at kill " << kill;

        const QByteArray now = ReadAll(path);
        const int found = now == texts[0] ? 0 : now == texts[1] ? 1 : -1;
        ASSERT_NE(found, -1) << "kill " << kill << " left a file of " << now.size()
                             << " bytes that is neither version";
        (found == current ? kept : replaced)++;
        current = found;
        if (kill % 50 == 49) {
            ResetGlobalState();
            ASSERT_TRUE(LoadProjectFile(path));
            EXPECT_EQ(Project().notels.size(), versions[current].notels.size());
        }
    }
    EXPECT_TRUE(platform().messages.empty());
    // How often each outcome happens depends on the machine's load; only wholeness must hold.
    std::printf("%d kills: %d replaced the file, %d kept it; folder: %s\n", kKills, replaced, kept,
                qPrintable(FolderEntries(dir_.path()).join(QLatin1Char(' '))));
}

// How a save is made to fail, and what the child that tries it needs.
struct FailedSaveCase {
    const char* name;
    // Prepares the folder; returns the path to save to. `old` is what stands there already.
    std::function<QString(const QString& root, const QByteArray& old)> prepare;
    ChildLimits limits;
    bool needsRoot = false;  // only root can set the scene (a file owned by another user)
    const char* reason = ""; // the system's reason the box names on its second line
};

void PrintTo(const FailedSaveCase& c, std::ostream* os) {
    *os << c.name;
}

void MakeFolder(const QString& path, mode_t mode) {
    ASSERT_TRUE(QDir().mkpath(path));
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0);
}

std::vector<FailedSaveCase> FailedSaveCases() {
    ChildLimits unprivileged;
    unprivileged.dropPrivileges = true;
    ChildLimits diskFull;
    diskFull.fileSize = 4096;
    return {
        {"ReadOnlyFolder",
         [](const QString& root, const QByteArray& old) -> QString {
             const QString folder = root + QStringLiteral("/locked");
             MakeFolder(folder, 0755);
             EXPECT_TRUE(WriteAll(folder + QStringLiteral("/book.nxl"), old));
             MakeFolder(folder, 0555);
             return folder + QStringLiteral("/book.nxl");
         },
         unprivileged, false, "not writable"},
        {"FolderInPlaceOfTheFile",
         [](const QString& root, const QByteArray& old) -> QString {
             const QString target = root + QStringLiteral("/taken.nxl");
             MakeFolder(target, 0755);
             EXPECT_TRUE(WriteAll(target + QStringLiteral("/inside.txt"), old));
             return target;
         },
         ChildLimits{}, false, "directory"},
        {"DiskFull",
         [](const QString& root, const QByteArray& old) -> QString {
             const QString target = root + QStringLiteral("/book.nxl");
             EXPECT_TRUE(WriteAll(target, old));
             return target;
         },
         diskFull, false, "File too large"},
        {"RenameRefused",
         // In a folder with the sticky bit, anyone may create files but only the owner may
         // replace one: the new file is written and synced, and the final rename fails.
         [](const QString& root, const QByteArray& old) -> QString {
             const QString folder = root + QStringLiteral("/shared");
             MakeFolder(folder, 01777);
             const QString target = folder + QStringLiteral("/book.nxl");
             EXPECT_TRUE(WriteAll(target, old));
             EXPECT_EQ(::chmod(QFile::encodeName(target).constData(), 0666), 0);
             return target;
         },
         unprivileged, true, "Operation not permitted"},
    };
}

class FailedSaveTest : public SafeSaveTest, public ::testing::WithParamInterface<FailedSaveCase> {};

TEST_P(FailedSaveTest, ShowsTheMessageKeepsTheOldFileAndGoesOn) {
    const FailedSaveCase& c = GetParam();
    if (c.needsRoot && ::getuid() != 0)
        GTEST_SKIP() << "needs root to own a file that the saving user may not replace";

    const ProjectState old = MakeProject(0, 5);
    Project() = old;
    const QByteArray oldText = ProjectDocumentText();
    const QString elsewhere = Path(QStringLiteral("open"));
    MakeFolder(elsewhere, 0777);
    const QString target = c.prepare(dir_.path(), oldText);
    ASSERT_FALSE(HasFailure());
    const QString folder = QFileInfo(target).absolutePath();
    const QStringList entriesBefore = FolderEntries(folder);
    const QStringList targetEntriesBefore =
        QFileInfo(target).isDir() ? FolderEntries(target) : QStringList();

    Project() = MakeProject(1, 400);
    const QByteArray projectText = ProjectDocumentText();
    const ChildResult child = RunInChild(c.limits, [&](QByteArray& out) {
        QDataStream s(&out, QIODevice::WriteOnly);
        bool saved = true;
        try {
            saved = SaveProjectFile(target);
        } catch (const TerminateCalled&) {
            return int(kChildTerminated);
        }
        QStringList messages;
        for (const MessageRecord& m : platform().messages)
            messages << m.title + QLatin1Char('\n') + m.text;
        // The program goes on: the project is as it was, and once there is room again (a full
        // disk) it can be saved elsewhere.
        rlimit fsize{};
        ::getrlimit(RLIMIT_FSIZE, &fsize);
        fsize.rlim_cur = fsize.rlim_max;
        ::setrlimit(RLIMIT_FSIZE, &fsize);
        const bool unchanged = ProjectDocumentText() == projectText;
        const bool savedElsewhere = SaveProjectFile(elsewhere + QStringLiteral("/rescue.nxl"));
        s << saved << messages << unchanged << savedElsewhere;
        return 0;
    });
    ASSERT_TRUE(child.Ok()) << child.Describe();
    bool saved = true;
    bool unchanged = false;
    bool savedElsewhere = false;
    QStringList messages;
    QDataStream s(child.output);
    s >> saved >> messages >> unchanged >> savedElsewhere;

    EXPECT_FALSE(saved);
    ASSERT_EQ(messages.size(), 1);
    const QStringList lines = messages[0].split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 3) << messages[0].toStdString();
    EXPECT_EQ(lines[0], QStringLiteral("Error"));
    EXPECT_EQ(lines[1], QStringLiteral("Couldn not save as:") + target);
    EXPECT_TRUE(lines[2].contains(QLatin1String(c.reason), Qt::CaseInsensitive))
        << lines[2].toStdString();
    EXPECT_TRUE(unchanged);
    EXPECT_TRUE(savedElsewhere);
    if (QFileInfo(target).isDir())
        EXPECT_EQ(FolderEntries(target), targetEntriesBefore);
    else
        EXPECT_EQ(ReadAll(target), oldText) << "the old file is intact";
    EXPECT_EQ(FolderEntries(folder), entriesBefore) << "no temporary file is left behind";
    EXPECT_EQ(ReadAll(elsewhere + QStringLiteral("/rescue.nxl")), projectText);
}

INSTANTIATE_TEST_SUITE_P(Saves, FailedSaveTest, ::testing::ValuesIn(FailedSaveCases()),
                         [](const ::testing::TestParamInfo<FailedSaveCase>& info) {
                             return std::string(info.param.name);
                         });

// quillmark.ini goes through the same safe write: when it cannot be written at quit, the old
// file stays as it was, whole, and nothing is reported.
TEST_F(SafeSaveTest, PreferencesThatCannotBeWrittenKeepTheOldFile) {
    const QByteArray old = "[Global]\r\nLanguage = English\r\n[Backup]\r\nenabled = 1\r\n";
    ChildLimits unprivileged;
    unprivileged.dropPrivileges = true;
    ChildLimits diskFull;
    diskFull.fileSize = 64;
    const struct {
        const char* name;
        mode_t folderMode;
        ChildLimits limits;
    } cases[] = {{"read-only folder", 0555, unprivileged}, {"disk full", 0755, diskFull}};
    for (const auto& c : cases) {
        const QString folder = Path(QString::fromUtf8(c.name));
        MakeFolder(folder, 0755);
        ASSERT_TRUE(WriteAll(folder + QStringLiteral("/quillmark.ini"), old));
        MakeFolder(folder, c.folderMode);
        const ChildResult child = RunInChild(c.limits, [&](QByteArray& out) {
            if (!QDir::setCurrent(folder)) return 1;
            Prefs().languageName = QStringLiteral("Deutsch");
            SavePreferences();
            out = QByteArray::number(qulonglong(platform().messages.size()));
            return 0;
        });
        ASSERT_TRUE(child.Ok()) << c.name << ": " << child.Describe();
        EXPECT_EQ(child.output, "0") << c.name << ": nothing is reported";
        EXPECT_EQ(ReadAll(folder + QStringLiteral("/quillmark.ini")), old) << c.name;
        EXPECT_EQ(FolderEntries(folder), QStringList{QStringLiteral("quillmark.ini")}) << c.name;
    }
}

TEST_F(SafeSaveTest, WriteFileSafelyReportsWhyItFailed) {
    const QString target = Path(QStringLiteral("folder.ini"));
    ASSERT_TRUE(QDir().mkpath(target));
    QString error;
    EXPECT_FALSE(WriteFileSafely(target, "x", &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(QFileInfo(target).isDir());

    const QString file = Path(QStringLiteral("ok.ini"));
    ASSERT_TRUE(WriteAll(file, "old"));
    ASSERT_TRUE(WriteFileSafely(file, "new", &error));
    EXPECT_EQ(ReadAll(file), "new");
    EXPECT_EQ(FolderEntries(dir_.path()),
              (QStringList{QStringLiteral("folder.ini"), QStringLiteral("ok.ini")}));
}

} // namespace
