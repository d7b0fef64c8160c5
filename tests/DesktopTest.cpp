// The program among the desktop's others: project files dropped on the main window, the user
// guide behind "Hilfe" and F1, and the stand-ins for fonts Linux rarely has.
#include "Common/FontSubstitutes.h"
#include "Func_Notels.h"
#include "HelpWindow.h"
#include "QuillmarkCommands.h"
#include "QuillmarkInstall.h"
#include "QuillmarkSave.h"
#include "support/RunningApp.h"
#include "support/Screenshot.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QFontDatabase>
#include <QFontInfo>
#include <QMimeData>
#include <QRegularExpression>
#include <QTextBrowser>
#include <QTimer>
#include <QUrl>

namespace {

class DesktopTest : public RunningAppTest {
protected:
    // Drops `paths` on the main window at `pos` (window coordinates) the way Qt delivers a drop
    // from another program: to the widget under the pointer or the nearest parent taking drops.
    bool DropAt(const QPoint& pos, const QStringList& paths) {
        // childAt gives the deepest child at the point, or null on the window itself. In that case
        // the window is the starting point.
        QWidget* target = window_->childAt(pos);
        if (!target)
            target = window_;
        // The walk goes up to the first widget that accepts drops. If none does, the drop is
        // reported as not delivered.
        while (target && !target->acceptDrops())
            target = target->parentWidget();
        if (!target)
            return false;
        QMimeData data;
        QList<QUrl> urls;
        for (const QString& path : paths)
            urls << QUrl::fromLocalFile(path);
        data.setUrls(urls);
        // Drag events carry coordinates local to the widget they are sent to, so the window point
        // is mapped.
        const QPoint local = target->mapFrom(window_, pos);
        QDragEnterEvent enter(local, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        // A refused enter returns false and no drop is sent. Once the enter is accepted, the
        // result is true whether or not the drop itself is taken; callers check its effects.
        if (!enter.isAccepted())
            return false;
        QDropEvent drop(QPointF(local), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &drop);
        return true;
    }

    // A saved project of `count` notels; the program then starts a new, empty one.
    QString SavedProject(const QString& name, int count) {
        // Notels are placed 30 pixels apart along one row and titled "Szene 0", "Szene 1" and so
        // on.
        for (int i = 0; i < count; ++i)
            AddNotel(20 + 30 * i, 20, QStringLiteral("Szene %1").arg(i), QString(), 0, 0, QString(),
                     -1, -1);
        const QString path = folder_.Path(name);
        // EXPECT is used rather than ASSERT, because gtest's ASSERT macros only work in functions
        // returning void.
        EXPECT_TRUE(SaveProjectFile(path));
        // The project is emptied, so a later open is visible as a change in the notel count.
        CommandNew();
        EXPECT_TRUE(Project().notels.empty());
        return path;
    }

    QPoint WorkspaceCentre() const {
        QWidget* workspace = App().workspace;
        return workspace->mapTo(window_, workspace->rect().center());
    }
};

TEST_F(DesktopTest, ADroppedProjectFileOpensAsOpenDoes) {
    const QString path = SavedProject(QStringLiteral("Roman.nxl"), 3);
    ASSERT_TRUE(DropAt(WorkspaceCentre(), {path}));
    // The wait of up to 5000 ms allows the open to run through the event loop after the drop.
    ASSERT_TRUE(QTest::qWaitFor([] { return Project().notels.size() == 3; }, 5000));
    EXPECT_EQ(App().currentFile, path);
    EXPECT_TRUE(window_->windowTitle().endsWith(path)) << window_->windowTitle().toStdString();
    EXPECT_EQ(Prefs().recentFiles.front(), path);
}

TEST_F(DesktopTest, OnlyTheFirstDroppedProjectFileOpensAndOtherFilesAreIgnored) {
    // The upper-case ".NXL" must still count as a project. The picture listed first is skipped,
    // and the first project is opened.
    const QString first = SavedProject(QStringLiteral("Erster.NXL"), 2);
    const QString second = SavedProject(QStringLiteral("Zweiter.nxl"), 1);
    const QString picture = folder_.Path(QStringLiteral("Bild.png"));
    folder_.Write(QStringLiteral("Bild.png"), "not a project");
    ASSERT_TRUE(DropAt(WorkspaceCentre(), {picture, first, second}));
    ASSERT_TRUE(QTest::qWaitFor([] { return !App().currentFile.isEmpty(); }, 5000));
    EXPECT_EQ(App().currentFile, first);
    EXPECT_EQ(Project().notels.size(), 2u);
    // An empty second recent file shows that the second project did not go through opening after
    // the first.
    EXPECT_EQ(Prefs().recentFiles[1], QString()) << "the second file was not opened after it";
}

TEST_F(DesktopTest, DroppingFilesThatAreNoProjectsKeepsTheProject) {
    AddNotel(20, 20, QStringLiteral("bleibt"), QString(), 0, 0, QString(), -1, -1);
    const QString text = folder_.Path(QStringLiteral("Notizen.txt"));
    folder_.Write(QStringLiteral("Notizen.txt"), "text");
    ASSERT_TRUE(DropAt(WorkspaceCentre(), {text}));
    // Two passes of the event loop give any queued open a chance to run before the test checks
    // that nothing changed.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(Project().notels.size(), 1u);
    EXPECT_TRUE(App().currentFile.isEmpty());
    EXPECT_TRUE(Prefs().recentFiles.front().isEmpty());
}

class CommandLineTest : public QuillmarkTest {
protected:
    void TearDown() override {
        // The main window here is built by QuillmarkMain itself, so it is deleted before the base
        // teardown. If none was built, the pointer is null and deleting it does nothing.
        delete App().mainWindow.data();
        QuillmarkTest::TearDown();
    }
    WorkingFolder folder_;
};

// The whole program as main() runs it, with a project named relative to the start folder: it
// is open once the main loop runs, and at the end it is the first recent file.
TEST_F(CommandLineTest, AProjectNamedOnTheCommandLineOpensAtStart) {
    AddNotel(20, 20, QStringLiteral("eins"), QString(), 0, 0, QString(), -1, -1);
    AddNotel(80, 20, QStringLiteral("zwei"), QString(), 0, 0, QString(), -1, -1);
    const QString path = folder_.Path(QStringLiteral("Roman.nxl"));
    ASSERT_TRUE(SaveProjectFile(path));
    // Global state is reset after saving, so only the command line can open the file.
    ResetGlobalState();

    QString openFile;
    size_t notels = 0;
    QTimer watch;
    watch.setInterval(10);
    QElapsedTimer clock;
    clock.start();
    // Looks once the loop runs; gives up after a while rather than wait for ever.
    QObject::connect(&watch, &QTimer::timeout, [&] {
        // The timer polls every 10 ms. It waits until a file is open, or gives up once 10000 ms
        // have passed, then records the open file and notel count and asks the program to quit. If
        // nothing opens, openFile stays empty and the expectation after the run fails instead of
        // hanging.
        if (App().currentFile.isEmpty() && clock.elapsed() < 10000)
            return;
        openFile = App().currentFile;
        notels = Project().notels.size();
        App().quitRequested = 1;
    });
    watch.start();
    // The run is expected to end by throwing TerminateCalled. The relative name "Roman.nxl" must
    // resolve to the file in folder_.
    EXPECT_THROW(QuillmarkMain(ProjectFileArgument({QStringLiteral("Roman.nxl")})),
                 TerminateCalled);
    EXPECT_EQ(openFile, path);
    EXPECT_EQ(notels, 2u);
    const QByteArray ini = folder_.Read(QStringLiteral("quillmark.ini"));
    // CRLF on both sides pins the whole RecentFile0 line in the ini written at the end.
    EXPECT_TRUE(ini.contains(
        (QStringLiteral("\r\nRecentFile0 = ") + path + QStringLiteral("\r\n")).toUtf8()))
        << ini.toStdString();
}

TEST(ProjectFileNameTest, OnlyTheProjectExtensionCounts) {
    const struct {
        const char* name;
        bool project;
    } cases[] = {{"Roman.nxl", true},    {"/a/b/ROMAN.NXL", true}, {"Roman.nxl.txt", false},
                 {"Roman.notel", false}, {"nxl", false},           {"", false}};
    for (const auto& c : cases)
        EXPECT_EQ(IsProjectFileName(QString::fromUtf8(c.name)), c.project) << c.name;
}

// ---- Help ------------------------------------------------------------------------------------

QTextBrowser* HelpText() {
    QWidget* help = CurrentHelpWindow();
    // This is null while no help window exists.
    return help ? help->findChild<QTextBrowser*>(QStringLiteral("helpText")) : nullptr;
}

struct GuideCase {
    const char* language;
    const char* title;
    const char* headings[6]; // the workspace, notels and connections, compiling, the editor,
                             // backups, where files live
    const char* screenshot;
};

const GuideCase kGuides[] = {
    {"Deutsch",
     "Quillmark - Hilfe",
     {"Die Arbeitsfläche", "Notels und Verbindungen", "Kompilieren", "Der Editor", "Sicherungen",
      "Wo die Dateien liegen"},
     "help-de.png"},
    {"English",
     "Quillmark - Help",
     {"The workspace", "Notels and connections", "Compiling", "The editor", "Backups",
      "Where files live"},
     "help-en.png"},
};

TEST_F(DesktopTest, F1OpensTheGuideInTheLanguageOfTheSettings) {
    for (const GuideCase& guide : kGuides) {
        SCOPED_TRACE(guide.language);
        Prefs().languageName = QString::fromUtf8(guide.language);
        window_->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window_));
        QTest::keyClick(window_, Qt::Key_F1);
        QWidget* help = CurrentHelpWindow();
        ASSERT_NE(help, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(help));
        EXPECT_EQ(help->windowTitle(), QString::fromUtf8(guide.title));
        const QString text = HelpText()->toPlainText();
        for (const char* heading : guide.headings)
            EXPECT_TRUE(text.contains(QString::fromUtf8(heading))) << heading;
        EXPECT_TRUE(HelpText()->isReadOnly());
        SaveScreenshot(QString::fromUtf8(guide.screenshot), help);
        help->close(); // the close box
        EXPECT_FALSE(help->isVisible());
    }
    // After both languages only one QTextBrowser exists under window_. The help window is
    // therefore a child of the main window and is reused after being closed.
    EXPECT_EQ(window_->findChildren<QTextBrowser*>().size(), 1) << "one help window, reused";
}

