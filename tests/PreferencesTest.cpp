/*
 * Checks how preferences are read from and written to quillmark.ini in the working folder, and how
 * start-up and quit use them. PreferencesTest calls LoadPreferences, SavePreferences and
 * CaptureWindowGeometry directly on the global Prefs() record. StartUpTest runs StartUp and
 * ShutDown against the shipped data and compares the written file byte for byte with DefaultFile.
 * The fake platform records message boxes and terminate calls, so tests can assert silence on
 * success and the single error when the standard theme is missing.
 */
#include "Func_Notels.h"
#include "LanguageModule.h"
#include "QuillmarkMain.h"
#include "QuillmarkPreferences.h"
#include "QuillmarkThemes.h"
#include "QuillmarkVersion.h"
#include "support/FakePlatform.h"
#include "support/WorkingFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QWidget>

namespace {

// quillmark.ini as written for the default settings, with the geometry of the windows filled
// in: one line per setting, CR LF after each, no blank lines, RecentFile20 last.
QByteArray DefaultFile(int mainX, int mainY, int mainWidth, int mainHeight,
                       const QRect& compilation) {
    // The fixed part must match the writer's bytes exactly, because tests compare whole files:
    // section order, the two comment lines under [MainWindow] and the spaces around each equals
    // sign all count.
    QByteArray text = "[Global]\r\n"
                      "ApplicationName = Quillmark\r\n"
                      "Version = " QUILLMARK_VERSION_TEXT "\r\n"
                      "StandardFontName = Georgia\r\n"
                      "StandardFontSize = 11\r\n"
                      "Language = English\r\n"
                      "[MainWindow]\r\n"
                      ";  This is the Window dimension\r\n"
                      "; \r\n";
    // Only the main and compilation geometries depend on the run, through window placement and
    // stored values, so only they are parameters. The notel and editor windows stay at their -1,
    // -1, 0, 0 defaults.
    text += "x = " + QByteArray::number(mainX) + "\r\n";
    text += "y = " + QByteArray::number(mainY) + "\r\n";
    text += "width = " + QByteArray::number(mainWidth) + "\r\n";
    text += "height = " + QByteArray::number(mainHeight) + "\r\n";
    text += "[Compilation]\r\n";
    text += "x = " + QByteArray::number(compilation.x()) + "\r\n";
    text += "y = " + QByteArray::number(compilation.y()) + "\r\n";
    text += "width = " + QByteArray::number(compilation.width()) + "\r\n";
    text += "height = " + QByteArray::number(compilation.height()) + "\r\n";
    text += "[NotelWindow]\r\n"
            "x = -1\r\n"
            "y = -1\r\n"
            "width = 0\r\n"
            "height = 0\r\n"
            "[Backup]\r\n"
            "enabled = 0\r\n"
            "minutes = 15\r\n"
            "[Workspace]\r\n"
            "SelectConnected = 0\r\n"
            "DescriptionTips = 0\r\n"
            "[Editor]\r\n"
            "Placement = 0\r\n"
            "InFront = 0\r\n"
            "x = -1\r\n"
            "y = -1\r\n"
            "width = 0\r\n"
            "height = 0\r\n"
            "[Recents]\r\n";
    // Slots 0 to 20 inclusive give 21 empty RecentFile lines, matching the recentFiles entries
    // that the tests index up to 20.
    for (int slot = 0; slot <= 20; ++slot)
        text += "RecentFile" + QByteArray::number(slot) + " = \r\n";
    return text;
}

// The compilation window's geometry as quit writes it: without the window, what was stored
// (the defaults on a first start).
QRect CompilationWindowGeometry(const QRect& stored = QRect(-1, -1, 0, 0)) {
    // Quit writes the live window's position and size when the compilation window exists.
    // Otherwise the stored values pass through, so callers hand in whatever they wrote to the
    // file.
    const QWidget* window = App().compilationWindow;
    return window ? QRect(window->pos(), window->size()) : stored;
}

class PreferencesTest : public QuillmarkTest {
protected:
    // Empty: the folder starts without quillmark.ini, so LoadPreferences reads a missing file
    // unless a test writes one.
    WorkingFolder folder{WorkingFolder::Empty};
};

TEST_F(PreferencesTest, MissingFileGivesTheDefaults) {
    // Values changed before loading must be overwritten, which shows that a missing file resets
    // the fields instead of leaving the previous state.
    Prefs().standardFontName = QStringLiteral("changed");
    Prefs().recentFiles[3] = QStringLiteral("changed");
    LoadPreferences();
    const Preferences& p = Prefs();
    EXPECT_EQ(p.standardFontName, QStringLiteral("Georgia"));
    EXPECT_EQ(p.standardFontSize, 11);
    EXPECT_EQ(p.languageName, QStringLiteral("English"));
    // The main window defaults to all zeros, unlike the -1, -1 position of the other windows. A
    // zero width later makes start-up pick its own size.
    EXPECT_EQ(QRect(p.mainWindowX, p.mainWindowY, p.mainWindowWidth, p.mainWindowHeight),
              QRect(0, 0, 0, 0));
    EXPECT_EQ(p.compilationWindowX, -1);
    EXPECT_EQ(p.compilationWindowY, -1);
    EXPECT_EQ(p.compilationWindowWidth, 0);
    EXPECT_EQ(p.compilationWindowHeight, 0);
    EXPECT_EQ(p.notelWindowX, -1);
    EXPECT_EQ(p.notelWindowY, -1);
    EXPECT_EQ(p.notelWindowWidth, 0);
    EXPECT_EQ(p.notelWindowHeight, 0);
    EXPECT_EQ(p.backupEnabled, 0);
    EXPECT_EQ(p.backupMinutes, 15);
    for (const QString& recent : p.recentFiles)
        EXPECT_TRUE(recent.isEmpty());
    // A missing file is the normal first start, so it raises no message box.
    EXPECT_TRUE(platform().messages.empty());
}

TEST_F(PreferencesTest, SettingsAreFoundWhateverTheCaseAndNumbersReadAsFarAsTheyGo) {
    // Section and key names match in any case and blanks around names and values are trimmed. A
    // number is read from its leading digits: "14pt" gives 14, "800px" gives 800, "abc" gives 0
    // and "-20" keeps its sign.
    folder.Write(QStringLiteral("quillmark.ini"), "[global]\n"
                                                  "  Language  =  Deutsch  \n"
                                                  "STANDARDFONTSIZE = 14pt\n"
                                                  "[MainWindow]\n"
                                                  "WIDTH = 800px\n"
                                                  "height = abc\n"
                                                  "x = -20\n"
                                                  "[recents]\n"
                                                  "recentfile0 = /home/anna/Roman.nxl\n"
                                                  "RecentFile20 = C:\\Texte\\alt.nxl\n");
    LoadPreferences();
    const Preferences& p = Prefs();
    EXPECT_EQ(p.languageName, QStringLiteral("Deutsch"));
    // StandardFontName is not in the file, so its default stays even though other [Global] keys
    // were read.
    EXPECT_EQ(p.standardFontName, QStringLiteral("Georgia"));
    EXPECT_EQ(p.standardFontSize, 14);
    EXPECT_EQ(p.mainWindowWidth, 800);
    EXPECT_EQ(p.mainWindowHeight, 0) << "letters read as 0";
    EXPECT_EQ(p.mainWindowX, -20);
    EXPECT_EQ(p.mainWindowY, 0) << "absent: the default";
    // The [Compilation] section is absent, so its fields keep their defaults.
    EXPECT_EQ(p.compilationWindowX, -1);
    EXPECT_EQ(p.recentFiles[0], QStringLiteral("/home/anna/Roman.nxl"));
    EXPECT_EQ(p.recentFiles[20], QStringLiteral("C:\\Texte\\alt.nxl"));
    EXPECT_TRUE(p.recentFiles[1].isEmpty());
}

TEST_F(PreferencesTest, SavedSettingsComeBackAfterARestart) {
    Preferences& p = Prefs();
    p.standardFontName = QStringLiteral("DejaVu Serif");
    p.standardFontSize = 13;
    p.languageName = QStringLiteral("Deutsch");
    p.compilationWindowX = 5; // kept: the window does not exist here
    p.notelWindowX = 31;
    p.notelWindowY = -4;
    p.notelWindowWidth = 367;
    p.notelWindowHeight = 273;
    p.backupEnabled = 1;
    p.backupMinutes = 45;
    p.recentFiles[0] = QString::fromUtf8("/home/jörg/„Roman“.nxl");
    p.recentFiles[7] = QStringLiteral("/tmp/seven.nxl");
    p.selectConnected = 1;
    p.descriptionTips = 1;
    p.editorPlacement = EDITOR_PLACE_EACH;
    p.editorInFront = 1;
    p.editorX = 12;
    p.editorY = 34;
    p.editorWidth = 500;
    p.editorHeight = 420;
    // With no windows open, saving keeps the geometry fields as set, so the values above are what
    // reach the file.
    SavePreferences();
    // The copy is taken before the reset because ResetGlobalState clears the global state, and the
    // expectations need the saved values.
    const Preferences saved = p;
    ResetGlobalState();
    LoadPreferences();
    EXPECT_EQ(Prefs().standardFontName, saved.standardFontName);
    EXPECT_EQ(Prefs().standardFontSize, 13);
    EXPECT_EQ(Prefs().languageName, saved.languageName);
    // The main window width was never set and no main window exists, so the default 0 comes back.
    EXPECT_EQ(Prefs().mainWindowWidth, 0);
    EXPECT_EQ(Prefs().compilationWindowX, 5) << "a window that does not exist keeps its place";
    EXPECT_EQ(Prefs().notelWindowX, 31);
    EXPECT_EQ(Prefs().notelWindowY, -4);
    EXPECT_EQ(Prefs().notelWindowWidth, 367);
    EXPECT_EQ(Prefs().notelWindowHeight, 273);
    EXPECT_EQ(Prefs().backupEnabled, 1);
    EXPECT_EQ(Prefs().backupMinutes, 45);
    // Comparing the whole array checks all 21 slots, the empty ones included, and the non-ASCII
    // path in slot 0.
    EXPECT_EQ(Prefs().recentFiles, saved.recentFiles);
    EXPECT_EQ(Prefs().selectConnected, 1);
    EXPECT_EQ(Prefs().descriptionTips, 1);
    EXPECT_EQ(Prefs().editorPlacement, EDITOR_PLACE_EACH);
    EXPECT_EQ(Prefs().editorInFront, 1);
    EXPECT_EQ(QRect(Prefs().editorX, Prefs().editorY, Prefs().editorWidth, Prefs().editorHeight),
              QRect(12, 34, 500, 420));
}

TEST_F(PreferencesTest, OptionValuesOutsideTheirChoicesReadAsTheirDefaults) {
    // Flags read any nonzero number as 1 and text as 0, and a placement outside the known choices
    // reads as EDITOR_PLACE_NONE. So "5" gives 1, "nein" gives 0, "-1" gives 1 and "7" gives none.
    folder.Write(QStringLiteral("quillmark.ini"), "[Workspace]\n"
                                                  "SelectConnected = 5\n"
                                                  "DescriptionTips = nein\n"
                                                  "[Editor]\n"
                                                  "Placement = 7\n"
                                                  "InFront = -1\n");
    LoadPreferences();
    EXPECT_EQ(Prefs().selectConnected, 1) << "any number but 0 is on";
    EXPECT_EQ(Prefs().descriptionTips, 0) << "letters read as 0";
    EXPECT_EQ(Prefs().editorPlacement, EDITOR_PLACE_NONE) << "no such choice";
    EXPECT_EQ(Prefs().editorInFront, 1);
    EXPECT_EQ(Prefs().editorWidth, 0) << "no place stored";
}

TEST_F(PreferencesTest, WindowGeometryIsTheFramePositionAndTheInnerSize) {
    QWidget main;
    main.move(40, 30);
    main.resize(640, 480);
    App().mainWindow = &main;
    Prefs().compilationWindowWidth = 99;
    // compilationWindowWidth was set to 99 beforehand, so a reset to a default would show; only an
    // existing window is copied.
    CaptureWindowGeometry();
    // QWidget::x() of a top-level window is its frame position, which a window manager may shift
    // from 40. The test therefore compares with main.x(), not with the moved value.
    EXPECT_EQ(Prefs().mainWindowX, main.x());
    EXPECT_EQ(Prefs().mainWindowY, main.y());
    EXPECT_EQ(Prefs().mainWindowWidth, 640);
    EXPECT_EQ(Prefs().mainWindowHeight, 480);
    EXPECT_EQ(Prefs().compilationWindowWidth, 99) << "no compilation window: kept";
    // The pointer is cleared before main goes out of scope, so later code does not reach a
    // destroyed widget.
    App().mainWindow = nullptr;
}

TEST_F(PreferencesTest, AFileThatCannotBeWrittenIsNotReported) {
    // A folder named quillmark.ini makes opening the file for writing fail.
    QDir(folder.Path()).mkdir(QStringLiteral("quillmark.ini"));
    SavePreferences();
    EXPECT_TRUE(platform().messages.empty());
    // The folder stays in place: the failed save does not remove what stands at the path.
    EXPECT_TRUE(QFileInfo(folder.Path(QStringLiteral("quillmark.ini"))).isDir());
}

// The whole program in a fresh working folder: start-up with no quillmark.ini, then quit.
class StartUpTest : public QuillmarkTest {
protected:
    // ShippedData supplies the themes and language files that StartUp reads. quillmark.ini is
    // absent until a test writes one.
    WorkingFolder folder{WorkingFolder::ShippedData};

