/*
 * Drives the options dialog in a running program window: it is opened through the Extras menu and
 * checked to be modal and to hold the keyboard, and then its layout, the contents of its lists,
 * what Okay applies and that Abbrechen and the close box apply nothing are checked. The fixture
 * picks a standard font from the font list, so the font list can show the current value, and marks
 * the backup timer so a test can tell whether the dialog replaced it. A separate test covers
 * SplitList, which fills a combo box from comma-separated text.
 */
#include "Common/FontList.h"
#include "LanguageModule.h"
#include "OptionWindow.h"
#include "QuillmarkBackup.h"
#include "QuillmarkCommands.h"
#include "QuillmarkThemes.h"
#include "support/ModalWindow.h"
#include "support/RunningApp.h"
#include "support/Screenshot.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <string_view>

namespace {

class OptionsDialogTest : public RunningAppTest {
protected:
    void SetUp() override {
        RunningAppTest::SetUp();
        // The standard font is one the list offers, so that every list shows the current value.
        ListFonts();
        ASSERT_FALSE(FontEntries().empty());
        Prefs().standardFontName = FontEntries().front().face;
        Prefs().standardFontSize = 11;
        LoadStandardFont();
        // The mark is set last in SetUp, so BackupTimerRestarted reports only what happens after
        // it.
        MarkBackupTimer();
    }

    // Opens the dialog from the Extras menu and runs `steps` in it.
    void WithDialog(std::function<void(QWidget*)> steps) {
        // Set inside the shown callback; false afterwards means the dialog never appeared.
        bool seen = false;
        // The callback is registered before the menu command opens the dialog; every caller's
        // steps end by closing it, since this helper presses no button itself.
        WhenShown(window_, CurrentOptionsDialog, [&](QWidget* d) {
            seen = true;
            EXPECT_FALSE(window_->isEnabled()) << "the main window waits while the dialog is open";
            // Waits up to a second for the focus widget to belong to the dialog's window.
            EXPECT_TRUE(QTest::qWaitFor(
                [d] {
                    QWidget* focus = QApplication::focusWidget();
                    return focus && focus->window() == d;
                },
                1000))
                << "the dialog has the keyboard";
            steps(d);
        });
        ASSERT_TRUE(ChooseMenuItem("menuExtras", CMD_OPTIONS));
        EXPECT_TRUE(seen);
        // After the command returns, the dialog must be gone and the main window enabled and
        // active again.
        EXPECT_EQ(CurrentOptionsDialog(), nullptr);
        EXPECT_TRUE(window_->isEnabled());
        EXPECT_TRUE(QTest::qWaitForWindowActive(window_));
    }

    static QComboBox* List(QWidget* d, const char* name) { return Find<QComboBox>(d, name); }
    // Item texts in list order, so whole lists can be compared at once.
    static QStringList Items(const QComboBox* list) {
        QStringList items;
        for (int i = 0; i < list->count(); ++i)
            items << list->itemText(i);
        return items;
    }
    // Tab index 0 is Programm, 1 Editor and 2 Projekt.
    static void Show(QWidget* d, int tab) {
        Find<QTabWidget>(d, "optionsTabs")->setCurrentIndex(tab);
    }
    // A click on the check box's square, where a user clicks.
    static void ClickBox(QCheckBox* box) {
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
    }
    static void Press(QWidget* d, const char* button) {
        QTest::mouseClick(Find<QPushButton>(d, button), Qt::LeftButton);
    }

