// "cmake --install" into a temporary prefix: what lands there, that the desktop files pass the
// desktop's own validators, and that the installed program works in the user's data folder.
#include "Common/PictureDecoder.h"
#include "QuillmarkInstall.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The application id from which the names of the installed icons, desktop entry, metainfo and MIME
// package file are all built, so these must agree on it.
const QString kAppId = QStringLiteral("org.example.Quillmark");

// exitCode stays -1 unless the tool finished normally, so a crash or a timeout fails every check
// for exit code 0.
struct ToolRun {
    int exitCode = -1;
    QByteArray output; // standard output and error together
};

// Starts a tool, waits up to 120000 ms and returns its exit code with all its output. A non-empty
// dataDirs replaces XDG_DATA_DIRS in a copy of the system environment; an empty one leaves the
// inherited environment untouched.
ToolRun RunTool(const QString& program, const QStringList& arguments,
                const QString& dataDirs = QString()) {
    QProcess process;
    // Merged channels let the tests demand that a validator printed nothing at all, on either
    // stream.
    process.setProcessChannelMode(QProcess::MergedChannels);
    if (!dataDirs.isEmpty()) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_DATA_DIRS"), dataDirs);
        process.setProcessEnvironment(env);
    }
    process.start(program, arguments);
    ToolRun run;
    // On a timeout or a crash the exit code means nothing, so it stays -1. The process is killed
    // and waited for so that no child is still running when the QProcess is destroyed on return.
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit) {
        process.kill();
        process.waitForFinished();
        run.output = process.readAll();
        return run;
    }
    run.exitCode = process.exitCode();
    run.output = process.readAll();
    return run;
}

// The relative paths of the files under `folder`, sorted.
QStringList FilesUnder(const QString& folder) {
    QStringList files;
    // QDir::Files with Subdirectories yields files at any depth but no folder entries. For
    // example, "<folder>/BookIcons/a.png" becomes "BookIcons/a.png". Sorting makes two listings
    // comparable with EXPECT_EQ whatever order the iterator walks in.
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(folder).relativeFilePath(it.next());
    files.sort();
    return files;
}

// Each test installs afresh into its own temporary prefix, so no test sees files left by another,
// and dir_'s destructor removes everything.
class InstallTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp makes googletest skip the test body, so no test runs against a
        // missing or half-done install.
        ASSERT_TRUE(dir_.isValid());
        prefix_ = dir_.filePath(QStringLiteral("prefix"));
        // BUILD_ROOT_DIR is the build tree handed in at compile time; "--prefix" redirects the
        // install into the temporary folder.
        const ToolRun install = RunTool(
            QStringLiteral("cmake"), {QStringLiteral("--install"), QStringLiteral(BUILD_ROOT_DIR),
                                      QStringLiteral("--prefix"), prefix_});
        // The install's output goes into the failure message.
        ASSERT_EQ(install.exitCode, 0) << install.output.toStdString();
    }

    // Plain concatenation with no cleaning; callers pass paths relative to the prefix without a
    // leading slash.
    QString Installed(const QString& relative) const {
        return prefix_ + QLatin1Char('/') + relative;
    }

    // Runs a validator when the machine has it; false (test skipped) when not.
    bool Have(const char* tool) const {
        return !QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty();
    }

    // Owns the temporary folder holding the prefix, and also the user data folder one test makes.
    QTemporaryDir dir_;
    QString prefix_;
};

// Both installed trees must list the same relative paths as the shipped folders and hold the same
// bytes in each file.
TEST_F(InstallTest, InstallsTheProgramAndItsShippedThemesAndLanguages) {
    const QFileInfo program(Installed(QStringLiteral("bin/quillmark")));
    ASSERT_TRUE(program.isFile());
    EXPECT_TRUE(program.isExecutable());
    for (const char* folder : {"Themes", "Languages"}) {
        const QString shipped = QStringLiteral(SHIPPED_DATA_DIR "/") + QLatin1String(folder);
        const QString installed =
            Installed(QStringLiteral("share/quillmark/")) + QLatin1String(folder);
        const QStringList files = FilesUnder(shipped);
        // Without this, a missing shipped folder would give two empty lists and a vacuous pass.
        ASSERT_FALSE(files.isEmpty()) << folder;
        EXPECT_EQ(FilesUnder(installed), files) << folder;
        for (const QString& file : files)
            EXPECT_EQ(ReadAll(installed + QLatin1Char('/') + file),
                      ReadAll(shipped + QLatin1Char('/') + file))
                << file.toStdString();
    }
    // Given the installed bin folder, InstalledDataFolder must find share/quillmark beside it.
    // cleanPath puts the expected path in the form the function returns.
    EXPECT_EQ(InstalledDataFolder(Installed(QStringLiteral("bin"))),
              QDir::cleanPath(Installed(QStringLiteral("share/quillmark"))));
}