TEST_F(DesktopTest, TheHelpMenuItemOpensTheGuide) {
    Prefs().languageName = QStringLiteral("Deutsch");
    ASSERT_TRUE(ChooseMenuItem("menuHilfe", CMD_HELP));
    ASSERT_TRUE(
        QTest::qWaitFor([] { return CurrentHelpWindow() && CurrentHelpWindow()->isVisible(); }));
    QTextBrowser* text = HelpText();
    ASSERT_NE(text, nullptr);
    // The browser's source must be the document that HelpDocument picks for "Deutsch".
    EXPECT_EQ(text->source(), QUrl(HelpDocument(QStringLiteral("Deutsch"))));
    EXPECT_TRUE(text->toPlainText().startsWith(QStringLiteral("Quillmark – Kurzanleitung")));
    EXPECT_TRUE(platform().messages.empty()) << "no message box instead of the guide";
}

TEST(HelpDocumentTest, EnglishOnlyForTheEnglishSettingGermanOtherwise) {
    const struct {
        const char* language;
        const char* document;
    } cases[] = {{"English", "qrc:/help/Help.en.html"},
                 {"english", "qrc:/help/Help.en.html"},
                 {"Deutsch", "qrc:/help/Hilfe.html"},
                 {"Français", "qrc:/help/Hilfe.html"},
                 {"", "qrc:/help/Hilfe.html"}};
    for (const auto& c : cases)
        EXPECT_EQ(HelpDocument(QString::fromUtf8(c.language)), QString::fromUtf8(c.document))
            << c.language;
}