    // A restart of the backup timer replaces the timer object, which loses this mark.
    static void MarkBackupTimer() {
        if (App().backupTimer)
            App().backupTimer->setProperty("testMark", true);
    }
    static bool BackupTimerRestarted() {
        // False when there is no timer at all, and when the timer still carries the mark set by
        // MarkBackupTimer.
        return App().backupTimer && !App().backupTimer->property("testMark").isValid();
    }
};

TEST_F(OptionsDialogTest, TheWindowAndEveryControlStandAtTheirPlacesWithTheirTexts) {
    WithDialog([](QWidget* d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Quillmark Optionen"));
        // Fixed size and place, with equal minimum and maximum sizes so the user cannot resize it.
        EXPECT_EQ(d->size(), QSize(410, 330));
        EXPECT_EQ(d->pos(), QPoint(422, 260));
        EXPECT_EQ(d->minimumSize(), d->maximumSize()) << "not resizable";
        auto* tabs = Find<QTabWidget>(d, "optionsTabs");
        ASSERT_NE(tabs, nullptr);
        EXPECT_EQ(tabs->geometry(), QRect(5, 10, 400, 270));
        ASSERT_EQ(tabs->count(), 3);
        EXPECT_EQ(tabs->tabText(0), QStringLiteral("Programm"));
        EXPECT_EQ(tabs->tabText(1), QStringLiteral("Editor"));
        EXPECT_EQ(tabs->tabText(2), QStringLiteral("Projekt"));
        struct Place {
            const char* name;
            int tab; // -1: on the window
            QRect rect;
            const char* text;
        };
        // Each control's name, tab, geometry and shown text; a tab of -1 means the control sits on
        // the dialog itself, and an empty text is expected from the lists and input fields.
        const Place places[] = {
            {"optionsOkay", -1, {215, 290, 90, 30}, "Okay"},
            {"optionsCancel", -1, {310, 290, 90, 30}, "Abbrechen"},
            {"optionsLanguageFrame", 0, {5, 5, 385, 55}, "Sprache"},
            {"optionsLanguage", 0, {20, 25, 355, 20}, ""},
            {"optionsStandardThemeFrame", 0, {5, 65, 385, 55}, "Standardthema"},
            {"optionsStandardTheme", 0, {20, 85, 350, 20}, ""},
            {"optionsWorkspaceFrame", 0, {5, 125, 385, 100}, "Arbeitsfläche"},
            {"optionsSelectConnected",
             0,
             {15, 145, 350, 20},
             "Nächstes verbundenes Notel auswählen"},
            {"optionsDescriptionTip", 0, {15, 170, 350, 20}, "Notelbeschreibung als Hinweis"},
            {"optionsWindowPlaceFrame", 1, {5, 5, 380, 70}, "Febsterposition merken"},
            {"optionsPlaceAll", 1, {20, 20, 125, 20}, "Für alle"},
            {"optionsPlaceEach", 1, {165, 20, 85, 20}, "Einzel"},
            {"optionsPlaceNone", 1, {270, 20, 95, 20}, "Kein"},
            {"optionsEditorInFront", 1, {20, 45, 260, 20}, "Editorfenster vorn"},
            {"optionsFontFrame", 1, {5, 80, 380, 60}, "Zeichensatz und Größe"},
            {"optionsFont", 1, {15, 100, 250, 20}, ""},
            {"optionsSize", 1, {280, 100, 85, 20}, ""},
            {"optionsBackupFrame", 1, {5, 145, 380, 60}, "Automatisches speichern"},
            {"optionsBackup", 1, {15, 165, 115, 25}, "Alle"},
            {"optionsInterval", 1, {135, 165, 105, 20}, ""},
            {"optionsMinutesLabel", 1, {250, 170, 70, 15}, "min."},
            {"optionsAreaFrame", 2, {5, 5, 385, 80}, "Arbeitsfläche"},
            {"optionsAreaScreen", 2, {15, 20, 145, 20}, "Bildschirmgröße"},
            {"optionsAreaDouble", 2, {170, 20, 100, 20}, "Doppel"},
            {"optionsAreaFourfold", 2, {275, 20, 105, 20}, "Vierfach"},
            {"optionsBold", 2, {15, 45, 325, 25}, "In Fettschrift"},
            {"optionsProjectThemeFrame", 2, {5, 90, 385, 55}, "Projektthema"},
            {"optionsProjectTheme", 2, {20, 110, 355, 20}, ""},
            {"optionsProjectSizeFrame", 2, {5, 150, 385, 50}, "Projektgröße"},
            {"optionsWordCountLabel", 2, {15, 170, 140, 20}, "Vorgesehene Wortzahl: "},
            {"optionsWordCount", 2, {160, 165, 95, 20}, ""},
        };
        for (const Place& place : places) {
            auto* control = Find<QWidget>(d, place.name);
            ASSERT_NE(control, nullptr) << place.name;
            EXPECT_EQ(control->geometry(), place.rect) << place.name;
            if (place.tab >= 0) {
                // A control on a tab must be a direct child of that tab's page, not of a frame
                // inside it, and its geometry is in the page's coordinates.
                EXPECT_EQ(control->parentWidget(), tabs->widget(place.tab)) << place.name;
            }
            EXPECT_EQ(ShownText(control), QString::fromUtf8(place.text)) << place.name;
            // With the default options only "Kein" is ticked: editors open centred.
            if (auto* button = qobject_cast<QAbstractButton*>(control);
                button && button->isCheckable()) {
                EXPECT_EQ(button->isChecked(), std::string_view(place.name) == "optionsPlaceNone")
                    << place.name;
            }
        }
        // One screenshot per tab, named options-tab-1.png to options-tab-3.png.
        for (int tab = 0; tab < 3; ++tab) {
            Show(d, tab);
            SaveScreenshot(QStringLiteral("options-tab-%1.png").arg(tab + 1), d);
        }
        // Abbrechen closes the dialog so the menu command in WithDialog can finish.
        Press(d, "optionsCancel");
    });
}

TEST_F(OptionsDialogTest, EveryListShowsItsEntriesAndTheCurrentValue) {
    // Set before opening, so the word count field and the interval list show these values rather
    // than the defaults.
    Project().targetWordCount = 80000;
    Prefs().backupMinutes = 45;
    WithDialog([](QWidget* d) {
        EXPECT_EQ(Items(List(d, "optionsLanguage")), LanguageNames());
        // The language list shows English and the standard theme list Book.
        EXPECT_EQ(List(d, "optionsLanguage")->currentText(), QStringLiteral("English"));
        EXPECT_EQ(Items(List(d, "optionsStandardTheme")), ThemeNames());
        EXPECT_EQ(List(d, "optionsStandardTheme")->currentText(), QStringLiteral("Book"));
        EXPECT_EQ(Items(List(d, "optionsProjectTheme")), ThemeNames());
        EXPECT_EQ(List(d, "optionsProjectTheme")->currentText(), Project().theme.name);
        // Nine backup intervals in minutes; 45, set above, is one of them and is shown.
        EXPECT_EQ(Items(List(d, "optionsInterval")),
                  QStringLiteral("5,10,15,20,30,45,60,90,120").split(QLatin1Char(',')));
        EXPECT_EQ(List(d, "optionsInterval")->currentText(), QStringLiteral("45"));
        EXPECT_FALSE(Find<QCheckBox>(d, "optionsBackup")->isChecked());
        // Backup is off by default, and the interval list is disabled while Alle is unticked.
        EXPECT_FALSE(List(d, "optionsInterval")->isEnabled()) << "backup is off";
        EXPECT_EQ(Items(List(d, "optionsSize")),
                  QStringLiteral("8,9,10,11,12,13,14,16,20,24,32,48").split(QLatin1Char(',')));
        // Size 11 from SetUp is in the list, so it is shown as it is.
        EXPECT_EQ(List(d, "optionsSize")->currentText(), QStringLiteral("11"));
        EXPECT_EQ(Find<QLineEdit>(d, "optionsWordCount")->text(), QStringLiteral("80000"));

        QComboBox* fonts = List(d, "optionsFont");
        QStringList faces = Items(fonts);
        EXPECT_EQ(fonts->currentText(), Prefs().standardFontName);
        QStringList sorted = faces;
        std::sort(sorted.begin(), sorted.end()); // letter case counts
        EXPECT_EQ(faces, sorted);
        // removeDuplicates returns how many entries it removed; 0 means every face appears once.
        EXPECT_EQ(faces.removeDuplicates(), 0);
        for (int i = 0; i < fonts->count(); ++i) {
            // Every font entry carries a kind (outline, bitmap or other) and a value under
            // FONT_SYMBOL_ROLE.
            const int kind = fonts->itemData(i, FONT_KIND_ROLE).toInt();
            EXPECT_TRUE(kind == FONT_KIND_OUTLINE || kind == FONT_KIND_BITMAP ||
                        kind == FONT_KIND_OTHER)
                << kind;
            EXPECT_TRUE(fonts->itemData(i, FONT_SYMBOL_ROLE).isValid());
        }
        Press(d, "optionsOkay");
    });
}

TEST_F(OptionsDialogTest, OkayWithoutChangesChangesNothing) {
    // A copy of the preferences from before the dialog, compared field by field afterwards.
    const Preferences before = Prefs();
    const QString font = App().standardFont.family();
    WithDialog([](QWidget* d) { Press(d, "optionsOkay"); });
    EXPECT_EQ(Prefs().standardFontName, before.standardFontName);
    EXPECT_EQ(Prefs().standardFontSize, before.standardFontSize);
    EXPECT_EQ(Prefs().languageName, before.languageName);
    EXPECT_EQ(Prefs().backupEnabled, before.backupEnabled);
    EXPECT_EQ(Prefs().backupMinutes, before.backupMinutes);
    EXPECT_EQ(Project().defaultThemeName, QStringLiteral("Book"));
    EXPECT_EQ(Project().theme.name, QStringLiteral("Book"));
    EXPECT_EQ(App().standardFont.family(), font);
    // Okay with nothing changed must not replace the backup timer, and no message box may appear.
    EXPECT_FALSE(BackupTimerRestarted());
    EXPECT_TRUE(platform().messages.empty());
}

TEST_F(OptionsDialogTest, ASizeOutsideTheListShowsEightAndOkaySetsIt) {
    Prefs().standardFontSize = 15;
    WithDialog([](QWidget* d) {
        // 15 is not among the sizes 8 to 48 the list offers, so the list falls back to its first
        // entry, 8; pressing Okay stores that 8 and sets the standard font to it.
        EXPECT_EQ(List(d, "optionsSize")->currentText(), QStringLiteral("8"));
        Press(d, "optionsOkay");
    });
    EXPECT_EQ(Prefs().standardFontSize, 8);
    EXPECT_EQ(App().standardFont.pointSize(), 8);
}

TEST_F(OptionsDialogTest, TickingAlleAndChoosingAnIntervalTurnsBackupOnAndRestartsTheTimer) {
    WithDialog([](QWidget* d) {
        // The backup controls are on the Editor tab, index 1.
        Show(d, 1);
        QComboBox* interval = List(d, "optionsInterval");
        // Ticking Alle enables the interval list; 30 minutes becomes 30 * 60 * 1000 = 1,800,000 ms
        // on the new timer.
        ClickBox(Find<QCheckBox>(d, "optionsBackup"));
        EXPECT_TRUE(interval->isEnabled()) << "enabled while Alle is ticked";
        EXPECT_TRUE(ChooseEntry(interval, QStringLiteral("30")));
        Press(d, "optionsOkay");
    });
    EXPECT_EQ(Prefs().backupEnabled, 1);
    EXPECT_EQ(Prefs().backupMinutes, 30);
    ASSERT_TRUE(BackupTimerRestarted());
    EXPECT_EQ(App().backupTimer->interval(), 30 * 60 * 1000);

    // Marked again, so the next round detects its own restart and not the one above.
    MarkBackupTimer();
    WithDialog([](QWidget* d) {
        Show(d, 1);
        EXPECT_TRUE(Find<QCheckBox>(d, "optionsBackup")->isChecked());
        // Alle is still ticked from the first round; changing only the interval to 60 gives
        // 3,600,000 ms.
        EXPECT_TRUE(ChooseEntry(List(d, "optionsInterval"), QStringLiteral("60")));
        Press(d, "optionsOkay");
    });
    EXPECT_EQ(Prefs().backupMinutes, 60);
    ASSERT_TRUE(BackupTimerRestarted());
    EXPECT_EQ(App().backupTimer->interval(), 60 * 60 * 1000);

    // Clearing Alle disables the list again and turns backup off.
    MarkBackupTimer();
    WithDialog([](QWidget* d) {
        Show(d, 1);
        // This second click clears Alle.
        ClickBox(Find<QCheckBox>(d, "optionsBackup"));
        EXPECT_FALSE(List(d, "optionsInterval")->isEnabled());
        Press(d, "optionsOkay");
    });
    EXPECT_EQ(Prefs().backupEnabled, 0);
    EXPECT_EQ(App().backupTimer, nullptr) << "backups off: no timer left to wake the program";
}

TEST_F(OptionsDialogTest, AnotherProjectThemeIsLoadedAndDrawn) {
    WithDialog([](QWidget* d) {
        Show(d, 2);
        // Drehbuch's first type is named something other than Kapitel, which shows its types were
        // loaded.
        EXPECT_TRUE(ChooseEntry(List(d, "optionsProjectTheme"), QStringLiteral("Drehbuch")));
        Press(d, "optionsOkay");
    });
    const Theme& theme = Project().theme;
    EXPECT_EQ(theme.name, QStringLiteral("Drehbuch"));
    EXPECT_NE(theme.types[0].name, QStringLiteral("Kapitel"));
    EXPECT_FALSE(theme.types[0].name.isEmpty());
    // The workspace shows the new theme's background.
    const Colour c = theme.backgroundColour;
    // Colour is read with red in the lowest byte, green in the next and blue in the third.
    const QColor background(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return App().workspace->grab().toImage().pixelColor(5, 5) == background; }, 2000));
    EXPECT_EQ(Project().defaultThemeName, QStringLiteral("Book")) << "the standard theme stays";
}