    void Quit() {
        // ShutDown ends by calling terminate. The fake platform turns that call into a
        // TerminateCalled exception, so the test can go on to read the written file; exactly one
        // call is expected.
        EXPECT_THROW(ShutDown(), TerminateCalled);
        EXPECT_EQ(platform().terminateCalls, 1);
    }
};

TEST_F(StartUpTest, FirstStartUsesTheDefaultsAndQuitWritesTheDocumentedFile) {
    // ASSERT stops the test when start-up fails, since every later check needs the main window.
    ASSERT_TRUE(StartUp());
    EXPECT_TRUE(platform().messages.empty());
    EXPECT_EQ(App().standardFont.family(), QStringLiteral("Georgia"));
    EXPECT_EQ(App().standardFont.pointSize(), 11);
    EXPECT_EQ(Prefs().languageName, QStringLiteral("English"));
    EXPECT_EQ(LanguageNames(), (QStringList{QStringLiteral("Deutsch"), QStringLiteral("English")}));
    EXPECT_EQ(ThemeNames(), (QStringList{QStringLiteral("Book"), QStringLiteral("Drehbuch")}));
    EXPECT_EQ(Project().theme.name, QStringLiteral("Book"));
    // The project's copy of the theme holds no icon pictures while it has no notels, yet the
    // theme's first type slot has one.
    for (const NotelType& type : Project().theme.types)
        EXPECT_TRUE(type.icon.isNull()) << "an empty project needs no icon picture";
    EXPECT_FALSE(ThemeTypeSlot(0)->icon.isNull());
    QWidget* main = App().mainWindow;
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->size(), QSize(600, 600));
    // Start-up itself writes nothing; the file appears only when quit saves the preferences.
    EXPECT_FALSE(folder.Exists(QStringLiteral("quillmark.ini")));