// Every link of a guide goes to a section of the same guide: nothing leads out of the window
// or nowhere.
TEST(HelpDocumentTest, EachGuideIsEmbeddedAndItsLinksReachItsOwnSections) {
    for (const char* language : {"Deutsch", "English"}) {
        SCOPED_TRACE(language);
        // The path of the qrc: URL with ':' in front is Qt's resource path, so the guide is read
        // from the resources built into the program.
        QFile file(QLatin1Char(':') + QUrl(HelpDocument(QString::fromUtf8(language))).path());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QString html = QString::fromUtf8(file.readAll());
        const QRegularExpression href(QStringLiteral("href=\"([^\"]*)\""));
        int links = 0;
        // links counts every href. Each target must start with '#' and have a matching name= in
        // the same HTML: href="#x" needs name="x". Each guide must have exactly seven links.
        for (auto it = href.globalMatch(html); it.hasNext(); ++links) {
            const QString target = it.next().captured(1);
            ASSERT_TRUE(target.startsWith(QLatin1Char('#'))) << target.toStdString();
            EXPECT_TRUE(html.contains(QStringLiteral("name=\"%1\"").arg(target.mid(1))))
                << target.toStdString();
        }
        EXPECT_EQ(links, 7);
    }
}

// ---- Fonts -----------------------------------------------------------------------------------