TEST_F(OptionsDialogTest, AnEmptyThemeFileIsReportedAndTheStandardThemeDrawn) {
    // An empty Themes/Leer.ini in the test folder; ListThemes is called again so the project theme
    // list offers it.
    folder_.Write(QStringLiteral("Themes/Leer.ini"), QByteArray());
    ListThemes();
    WithDialog([](QWidget* d) {
        EXPECT_TRUE(ChooseEntry(List(d, "optionsProjectTheme"), QStringLiteral("Leer")));
        Press(d, "optionsOkay");
    });
    // A theme file with nothing in it counts as not found, so exactly one message names it.
    ASSERT_EQ(platform().messages.size(), 1u);
    EXPECT_EQ(platform().messages[0].text, QStringLiteral("Theme 'Leer' not Found!"));
    EXPECT_EQ(Project().theme.name, QStringLiteral("Leer")) << "kept for saving";
    EXPECT_EQ(Project().theme.types[0].name, QStringLiteral("Kapitel")) << "drawn with Book";
}

TEST_F(OptionsDialogTest, TheStandardThemeIsUsedForTheNextNewProject) {
    WithDialog([](QWidget* d) {
        // The standard theme list is on the Programm tab, shown first, so no tab switch is needed.
        EXPECT_TRUE(ChooseEntry(List(d, "optionsStandardTheme"), QStringLiteral("Drehbuch")));
        Press(d, "optionsOkay");
    });
    EXPECT_EQ(Project().defaultThemeName, QStringLiteral("Drehbuch"));
    EXPECT_EQ(Project().theme.name, QStringLiteral("Book")) << "the open project keeps its theme";
    // File > New starts the project that takes the standard theme.
    ASSERT_TRUE(ChooseMenuItem("menuFile", CMD_NEW));
    EXPECT_EQ(Project().theme.name, QStringLiteral("Drehbuch"));
}

