#include "OptionWindow.h"

#include "Common/FontList.h"
#include "LanguageModule.h"
#include "QuillmarkMain.h"
#include "QuillmarkMainWindow.h"
#include "QuillmarkStructures.h"
#include "QuillmarkThemes.h"
#include "ZaruZevi/ZaruZevi.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <optional>

namespace {

const QString kBackupIntervals = QStringLiteral("5,10,15,20,30,45,60,90,120");

QPointer<QWidget> gOptionsDialog;

// A frame and the controls it holds are siblings on the page; the controls made after the frame
// lie over it.
void Frame(QWidget* page, const char* name, const QString& title, int x, int y, int width,
           int height) {
    PlaceControl(new QGroupBox(title, page), name, x, y, width, height);
}

QComboBox* DropDown(QWidget* page, const char* name, int x, int y, int width, int height) {
    return PlaceControl(new QComboBox(page), name, x, y, width, height);
}

void Check(QWidget* page, const char* name, const QString& text, int x, int y, int width,
           int height) {
    PlaceControl(new QCheckBox(text, page), name, x, y, width, height);
}

void Option(QWidget* page, const char* name, const QString& text, int x, int y, int width,
            int height) {
    PlaceControl(new QRadioButton(text, page), name, x, y, width, height);
}

struct OptionControls {
    QComboBox* language = nullptr;
    QComboBox* standardTheme = nullptr;
    QComboBox* font = nullptr;
    QComboBox* size = nullptr;
    QCheckBox* backup = nullptr;
    QComboBox* interval = nullptr;
    QComboBox* projectTheme = nullptr;
    QLineEdit* wordCount = nullptr;
};

QWidget* ProgramPage(OptionControls& c) {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("optionsProgramPage"));
    Frame(page, "optionsLanguageFrame", QStringLiteral("Sprache"), 5, 5, 385, 55);
    c.language = DropDown(page, "optionsLanguage", 20, 25, 355, 20);
    Frame(page, "optionsStandardThemeFrame", QStringLiteral("Standardthema"), 5, 65, 385, 55);
    c.standardTheme = DropDown(page, "optionsStandardTheme", 20, 85, 350, 20);
    Frame(page, "optionsWorkspaceFrame", QStringLiteral("Arbeitsfläche"), 5, 125, 385, 100);
    Check(page, "optionsSelectConnected", QStringLiteral("Nächstes verbundenes Notel auswählen"),
          15, 145, 350, 20);
    Check(page, "optionsDescriptionTip", QStringLiteral("Notelbeschreibung als Hinweis"), 15, 170,
          350, 20);
    return page;
}

QWidget* EditorPage(OptionControls& c) {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("optionsEditorPage"));
    Frame(page, "optionsWindowPlaceFrame", QStringLiteral("Febsterposition merken"), 5, 5, 380, 70);
    Option(page, "optionsPlaceAll", QStringLiteral("Für alle"), 20, 20, 125, 20);
    Option(page, "optionsPlaceEach", QStringLiteral("Einzel"), 165, 20, 85, 20);
    Option(page, "optionsPlaceNone", QStringLiteral("Kein"), 270, 20, 95, 20);
    Check(page, "optionsEditorInFront", QStringLiteral("Editorfenster vorn"), 20, 45, 260, 20);
    Frame(page, "optionsFontFrame", QStringLiteral("Zeichensatz und Größe"), 5, 80, 380, 60);
    c.font = DropDown(page, "optionsFont", 15, 100, 250, 20);
    c.size = DropDown(page, "optionsSize", 280, 100, 85, 20);
    Frame(page, "optionsBackupFrame", QStringLiteral("Automatisches speichern"), 5, 145, 380, 60);
    c.backup = PlaceControl(new QCheckBox(QStringLiteral("Alle"), page), "optionsBackup", 15, 165,
                            115, 25);
    c.interval = DropDown(page, "optionsInterval", 135, 165, 105, 20);
    PlaceControl(new QLabel(QStringLiteral("min."), page), "optionsMinutesLabel", 250, 170, 70, 15);
    return page;
}

QWidget* ProjectPage(OptionControls& c) {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("optionsProjectPage"));
    Frame(page, "optionsAreaFrame", QStringLiteral("Arbeitsfläche"), 5, 5, 385, 80);
    Option(page, "optionsAreaScreen", QStringLiteral("Bildschirmgröße"), 15, 20, 145, 20);
    Option(page, "optionsAreaDouble", QStringLiteral("Doppel"), 170, 20, 100, 20);
    Option(page, "optionsAreaFourfold", QStringLiteral("Vierfach"), 275, 20, 105, 20);
    Check(page, "optionsBold", QStringLiteral("In Fettschrift"), 15, 45, 325, 25);
    Frame(page, "optionsProjectThemeFrame", QStringLiteral("Projektthema"), 5, 90, 385, 55);
    c.projectTheme = DropDown(page, "optionsProjectTheme", 20, 110, 355, 20);
    Frame(page, "optionsProjectSizeFrame", QStringLiteral("Projektgröße"), 5, 150, 385, 50);
    PlaceControl(new QLabel(QStringLiteral("Vorgesehene Wortzahl: "), page),
                 "optionsWordCountLabel", 15, 170, 140, 20);
    c.wordCount = PlaceControl(new QLineEdit(page), "optionsWordCount", 160, 165, 95, 20);
    return page;
}