// Each size needs a PNG under hicolor/<size>x<size>/apps that decodes to exactly that square, has
// an alpha channel and a fully transparent top-left pixel.
TEST_F(InstallTest, InstallsTheApplicationIconInEveryHicolorSize) {
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        const QString path = Installed(
            QStringLiteral("share/icons/hicolor/%1x%1/apps/%2.png").arg(size).arg(kAppId));
        const QImage icon = DecodePng(ReadAll(path));
        ASSERT_FALSE(icon.isNull()) << path.toStdString();
        EXPECT_EQ(icon.size(), QSize(size, size)) << path.toStdString();
        EXPECT_TRUE(icon.hasAlphaChannel()) << "an icon has a transparent background";
        EXPECT_EQ(icon.pixelColor(0, 0).alpha(), 0) << size;
    }
    const QByteArray svg =
        ReadAll(Installed(QStringLiteral("share/icons/hicolor/scalable/apps/%1.svg").arg(kAppId)));
    // The scalable icon is only checked for an "<svg" tag; at most its first 200 bytes go into the
    // message.
    EXPECT_TRUE(svg.contains("<svg")) << svg.left(200).toStdString();
}

// Each line is matched with a newline on both sides, so the key must start a line and the value
// must match exactly. For example, "Exec=quillmark %f --x" would fail.
TEST_F(InstallTest, DesktopEntryNamesTheProgramIconAndProjectTypeAndValidates) {
    const QString entry = Installed(QStringLiteral("share/applications/%1.desktop").arg(kAppId));
    const QByteArray text = ReadAll(entry);
    EXPECT_TRUE(text.contains("\nExec=quillmark %f\n")) << text.toStdString();
    EXPECT_TRUE(text.contains(QByteArray("\nIcon=" + kAppId.toUtf8() + "\n")));
    EXPECT_TRUE(text.contains("\nMimeType=application/x-quillmark-project;\n"));
    // The content checks come before the skip, so they still run on machines without the
    // validator.
    if (!Have("desktop-file-validate"))
        GTEST_SKIP() << "desktop-file-validate is not installed";
    const ToolRun run = RunTool(QStringLiteral("desktop-file-validate"), {entry});
    EXPECT_EQ(run.exitCode, 0);
    // Exit code 0 alone is not enough: any message the validator prints fails the test.
    EXPECT_TRUE(run.output.trimmed().isEmpty()) << run.output.toStdString();
}

// The metainfo file must exist even where appstreamcli is missing. "--no-net" keeps validation
// offline.
TEST_F(InstallTest, AppStreamMetadataValidates) {
    const QString metainfo =
        Installed(QStringLiteral("share/metainfo/%1.metainfo.xml").arg(kAppId));
    ASSERT_TRUE(QFileInfo(metainfo).isFile());
    if (!Have("appstreamcli"))
        GTEST_SKIP() << "appstreamcli is not installed";
    const ToolRun run = RunTool(QStringLiteral("appstreamcli"),
                                {QStringLiteral("validate"), QStringLiteral("--no-net"), metainfo});
    EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
}

// update-mime-database compiles the package files under share/mime into files such as globs2 and
// XMLnamespaces in that same folder, which this test then reads.
TEST_F(InstallTest, ProjectFileTypeRegistersForNxlFiles) {
    const QString mime = Installed(QStringLiteral("share/mime"));
    ASSERT_TRUE(QFileInfo(mime + QStringLiteral("/packages/%1.xml").arg(kAppId)).isFile());
    if (!Have("update-mime-database"))
        GTEST_SKIP() << "update-mime-database is not installed";
    // It checks the package file against the format and says what it does not accept.
    const ToolRun run =
        RunTool(QStringLiteral("update-mime-database"), {mime}, Installed(QStringLiteral("share")));
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(run.output.trimmed().isEmpty()) << run.output.toStdString();
    const QByteArray globs = ReadAll(mime + QStringLiteral("/globs2"));
    // globs2 lines read "weight:type:pattern", so this substring ties *.nxl to the project type at
    // any weight.
    EXPECT_TRUE(globs.contains(":application/x-quillmark-project:*.nxl")) << globs.toStdString();
    const QByteArray xml = ReadAll(mime + QStringLiteral("/XMLnamespaces"));
    // This entry ties XML files whose root element is "project", in the declared namespace, to the
    // project type.
    EXPECT_TRUE(xml.contains("project application/x-quillmark-project")) << xml.toStdString();
}