TEST_F(OptionsDialogTest, ALanguageChangeShowsInTheMenuAfterItsNextRebuild) {
    // Before the change the menu bar's first entry reads File, in English.
    ASSERT_EQ(window_->menuBar()->actions().first()->text(), QStringLiteral("File"));
    WithDialog([](QWidget* d) {
        EXPECT_TRUE(ChooseEntry(List(d, "optionsLanguage"), QStringLiteral("Deutsch")));
        Press(d, "optionsOkay");
    });
    EXPECT_EQ(Prefs().languageName, QStringLiteral("Deutsch"));
    // Okay stores the language but leaves the menu bar as it is; only BuildMenuBar below puts in
    // the German texts.
    EXPECT_EQ(window_->menuBar()->actions().first()->text(), QStringLiteral("File"));
    BuildMenuBar();
    EXPECT_EQ(window_->menuBar()->actions().first()->text(), QStringLiteral("Datei"));
}

TEST_F(OptionsDialogTest, AnotherFontAndSizeBecomeTheStandardFont) {
    // A second font family is needed so the choice differs from the standard font, the first entry
    // set in SetUp.
    ASSERT_GE(FontEntries().size(), 2u) << "the test machine has two font families";
    const QString other = FontEntries()[1].face;
    WithDialog([&other](QWidget* d) {
        Show(d, 1);
        EXPECT_TRUE(ChooseEntry(List(d, "optionsFont"), other));
        EXPECT_TRUE(ChooseEntry(List(d, "optionsSize"), QStringLiteral("24")));
        Press(d, "optionsOkay");
    });
    EXPECT_EQ(Prefs().standardFontName, other);
    EXPECT_EQ(Prefs().standardFontSize, 24);
    EXPECT_EQ(App().standardFont.family(), other);
    EXPECT_EQ(App().standardFont.pointSize(), 24);
}

