/*
 * Tests the language module, which loads texts from ini files under the working folder's Languages
 * folder into the process-wide table LanguageTexts() and lists the available languages into
 * LanguageNames(). LanguageText(key, default) looks a key up in that table and returns the default
 * when the key is absent. LoadLanguage picks its file from Prefs().languageName, and
 * LoadLanguageFile reads one given path. Each test first builds its working folder with
 * WorkingFolder, either empty or holding the shipped data, and the fixture clears both globals
 * beforehand.
 */
#include "LanguageModule.h"
#include "support/FakePlatform.h"
#include "support/WorkingFolder.h"

#include <QDir>

namespace {

class LanguageModuleTest : public QuillmarkTest {
protected:
    // Both tables are globals that outlive a test, so without clearing them texts and names from
    // an earlier test would leak into this one.
    void SetUp() override {
        QuillmarkTest::SetUp();
        LanguageTexts().clear();
        LanguageNames().clear();
    }
    // With no language loaded the default "File" comes back, so an expectation of "File" holds
    // both for the defaults and for a file that says "File".
    QString MenuTitle() const {
        return LanguageText(QStringLiteral("menu_title_file"), QStringLiteral("File"));
    }
};

// With no Languages folder, listing adds nothing and LoadLanguage leaves the table empty, so every
// lookup returns its default.
TEST_F(LanguageModuleTest, WithoutALanguagesFolderTheDefaultsHold) {
    WorkingFolder folder(WorkingFolder::Empty);
    ListLanguages(QStringLiteral("Languages"), LanguageNames());
    EXPECT_TRUE(LanguageNames().isEmpty());
    LoadLanguage();
    EXPECT_EQ(MenuTitle(), QStringLiteral("File"));
}

// Listing appends to what the list already holds and strips one ".ini", so "aaa.ini.ini" becomes
// "aaa". The .txt file and the folder named "Folder.ini" are left out. "aaa" sorts before
// "Deutsch", so the order does not go by plain character codes, where upper case would come first.
TEST_F(LanguageModuleTest, ListingAppendsTheSortedNames) {
    WorkingFolder folder(WorkingFolder::ShippedData);
    folder.Write(QStringLiteral("Languages/aaa.ini.ini"), "x");
    folder.Write(QStringLiteral("Languages/Klingon.txt"), "x");
    QDir(folder.Path(QStringLiteral("Languages"))).mkdir(QStringLiteral("Folder.ini"));
    QStringList names{QStringLiteral("earlier")};
    ListLanguages(QStringLiteral("Languages"), names);
    EXPECT_EQ(names, (QStringList{QStringLiteral("earlier"), QStringLiteral("aaa"),
                                  QStringLiteral("Deutsch"), QStringLiteral("English")}));
}

// Changing Prefs().languageName and calling LoadLanguage again switches the texts: "Deutsch" gives
// "Datei".
TEST_F(LanguageModuleTest, ShippedLanguagesNameTheFileMenu) {
    WorkingFolder folder(WorkingFolder::ShippedData);
    LoadLanguage();
    EXPECT_EQ(MenuTitle(), QStringLiteral("File"));
    Prefs().languageName = QStringLiteral("Deutsch");
    LoadLanguage();
    EXPECT_EQ(MenuTitle(), QStringLiteral("Datei"));
}

// Only the [Language] group is read: "other" appears outside it and under [Other], so its lookup
// falls back to "none". Keys are case-sensitive, an empty value is stored and beats the default,
// the last of two equal keys wins, and blanks around key and value are trimmed. That leaves 4
// entries: Menu_Title_File, empty, twice and spaced.
TEST_F(LanguageModuleTest, OnlyTheLanguageGroupIsReadAndKeysKeepTheirCase) {
    WorkingFolder folder(WorkingFolder::Empty);
    folder.Write(QStringLiteral("Languages/Test.ini"), "other = outside\r\n"
                                                       "[Other]\r\nother = other group\r\n"
                                                       "[Language]\r\n"
                                                       "; a comment\r\n"
                                                       "Menu_Title_File = Wrong case\r\n"
                                                       "empty =\r\n"
                                                       "twice = first\r\n"
                                                       "twice = second\r\n"
                                                       "spaced  =   text with blanks  \r\n");
    LoadLanguageFile(QStringLiteral("Languages/Test.ini"));
    EXPECT_EQ(MenuTitle(), QStringLiteral("File"));
    EXPECT_EQ(LanguageText(QStringLiteral("Menu_Title_File"), QString()),
              QStringLiteral("Wrong case"));
    EXPECT_EQ(LanguageText(QStringLiteral("empty"), QStringLiteral("default")), QString())
        << "an empty text is a text";
    EXPECT_EQ(LanguageText(QStringLiteral("twice"), QString()), QStringLiteral("second"));
    EXPECT_EQ(LanguageText(QStringLiteral("spaced"), QString()),
              QStringLiteral("text with blanks"));
    EXPECT_EQ(LanguageText(QStringLiteral("other"), QStringLiteral("none")),
              QStringLiteral("none"));
    EXPECT_EQ(LanguageTexts().size(), 4);
}

// Loading a second language does not clear the table. Keys that Two.ini lacks keep One.ini's
// texts, and keys it has are replaced. The lower-case "[language]" header is accepted as well.
TEST_F(LanguageModuleTest, TextsOfTheLanguageBeforeStayForKeysTheNewOneLacks) {
    WorkingFolder folder(WorkingFolder::Empty);
    folder.Write(QStringLiteral("Languages/One.ini"),
                 "[language]\r\nmenu_title_file = Fichier\r\nshared = one\r\n");
    folder.Write(QStringLiteral("Languages/Two.ini"), "[language]\r\nshared = two\r\n");
    Prefs().languageName = QStringLiteral("One");
    LoadLanguage();
    Prefs().languageName = QStringLiteral("Two");
    LoadLanguage();
    EXPECT_EQ(MenuTitle(), QStringLiteral("Fichier"));
    EXPECT_EQ(LanguageText(QStringLiteral("shared"), QString()), QStringLiteral("two"));
}

// A missing file and an empty file add nothing and report nothing to the platform. Greek.ini must
// be read as UTF-8 for the title to match the expected text.
TEST_F(LanguageModuleTest, MissingEmptyAndUtf8Files) {
    WorkingFolder folder(WorkingFolder::Empty);
    folder.Write(QStringLiteral("Languages/Empty.ini"), QByteArray());
    folder.Write(QStringLiteral("Languages/Greek.ini"),
                 "\xEF\xBB\xBF[language]\r\nmenu_title_file = "
                 "\xCE\x91\xCF\x81\xCF\x87\xCE\xB5\xCE\xAF\xCE\xBF\r\n");
    LoadLanguageFile(QStringLiteral("Languages/Missing.ini"));
    LoadLanguageFile(QStringLiteral("Languages/Empty.ini"));
    EXPECT_TRUE(LanguageTexts().isEmpty());
    LoadLanguageFile(QStringLiteral("Languages/Greek.ini"));
    EXPECT_EQ(MenuTitle(), QString::fromUtf8("Αρχείο"));
    EXPECT_TRUE(platform().messages.empty());
}

} // namespace