// The installed program, started from another folder, moves to the user's data folder, fills
// it with the shipped themes and languages, and keeps what the user changed there.
TEST_F(InstallTest, InstalledProgramWorksInTheSeededUserDataFolder) {
    const QString dataHome = dir_.filePath(QStringLiteral("data-home"));
    const QString working = dataHome + QStringLiteral("/Quillmark");
    // A user theme written before start-up; seeding must leave these bytes alone.
    const QByteArray ownTheme = "[Theme]\r\nname=mine\r\n";
    ASSERT_TRUE(QDir().mkpath(working + QStringLiteral("/Themes")));
    ASSERT_TRUE(WriteAll(working + QStringLiteral("/Themes/Drehbuch.ini"), ownTheme));
    // The program is started in an unrelated folder, so a Backup folder appearing under working
    // shows that it moved there.
    const QString startedIn = dir_.filePath(QStringLiteral("elsewhere"));
    ASSERT_TRUE(QDir().mkpath(startedIn));

    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_DATA_HOME"), dataHome);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    program.setProcessEnvironment(env);
    program.setWorkingDirectory(startedIn);
    program.start(Installed(QStringLiteral("bin/quillmark")), {});
    ASSERT_TRUE(program.waitForStarted());
    // The backup folder is made in the working folder at the end of start-up.
    const bool started = QTest::qWaitFor(
        [&] { return QFileInfo(working + QStringLiteral("/Backup")).isDir(); }, 30000);
    // Sampled before the kill, since afterwards the process is never running.
    const bool stillRunning = program.state() == QProcess::Running;
    program.kill();
    program.waitForFinished();
    // Read after the process has finished, so the message holds everything it wrote to standard
    // error.
    ASSERT_TRUE(started) << program.readAllStandardError().toStdString();
    EXPECT_TRUE(stillRunning) << "a missing standard theme would have ended it";
    EXPECT_FALSE(QFileInfo::exists(startedIn + QStringLiteral("/Backup")));
    // Only the file names of the seeded Languages folder are compared; for themes, the contents of
    // Book.ini are checked.
    EXPECT_EQ(FilesUnder(working + QStringLiteral("/Languages")),
              FilesUnder(QStringLiteral(SHIPPED_DATA_DIR "/Languages")));
    EXPECT_EQ(ReadAll(working + QStringLiteral("/Themes/Book.ini")),
              ReadAll(QStringLiteral(SHIPPED_DATA_DIR "/Themes/Book.ini")));
    EXPECT_EQ(ReadAll(working + QStringLiteral("/Themes/Drehbuch.ini")), ownTheme);
}

// ---- The working-folder rules without an install --------------------------------------------

TEST(InstalledLocationTest, ABuildTreeOrAFolderWithoutShippedDataIsNotAnInstall) {
    // The build tree is not an install, so InstalledDataFolder gives an empty path and the program
    // keeps its usual folder.
    EXPECT_TRUE(InstalledDataFolder(QStringLiteral(BUILD_ROOT_DIR)).isEmpty())
        << "scripts/run.sh starts the program from the build tree in ~/Quillmark";
    // An empty folder path gives an empty result as well.
    EXPECT_TRUE(InstalledDataFolder(QString()).isEmpty());
    QTemporaryDir dir;
    QDir().mkpath(dir.filePath(QStringLiteral("bin")));
    // share/quillmark must hold both Themes and Languages beside bin. With only Languages the
    // result is empty; once Themes is added, the data folder is returned.
    QDir().mkpath(dir.filePath(QStringLiteral("share/quillmark/Languages")));
    EXPECT_TRUE(InstalledDataFolder(dir.filePath(QStringLiteral("bin"))).isEmpty())
        << "no Themes folder";
    QDir().mkpath(dir.filePath(QStringLiteral("share/quillmark/Themes")));
    EXPECT_EQ(InstalledDataFolder(dir.filePath(QStringLiteral("bin"))),
              dir.filePath(QStringLiteral("share/quillmark")));
    // Outside an install no working folder is entered, and the empty return says so.
    EXPECT_TRUE(EnterInstalledWorkingFolder(QStringLiteral(BUILD_ROOT_DIR)).isEmpty());
}