TEST_F(OptionsDialogTest, OpeningTwiceListsEveryFontOnce) {
    QStringList first;
    QStringList second;
    WithDialog([&first](QWidget* d) {
        // Texts from the first opening, compared with the second to show the list is not filled
        // twice.
        first = Items(List(d, "optionsFont"));
        Press(d, "optionsCancel");
    });
    WithDialog([&second](QWidget* d) {
        second = Items(List(d, "optionsFont"));
        Press(d, "optionsCancel");
    });
    EXPECT_FALSE(first.isEmpty());
    EXPECT_EQ(first, second);
    EXPECT_EQ(second.removeDuplicates(), 0);
}

TEST_F(OptionsDialogTest, AbbrechenAndTheCloseBoxApplyNothing) {
    // Runs once with Abbrechen and once with the close box; before is taken anew for each run.
    for (const bool closeBox : {false, true}) {
        SCOPED_TRACE(closeBox ? "close box" : "Abbrechen");
        const Preferences before = Prefs();
        WithDialog([closeBox](QWidget* d) {
            // Changes are made on all three tabs: language and standard theme, the backup box and
            // the font size, then the project theme.
            EXPECT_TRUE(ChooseEntry(List(d, "optionsLanguage"), QStringLiteral("Deutsch")));
            EXPECT_TRUE(ChooseEntry(List(d, "optionsStandardTheme"), QStringLiteral("Drehbuch")));
            Show(d, 1);
            ClickBox(Find<QCheckBox>(d, "optionsBackup"));
            EXPECT_TRUE(ChooseEntry(List(d, "optionsSize"), QStringLiteral("32")));
            Show(d, 2);
            EXPECT_TRUE(ChooseEntry(List(d, "optionsProjectTheme"), QStringLiteral("Drehbuch")));
            if (closeBox)
                d->close();
            else
                Press(d, "optionsCancel");
        });
        EXPECT_EQ(Prefs().languageName, before.languageName);
        EXPECT_EQ(Prefs().standardFontSize, before.standardFontSize);
        EXPECT_EQ(Prefs().backupEnabled, before.backupEnabled);
        EXPECT_EQ(Project().defaultThemeName, QStringLiteral("Book"));
        EXPECT_EQ(Project().theme.name, QStringLiteral("Book"));
        // Neither way of closing replaces the backup timer, though the backup box was clicked.
        EXPECT_FALSE(BackupTimerRestarted());
    }
}

TEST(SplitListTest, EveryFieldBetweenCommasIsOneItem) {
    const struct {
        const char* text;
        QStringList items;
    } cases[] = {
        {"5,10", {QStringLiteral("5"), QStringLiteral("10")}},
        {"eins", {QStringLiteral("eins")}},
        {"", {QString()}},
        {",a,", {QString(), QStringLiteral("a"), QString()}},
    };
    // "" gives one empty item and ",a," three items (empty, a, empty), so fields are neither
    // trimmed nor dropped.
    for (const auto& c : cases) {
        QComboBox list;
        // SplitList adds one combo box entry for each comma-separated field, empty ones included.
        SplitList(QString::fromUtf8(c.text), &list);
        QStringList items;
        for (int i = 0; i < list.count(); ++i)
            items << list.itemText(i);
        EXPECT_EQ(items, c.items) << c.text;
    }
}

} // namespace