void FillControls(const OptionControls& c) {
    const Preferences& prefs = Prefs();
    c.wordCount->setText(QString::number(Project().targetWordCount));
    c.standardTheme->addItems(ThemeNames());
    SelectListEntry(c.standardTheme, App().defaultThemeName);
    c.projectTheme->addItems(ThemeNames());
    SelectListEntry(c.projectTheme, Project().theme.name);
    c.language->addItems(LanguageNames());
    SelectListEntry(c.language, prefs.languageName);
    c.backup->setChecked(prefs.backupEnabled != 0);
    c.interval->setEnabled(prefs.backupEnabled != 0);
    SplitList(kBackupIntervals, c.interval);
    SelectListEntry(c.interval, QString::number(prefs.backupMinutes));
    FillFontList(c.font, prefs.standardFontName);
    FillSizeList(c.size, prefs.standardFontSize);
}

// The text a list shows, or nothing when it shows none (an empty list): nothing is applied
// from it.
std::optional<QString> Chosen(const QComboBox* list) {
    if (list->currentIndex() < 0) return std::nullopt;
    return list->currentText();
}

void Apply(const OptionControls& c) {
    Preferences& prefs = Prefs();
    AppState& app = App();
    ProjectState& project = Project();

    if (const auto theme = Chosen(c.projectTheme); theme && *theme != project.theme.name) {
        project.theme.name = *theme;
        LoadTheme(); // a missing file is reported and the standard theme drawn instead
        RedrawWorkspace();
    }
    if (const auto theme = Chosen(c.standardTheme); theme && *theme != app.defaultThemeName)
        app.defaultThemeName = *theme;

    const QString face = Chosen(c.font).value_or(prefs.standardFontName);
    const int size = Chosen(c.size).value_or(QString()).toInt();
    if (size > 0 && (face != prefs.standardFontName || size != prefs.standardFontSize)) {
        prefs.standardFontName = face;
        prefs.standardFontSize = size;
        LoadStandardFont();
    }

    if (const auto language = Chosen(c.language); language && *language != prefs.languageName) {
        prefs.languageName = *language;
        LoadLanguage(); // the menu bar shows it when it is next built
    }

    const bool enabled = c.backup->isChecked();
    const int minutes = Chosen(c.interval).value_or(QString()).toInt();
    if (minutes > 0 && (enabled != (prefs.backupEnabled != 0) || minutes != prefs.backupMinutes)) {
        prefs.backupEnabled = enabled ? 1 : 0;
        prefs.backupMinutes = minutes;
        StartBackupTimer();
    }
}

} // namespace

QWidget* CurrentOptionsDialog() {
    return gOptionsDialog;
}

void SplitList(const QString& text, QComboBox* list) {
    list->addItems(text.split(QLatin1Char(',')));
}

void OpenOptionsDialog() {
    if (gOptionsDialog) return; // one dialog at a time
    const MainWindowDisabled disabled;
    QWidget* window =
        NewDialogWindow("optionsWindow", QStringLiteral("Quillmark Optionen"), 410, 330);
    const QPointer<QWidget> guard(window);
    window->move(422, 260);

    OptionControls controls;
    auto* tabs = PlaceControl(new QTabWidget(window), "optionsTabs", 5, 10, 400, 270);
    tabs->addTab(ProgramPage(controls), QStringLiteral("Programm"));
    tabs->addTab(EditorPage(controls), QStringLiteral("Editor"));
    tabs->addTab(ProjectPage(controls), QStringLiteral("Projekt"));
    auto* okay = PlaceControl(new QPushButton(QStringLiteral("Okay"), window), "optionsOkay", 215,
                              290, 90, 30);
    auto* cancel = PlaceControl(new QPushButton(QStringLiteral("Abbrechen"), window),
                                "optionsCancel", 310, 290, 90, 30);
    FillControls(controls);

    bool done = false;
    bool confirmed = false;
    QComboBox* interval = controls.interval;
    SetEventHandler(controls.backup, EVENT_BUTTONCLICK, [interval](EventRecord& record) {
        interval->setEnabled(static_cast<QCheckBox*>(record.control)->isChecked());
        return 0;
    });
    SetEventHandler(okay, EVENT_BUTTONCLICK, [&](EventRecord&) {
        done = confirmed = true;
        return 0;
    });
    SetEventHandler(cancel, EVENT_BUTTONCLICK, [&done](EventRecord&) {
        done = true;
        return 0;
    });
    // The close box ends the wait; the window itself is closed afterwards.
    SetEventHandler(window, EVENT_CLOSE, [&done](EventRecord&) {
        done = true;
        return 1;
    });

    gOptionsDialog = window;
    window->show();
    window->activateWindow();
    WaitForModalWindow(window, done);
    gOptionsDialog = nullptr;
    if (!guard) return;
    if (confirmed) Apply(controls);
    delete window;
}