TEST_F(DesktopTest, TitleAndStandardFontsResolveToInstalledLookAlikes) {
    const QStringList installed = QFontDatabase::families();
    const struct {
        QFont font;
        const char* family;
    } cases[] = {{App().titleFont, "Tahoma"}, {App().standardFont, "Georgia"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.family);
        if (installed.contains(QString::fromUtf8(c.family)))
            continue; // the real font is there and wins
        const QStringList lookAlikes = FontLookAlikes(QString::fromUtf8(c.family));
        ASSERT_FALSE(lookAlikes.isEmpty());
        bool anyInstalled = false;
        for (const QString& family : lookAlikes)
            anyInstalled = anyInstalled || installed.contains(family);
        ASSERT_TRUE(anyInstalled) << "scripts/install-deps.sh installs the DejaVu fonts";
        EXPECT_EQ(c.font.family(), QString::fromUtf8(c.family)) << "the name is kept";
        // QFont keeps the requested family name, while QFontInfo reports the family actually used.
        // That family must be one of the look-alikes.
        EXPECT_TRUE(lookAlikes.contains(QFontInfo(c.font).family()))
            << QFontInfo(c.font).family().toStdString();
    }
}

TEST(FontSubstitutesTest, SerifForGeorgiaSansForTahomaNothingForOthers) {
    EXPECT_TRUE(FontLookAlikes(QStringLiteral("Georgia")).contains(QStringLiteral("DejaVu Serif")));
    // The lookup ignores case, since "tahoma" matches, and a family with no entry such as Arial
    // gets an empty list.
    EXPECT_TRUE(FontLookAlikes(QStringLiteral("tahoma")).contains(QStringLiteral("DejaVu Sans")));
    EXPECT_TRUE(FontLookAlikes(QStringLiteral("Arial")).isEmpty());
    InstallFontSubstitutes();
    InstallFontSubstitutes();
    const QStringList substitutes = QFont::substitutes(QStringLiteral("Georgia"));
    const QStringList lookAlikes = FontLookAlikes(QStringLiteral("Georgia"));
    // Installing twice must leave Georgia with as many substitutes as look-alikes, in the same
    // order when compared ignoring case.
    ASSERT_EQ(substitutes.size(), lookAlikes.size()) << "installing twice adds nothing";
    for (qsizetype i = 0; i < substitutes.size(); ++i)
        EXPECT_EQ(substitutes[i].compare(lookAlikes[i], Qt::CaseInsensitive), 0) << i;
    RemoveFontSubstitutes();
    // Once the substitutes are removed, Tahoma has none left.
    EXPECT_TRUE(QFont::substitutes(QStringLiteral("Tahoma")).isEmpty());
}

} // namespace
