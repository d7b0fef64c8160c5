#include "Common/valHex.h"
#include "Func_Notels.h"
#include "QuillmarkMain.h"
#include "QuillmarkProject.h"
#include "QuillmarkSave.h"
#include "QuillmarkThemes.h"
#include "support/FakePlatform.h"
#include "support/WorkingFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

TEST(ValHexTest, ReadsTheHexDigitsOfATextAsOneNumber) {
    struct Case {
        const char* text;
        quint32 value;
    } cases[] = {
        {"#ff8000", 0xFF8000},
        {"0x1F", 0x1F},
        {"", 0},
        {"FFFFFF", 0xFFFFFF},
        {"#ffffff", 0xFFFFFF},
        {"0000FF", 0xFF},
        {"no digits", 0xD},
        {"xyz", 0},
        {"  12 34 ", 0x1234},
        {"12345678", 0x12345678},
        {"123456789", 0x23456789},
        {"g-h", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(valHex(QLatin1String(c.text)), c.value) << c.text;
}

class ThemesTest : public QuillmarkTest {
protected:
    void WriteTheme(const QString& name, const QByteArray& text) {
        folder.Write(QStringLiteral("Themes/") + name + QStringLiteral(".ini"), text);
    }
    // Loads the theme `name` as a project theme would be.
    bool Load(const QString& name) {
        Project().theme.name = name;
        return LoadTheme();
    }
    int TypeCount() const {
        int n = 0;
        while (n < THEME_TYPE_SLOTS && !Project().theme.types[size_t(n)].name.isEmpty())
            ++n;
        return n;
    }
    // The slot as it is drawn: its icon decoded.
    const NotelType& Slot(int n) const { return *ThemeTypeSlot(n); }

    WorkingFolder folder{WorkingFolder::ShippedData};
};

TEST_F(ThemesTest, ListsTheIniFilesOfTheThemesFolder) {
    WriteTheme(QStringLiteral("aaa"), "x");
    folder.Write(QStringLiteral("Themes/Loud.INI"), "x");
    folder.Write(QStringLiteral("Themes/readme.txt"), "x");
    QDir(folder.Path(QStringLiteral("Themes"))).mkdir(QStringLiteral("Folder.ini"));
    ThemeNames() << QStringLiteral("stale");
    ListThemes();
    EXPECT_EQ(ThemeNames(), (QStringList{QStringLiteral("aaa"), QStringLiteral("Book"),
                                         QStringLiteral("Drehbuch"), QStringLiteral("Loud.INI")}));
}

TEST_F(ThemesTest, ReadsColoursIconsAndStates) {
    WriteTheme(QStringLiteral("Full"), "[Theme]\r\n"
                                       "IconFolder = BookIcons\r\n"
                                       "Background_Colour = #ffffff\r\n"
                                       "Label_Colour = 123\r\n"
                                       "Text_Colour = 282E33\r\n"
                                       "Selected_Colour = 0000FF\r\n"
                                       "Line_Colour = none\r\n"
                                       "Label_Transparent = 0\r\n"
                                       "[Types]\r\n"
                                       "Type_00 = Kapitel\r\n"
                                       "Type_01 = Szene\r\n"
                                       "[Icons]\r\n"
                                       "Icon_00 = kapitel.png\r\n"
                                       "Size_00 = 48\r\n"
                                       "Icon_01 = szene.png\r\n"
                                       "Size_01 = 36\r\n"
                                       "[States]\r\n"
                                       "Description = Stand\r\n"
                                       "State_00 = Entwurf\r\n"
                                       "State_01 = Fertig\r\n");
    EXPECT_TRUE(Load(QStringLiteral("Full")));
    const Theme& theme = Project().theme;
    EXPECT_EQ(theme.name, QStringLiteral("Full"));
    EXPECT_EQ(theme.iconFolder, QStringLiteral("BookIcons"));
    EXPECT_EQ(theme.backgroundColour, 0xFFFFFFu);
    EXPECT_EQ(theme.labelColour, 0x123u);
    EXPECT_EQ(theme.textColour, 0x282E33u);
    EXPECT_EQ(theme.selectedColour, 0xFFu) << "red: red is the lowest byte";
    EXPECT_EQ(theme.lineColour, 0xEu) << "the one hex digit of \"none\"";
    EXPECT_EQ(theme.labelTransparent, 0);
    EXPECT_EQ(TypeCount(), 2);
    EXPECT_EQ(Slot(0).name, QStringLiteral("Kapitel"));
    EXPECT_EQ(Slot(0).icon.size(), QSize(48, 48));
    EXPECT_EQ(Slot(0).size, 48);
    EXPECT_EQ(Slot(1).size, 36);
    EXPECT_EQ(theme.stateDescription, QStringLiteral("Stand"));
    EXPECT_EQ(theme.states, (QStringList{QStringLiteral("Entwurf"), QStringLiteral("Fertig")}));
    EXPECT_TRUE(platform().messages.empty());
}

TEST_F(ThemesTest, MissingKeysTakeTheirDefaults) {
    WriteTheme(QStringLiteral("Bare"), "; nothing but a comment\r\n");
    Project().theme.states << QStringLiteral("old");
    Project().theme.types[3].name = QStringLiteral("old");
    EXPECT_TRUE(Load(QStringLiteral("Bare")));
    const Theme& theme = Project().theme;
    EXPECT_EQ(theme.iconFolder, QString());
    EXPECT_EQ(theme.backgroundColour, 0xFFFFFFu);
    EXPECT_EQ(theme.labelColour, 0u);
    EXPECT_EQ(theme.textColour, 0u);
    EXPECT_EQ(theme.selectedColour, 0xFF0000u);
    EXPECT_EQ(theme.lineColour, 0xFFu);
    EXPECT_EQ(theme.labelTransparent, 1);
    EXPECT_EQ(theme.stateDescription, QStringLiteral("State Description"));
    EXPECT_TRUE(theme.states.isEmpty());
    EXPECT_EQ(TypeCount(), 0);
    EXPECT_TRUE(Slot(3).name.isEmpty());
}

TEST_F(ThemesTest, TypesAndStatesEndAtTheFirstGap) {
    WriteTheme(QStringLiteral("Gaps"),
               "[Types]\nType_00 = A\nType_01 = B\nType_02 = C\n"
               "Type_03 = D\nType_04 = E\nType_07 = H\n"
               "[States]\nState_00 = one\nState_01 = two\nState_03 = four\n");
    Load(QStringLiteral("Gaps"));
    EXPECT_EQ(TypeCount(), 5);
    for (int n = 5; n < THEME_TYPE_SLOTS; ++n)
        EXPECT_TRUE(Slot(n).name.isEmpty()) << n;
    EXPECT_EQ(Project().theme.states, (QStringList{QStringLiteral("one"), QStringLiteral("two")}));
}

TEST_F(ThemesTest, WithoutTypesNoIconIsLoaded) {
    WriteTheme(QStringLiteral("NoTypes"),
               "[Theme]\nIconFolder = BookIcons\n[Icons]\nIcon_00 = kapitel.png\nSize_00 = 48\n");
    Load(QStringLiteral("NoTypes"));
    EXPECT_TRUE(Slot(0).icon.isNull());
    EXPECT_EQ(Slot(0).size, 0);
}

TEST_F(ThemesTest, SwitchingToAThemeWithFewerTypesEmptiesTheRest) {
    QByteArray types = "[Theme]\nIconFolder = BookIcons\n[Types]\n";
    QByteArray icons = "[Icons]\n";
    for (int n = 0; n < 17; ++n) {
        const QByteArray nn = QByteArray::number(n).rightJustified(2, '0');
        types += "Type_" + nn + " = T" + nn + "\n";
        icons += "Icon_" + nn + " = notiz.png\nSize_" + nn + " = 40\n";
    }
    WriteTheme(QStringLiteral("Seventeen"), types + icons);
    types.replace("Type_16 = T16\n", "");
    WriteTheme(QStringLiteral("Sixteen"), types + icons);
    Load(QStringLiteral("Seventeen"));
    EXPECT_EQ(TypeCount(), 17);
    EXPECT_EQ(Slot(16).size, 40);
    EXPECT_FALSE(Slot(16).icon.isNull());
    Load(QStringLiteral("Sixteen"));
    EXPECT_EQ(TypeCount(), 16);
    EXPECT_TRUE(Slot(16).name.isEmpty());
    EXPECT_TRUE(Slot(16).icon.isNull());
    EXPECT_EQ(Slot(16).size, 0);
}

TEST_F(ThemesTest, IconSizeIsReadOnlyForIconsThatLoaded) {
    QDir().mkpath(folder.Path(QStringLiteral("Themes/Nested/Icons")));
    QFile::copy(folder.Path(QStringLiteral("Themes/BookIcons/ort.png")),
                folder.Path(QStringLiteral("Themes/Nested/Icons/ort.png")));
    folder.Write(QStringLiteral("Themes/Nested/Icons/broken.png"), "\x89PNG\r\n\x1a\nrest");
    WriteTheme(QStringLiteral("Sizes"), "[Theme]\r\n"
                                        "IconFolder = Nested\\Icons\r\n"
                                        "[Types]\r\n"
                                        "Type_00 = missing\r\nType_01 = sized\r\n"
                                        "Type_02 = unsized\r\nType_03 = broken\r\n"
                                        "Type_04 = nameless\r\n"
                                        "[Icons]\r\n"
                                        "Icon_00 = gone.png\r\nSize_00 = 40\r\n"
                                        "Icon_01 = ort.png\r\nSize_01 = 33\r\n"
                                        "Icon_02 = ort.png\r\n"
                                        "Icon_03 = broken.png\r\nSize_03 = 40\r\n"
                                        "Size_04 = 40\r\n");
    Load(QStringLiteral("Sizes"));
    EXPECT_TRUE(Slot(0).icon.isNull());
    EXPECT_EQ(Slot(0).size, 0);
    EXPECT_FALSE(Slot(1).icon.isNull()) << "the backslash in the folder name is a separator";
    EXPECT_EQ(Slot(1).size, 33);
    EXPECT_FALSE(Slot(2).icon.isNull());
    EXPECT_EQ(Slot(2).size, 0);
    EXPECT_TRUE(Slot(3).icon.isNull());
    EXPECT_EQ(Slot(3).size, 0);
    EXPECT_TRUE(Slot(4).icon.isNull());
    EXPECT_EQ(Slot(4).size, 0);
    EXPECT_TRUE(platform().messages.empty());
}

TEST_F(ThemesTest, IconPicturesAreDecodedWhenTheirTypeIsFirstUsed) {
    QDir().mkpath(folder.Path(QStringLiteral("Themes/Late")));
    for (const char* name : {"kept.png", "spoilt.png", "removed.png", "replaced.png"})
        QFile::copy(folder.Path(QStringLiteral("Themes/BookIcons/ort.png")),
                    folder.Path(QStringLiteral("Themes/Late/") + QLatin1String(name)));
    WriteTheme(QStringLiteral("Late"), "[Theme]\nIconFolder = Late\n[Types]\n"
                                       "Type_00 = kept\nType_01 = spoilt\n"
                                       "Type_02 = removed\nType_03 = replaced\n"
                                       "[Icons]\n"
                                       "Icon_00 = kept.png\nSize_00 = 30\n"
                                       "Icon_01 = spoilt.png\nSize_01 = 31\n"
                                       "Icon_02 = removed.png\nSize_02 = 32\n"
                                       "Icon_03 = replaced.png\nSize_03 = 33\n");
    ASSERT_TRUE(Load(QStringLiteral("Late")));
    for (size_t n = 0; n < 4; ++n) {
        const NotelType& raw = Project().theme.types[n];
        EXPECT_TRUE(raw.icon.isNull()) << n << ": nothing is decoded while the theme is read";
        EXPECT_TRUE(QFileInfo(raw.icon.file).isAbsolute())
            << n << ": the file named now, wherever the program is later";
        EXPECT_EQ(raw.size, 30 + int(n)) << n;
    }
    // What happens to the files before their types are first drawn decides.
    folder.Write(QStringLiteral("Themes/Late/spoilt.png"), "\x89PNG\r\n\x1a\nrest");
    QFile::remove(folder.Path(QStringLiteral("Themes/Late/removed.png")));
    QImage own(8, 8, QImage::Format_ARGB32);
    own.fill(Qt::green);
    Project().theme.types[3].icon = own;

    const int spoilt = AddNotel(100, 100, QStringLiteral("S"), QString(), 1, 0, QString(), -1, -1);
    EXPECT_EQ(NotelAt(120, 120), -1) << "a type whose picture did not decode has no box";
    EXPECT_EQ(NotelAt(100, 100), spoilt);
    const struct {
        int type;
        bool icon;
        int size;
    } cases[] = {{0, true, 30}, {1, false, 0}, {2, false, 0}, {3, true, 33}};
    for (const auto& c : cases) {
        EXPECT_EQ(!Slot(c.type).icon.isNull(), c.icon) << c.type;
        EXPECT_EQ(Slot(c.type).size, c.size) << c.type;
        EXPECT_TRUE(Slot(c.type).icon.file.isEmpty()) << c.type;
    }
    EXPECT_EQ(Slot(0).icon.size(), QSize(40, 40));
    EXPECT_EQ(Slot(3).icon, own) << "a picture given to the icon is not replaced by the file";
    EXPECT_TRUE(platform().messages.empty());
}

TEST_F(ThemesTest, MissingProjectThemeDrawsWithTheStandardThemeAndKeepsItsName) {
    EXPECT_FALSE(Load(QStringLiteral("Verschollen")));
    ASSERT_EQ(platform().messages.size(), 1u);
    EXPECT_EQ(platform().messages[0].title, QStringLiteral("Error"));
    EXPECT_EQ(platform().messages[0].text, QStringLiteral("Theme 'Verschollen' not Found!"));
    EXPECT_EQ(platform().terminateCalls, 0);
    EXPECT_EQ(Project().theme.name, QStringLiteral("Verschollen"));
    EXPECT_EQ(Slot(0).name, QStringLiteral("Kapitel"));
    EXPECT_FALSE(Slot(0).icon.isNull());
}

TEST_F(ThemesTest, EmptyProjectThemeIsMissingToo) {
    WriteTheme(QStringLiteral("Leer"), QByteArray());
    Project().defaultThemeName = QStringLiteral("Drehbuch");
    EXPECT_FALSE(Load(QStringLiteral("Leer")));
    ASSERT_EQ(platform().messages.size(), 1u);
    EXPECT_EQ(platform().messages[0].text, QStringLiteral("Theme 'Leer' not Found!"));
    EXPECT_EQ(Slot(0).name, QStringLiteral("Akt")) << "the standard theme chosen in the options";
    EXPECT_EQ(Project().theme.name, QStringLiteral("Leer"));
}

TEST_F(ThemesTest, WithoutAnyStandardThemeTheProjectIsDrawnPlain) {
    Load(QStringLiteral("Drehbuch"));
    Project().defaultThemeName = QStringLiteral("Weg");
    QFile::remove(folder.Path(QStringLiteral("Themes/Book.ini")));
    EXPECT_FALSE(Load(QStringLiteral("Book")));
    EXPECT_EQ(platform().messages.size(), 1u);
    EXPECT_EQ(Project().theme.name, QStringLiteral("Book"));
    EXPECT_EQ(TypeCount(), 0) << "nothing of the theme loaded before is left";
    EXPECT_TRUE(Project().theme.states.isEmpty());
    EXPECT_EQ(Project().theme.backgroundColour, 0xFFFFFFu);
}

TEST_F(ThemesTest, ProjectNamingAMissingThemeOpensAndIsSavedWithItsOwnTheme) {
    folder.Write(QStringLiteral("roman.nxl"),
                 "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<quillmark>\r\n  <project>\r\n"
                 "    <theme value=\"Verschollen\"/>\r\n  </project>\r\n</quillmark>\r\n");
    OpenProjectFile(QStringLiteral("roman.nxl"));
    ASSERT_EQ(platform().messages.size(), 1u);
    EXPECT_EQ(platform().messages[0].text, QStringLiteral("Theme 'Verschollen' not Found!"));
    EXPECT_EQ(platform().terminateCalls, 0);
    EXPECT_EQ(App().currentFile, QStringLiteral("roman.nxl"));
    EXPECT_EQ(Slot(0).name, QStringLiteral("Kapitel"));
    EXPECT_TRUE(ProjectDocumentText().contains("<theme value=\"Verschollen\"/>"));
}

TEST_F(ThemesTest, ShippedThemesAreCompleteAndTheirIconsDecode) {
    ListThemes();
    ASSERT_GE(ThemeNames().size(), 2);
    for (const QString& name : ThemeNames()) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_TRUE(Load(name));
        EXPECT_GE(TypeCount(), 8);
        const QStringList states = Project().theme.states;
        EXPECT_GE(states.size(), 4);
        EXPECT_LE(states.size(), 6);
        EXPECT_NE(Project().theme.stateDescription, QStringLiteral("State Description"));
        for (int n = 0; n < TypeCount(); ++n) {
            SCOPED_TRACE(Slot(n).name.toStdString());
            EXPECT_EQ(Slot(n).icon.size(), QSize(Slot(n).size, Slot(n).size))
                << "drawn at the size it is shown";
            EXPECT_GE(Slot(n).size, 32);
            EXPECT_LE(Slot(n).size, 48);
        }
    }
    Load(QStringLiteral("Book"));
    EXPECT_TRUE(Project().theme.states.contains(QString::fromUtf8("Überarbeitung")));
    EXPECT_TRUE(platform().messages.empty());
}

} // namespace