// Seeding copies Themes and Languages, subfolders included, and skips files that already exist.
// Other shipped files such as NotCopied.txt are not copied.
TEST(InstalledLocationTest, SeedingAddsMissingFilesAndKeepsTheUsersOwn) {
    QTemporaryDir dir;
    const QString shipped = dir.filePath(QStringLiteral("shipped"));
    const QString working = dir.filePath(QStringLiteral("home/Quillmark"));
    QDir().mkpath(shipped + QStringLiteral("/Themes/BookIcons"));
    QDir().mkpath(shipped + QStringLiteral("/Languages"));
    QDir().mkpath(working + QStringLiteral("/Languages"));
    ASSERT_TRUE(WriteAll(shipped + QStringLiteral("/Themes/Book.ini"), "shipped book"));
    ASSERT_TRUE(WriteAll(shipped + QStringLiteral("/Themes/BookIcons/a.png"), "icon"));
    ASSERT_TRUE(WriteAll(shipped + QStringLiteral("/Languages/Deutsch.ini"), "shipped de"));
    ASSERT_TRUE(WriteAll(shipped + QStringLiteral("/NotCopied.txt"), "other"));
    ASSERT_TRUE(WriteAll(working + QStringLiteral("/Languages/Deutsch.ini"), "my de"));

    ASSERT_TRUE(SeedWorkingFolder(shipped, working));
    EXPECT_EQ(ReadAll(working + QStringLiteral("/Themes/Book.ini")), "shipped book");
    EXPECT_EQ(ReadAll(working + QStringLiteral("/Themes/BookIcons/a.png")), "icon");
    EXPECT_EQ(ReadAll(working + QStringLiteral("/Languages/Deutsch.ini")), "my de");
    EXPECT_FALSE(QFileInfo::exists(working + QStringLiteral("/NotCopied.txt")));
    // A second start finds everything in place.
    ASSERT_TRUE(WriteAll(working + QStringLiteral("/Themes/Book.ini"), "my book"));
    ASSERT_TRUE(SeedWorkingFolder(shipped, working));
    EXPECT_EQ(ReadAll(working + QStringLiteral("/Themes/Book.ini")), "my book");
}

// The target lies under a regular file, so its folders cannot be made and seeding returns false.
TEST(InstalledLocationTest, SeedingReportsAFolderThatCannotBeMade) {
    QTemporaryDir dir;
    const QString shipped = dir.filePath(QStringLiteral("shipped"));
    QDir().mkpath(shipped + QStringLiteral("/Themes"));
    ASSERT_TRUE(WriteAll(dir.filePath(QStringLiteral("file")), "a file, not a folder"));
    EXPECT_FALSE(SeedWorkingFolder(shipped, dir.filePath(QStringLiteral("file/Quillmark"))));
}

// The first argument not starting with '-' is the project file, cleaned and made absolute against
// the current folder: "sub/../Roman.nxl" becomes <here>/Roman.nxl. An empty argument or a lone
// option gives nothing. After "--", "-dash.nxl" counts as a file.
TEST(InstalledLocationTest, TheProjectFileArgumentIsTheFirstNonOptionMadeAbsolute) {
    const QString here = QDir::currentPath();
    const struct {
        QStringList arguments;
        QString expected;
    } cases[] = {
        {{}, QString()},
        {{QStringLiteral("")}, QString()},
        {{QStringLiteral("Roman.nxl")}, here + QStringLiteral("/Roman.nxl")},
        {{QStringLiteral("/tmp/a b/Roman.nxl"), QStringLiteral("other.nxl")},
         QStringLiteral("/tmp/a b/Roman.nxl")},
        {{QStringLiteral("--verbose"), QStringLiteral("sub/../Roman.nxl")},
         here + QStringLiteral("/Roman.nxl")},
        {{QStringLiteral("--"), QStringLiteral("-dash.nxl")}, here + QStringLiteral("/-dash.nxl")},
        {{QStringLiteral("-x")}, QString()},
    };
    // Arguments are joined with '|' so the message shows which case failed, an empty argument
    // included.
    for (const auto& c : cases)
        EXPECT_EQ(ProjectFileArgument(c.arguments), c.expected)
            << c.arguments.join(QLatin1Char('|')).toStdString();
}

} // namespace