    Quit();
    // The main window's position is read back from the live window because the platform places it.
    // Its size is the 600 x 600 chosen for a missing width.
    EXPECT_EQ(folder.Read(QStringLiteral("quillmark.ini")),
              DefaultFile(main->x(), main->y(), 600, 600, CompilationWindowGeometry()));
}

TEST_F(StartUpTest, StoredSettingsAreUsedAndWrittenBack) {
    // The lambda builds the same file twice: once with the stored compilation geometry to write,
    // and once as the expected output with the geometry quit will write.
    const auto customised = [](const QRect& compilation) {
        QByteArray text = DefaultFile(70, 50, 720, 540, compilation);
        text.replace("Language = English", "Language = Deutsch");
        text.replace("StandardFontSize = 11", "StandardFontSize = 12");
        text.replace("RecentFile2 = ", "RecentFile2 = /home/anna/Roman.nxl");
        return text;
    };
    const QRect storedCompilation(30, 40, 285, 364);
    folder.Write(QStringLiteral("quillmark.ini"), customised(storedCompilation));
    ASSERT_TRUE(StartUp());
    QWidget* main = App().mainWindow;
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(QRect(main->pos(), main->size()), QRect(70, 50, 720, 540));
    EXPECT_EQ(App().standardFont.pointSize(), 12);
    EXPECT_EQ(Prefs().recentFiles[2], QStringLiteral("/home/anna/Roman.nxl"));
    // Language = Deutsch loads the German language file, so a menu text comes from it.
    EXPECT_EQ(LanguageTexts().value(QStringLiteral("menu_title_file")), QStringLiteral("Datei"));
    Quit();
    EXPECT_EQ(folder.Read(QStringLiteral("quillmark.ini")),
              customised(CompilationWindowGeometry(storedCompilation)));
}

TEST_F(StartUpTest, ASavedWidthOfZeroGivesTheDefaultSize) {
    // A stored width of 0 makes start-up use 600 x 600, ignoring the stored height of 500 as well.
    folder.Write(QStringLiteral("quillmark.ini"),
                 "[MainWindow]\r\nx = 70\r\nwidth = 0\r\nheight = 500\r\n");
    ASSERT_TRUE(StartUp());
    EXPECT_EQ(App().mainWindow->size(), QSize(600, 600));
}

TEST_F(StartUpTest, MissingStandardThemeEndsTheProgramBeforeAnyWindowOpens) {
    // Book is the standard theme. Without its file, start-up shows one error and stops before
    // creating a window or saving preferences.
    QFile::remove(folder.Path(QStringLiteral("Themes/Book.ini")));
    EXPECT_THROW(StartUp(), TerminateCalled);
    ASSERT_EQ(platform().messages.size(), 1u);
    EXPECT_EQ(platform().messages[0].title, QStringLiteral("Error"));
    EXPECT_EQ(platform().messages[0].text, QStringLiteral("Theme 'Book' not Found!"));
    EXPECT_TRUE(App().mainWindow.isNull());
    EXPECT_FALSE(folder.Exists(QStringLiteral("quillmark.ini"))) << "nothing is saved";
}

TEST_F(StartUpTest, EmptyStandardThemeEndsTheProgramToo) {
    // An empty theme file counts as missing and gives the same single message.
    folder.Write(QStringLiteral("Themes/Book.ini"), QByteArray());
    EXPECT_THROW(StartUp(), TerminateCalled);
    ASSERT_EQ(platform().messages.size(), 1u);
    EXPECT_EQ(platform().messages[0].text, QStringLiteral("Theme 'Book' not Found!"));
}

} // namespace
