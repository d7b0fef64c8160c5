/*
 * Builds the options dialog from three tables of control specs, one per tab page, and finds the
 * controls that carry values by their object names. FillControls then loads those controls from
 * the preferences and the open project, and the dialog waits modally. Apply runs only after Okay,
 * and only while the window still exists. Each applied value changes state only when it differs
 * from the current one: values saved with the project mark it changed, and fonts, theme, language,
 * backup timer and workspace are reloaded or redrawn as needed. gOptionsDialog holds the open
 * window and keeps a second dialog from opening.
 */
#include "OptionWindow.h"

#include "Common/FontList.h"
#include "EditorOptions.h"
#include "LanguageModule.h"
#include "ProjectNotifier.h"
#include "QuillmarkAppState.h"
#include "QuillmarkBackup.h"
#include "QuillmarkProject.h"
#include "QuillmarkScroller.h"
#include "QuillmarkThemes.h"
#include "WindowParts.h"
#include "ZaruZevi/ZaruZevi.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <array>
#include <limits>
#include <optional>

namespace {

// These are the backup intervals in minutes; SplitList turns them into the items of the interval
// list.
const QString kBackupIntervals = QStringLiteral("5,10,15,20,30,45,60,90,120");

// The QPointer becomes null when the window is destroyed, so a dialog deleted elsewhere does not
// block the next one.
QPointer<QWidget> gOptionsDialog;

enum class Kind { Frame, DropDown, Check, Option, Label, Field };

// `name` becomes the control's object name, which is how OptionControls finds it. `text` is read
// as UTF-8 and is not used for drop-downs and fields.
struct ControlSpec {
    Kind kind;
    const char* name;
    const char* text;
    int x, y, width, height;
};

// The tab pages, control by control. A frame and the controls it holds are siblings on the
// page; the controls made after the frame lie over it.
constexpr ControlSpec kProgramPage[] = {
    {Kind::Frame, "optionsLanguageFrame", "Sprache", 5, 5, 385, 55},
    {Kind::DropDown, "optionsLanguage", "", 20, 25, 355, 20},
    {Kind::Frame, "optionsStandardThemeFrame", "Standardthema", 5, 65, 385, 55},
    {Kind::DropDown, "optionsStandardTheme", "", 20, 85, 350, 20},
    {Kind::Frame, "optionsWorkspaceFrame", "Arbeitsfläche", 5, 125, 385, 100},
    {Kind::Check, "optionsSelectConnected", "Nächstes verbundenes Notel auswählen", 15, 145, 350,
     20},
    {Kind::Check, "optionsDescriptionTip", "Notelbeschreibung als Hinweis", 15, 170, 350, 20},
};

constexpr ControlSpec kEditorPage[] = {
    {Kind::Frame, "optionsWindowPlaceFrame", "Febsterposition merken", 5, 5, 380, 70},
    {Kind::Option, "optionsPlaceAll", "Für alle", 20, 20, 125, 20},
    {Kind::Option, "optionsPlaceEach", "Einzel", 165, 20, 85, 20},
    {Kind::Option, "optionsPlaceNone", "Kein", 270, 20, 95, 20},
    {Kind::Check, "optionsEditorInFront", "Editorfenster vorn", 20, 45, 260, 20},
    {Kind::Frame, "optionsFontFrame", "Zeichensatz und Größe", 5, 80, 380, 60},
    {Kind::DropDown, "optionsFont", "", 15, 100, 250, 20},
    {Kind::DropDown, "optionsSize", "", 280, 100, 85, 20},
    {Kind::Frame, "optionsBackupFrame", "Automatisches speichern", 5, 145, 380, 60},
    {Kind::Check, "optionsBackup", "Alle", 15, 165, 115, 25},
    {Kind::DropDown, "optionsInterval", "", 135, 165, 105, 20},
    {Kind::Label, "optionsMinutesLabel", "min.", 250, 170, 70, 15},
};

constexpr ControlSpec kProjectPage[] = {
    {Kind::Frame, "optionsAreaFrame", "Arbeitsfläche", 5, 5, 385, 80},
    {Kind::Option, "optionsAreaScreen", "Bildschirmgröße", 15, 20, 145, 20},
    {Kind::Option, "optionsAreaDouble", "Doppel", 170, 20, 100, 20},
    {Kind::Option, "optionsAreaFourfold", "Vierfach", 275, 20, 105, 20},
    {Kind::Check, "optionsBold", "In Fettschrift", 15, 45, 325, 25},
    {Kind::Frame, "optionsProjectThemeFrame", "Projektthema", 5, 90, 385, 55},
    {Kind::DropDown, "optionsProjectTheme", "", 20, 110, 355, 20},
    {Kind::Frame, "optionsProjectSizeFrame", "Projektgröße", 5, 150, 385, 50},
    {Kind::Label, "optionsWordCountLabel", "Vorgesehene Wortzahl: ", 15, 170, 140, 20},
    {Kind::Field, "optionsWordCount", "", 160, 165, 95, 20},
};

// Field, and any value the switch does not return for, leaves the switch and gets a line edit.
QWidget* NewControl(const ControlSpec& spec, QWidget* page) {
    const QString text = QString::fromUtf8(spec.text);
    switch (spec.kind) {
    case Kind::Frame:
        return new QGroupBox(text, page);
    case Kind::DropDown:
        return new QComboBox(page);
    case Kind::Check:
        return new QCheckBox(text, page);
    case Kind::Option:
        return new QRadioButton(text, page);
    case Kind::Label:
        return new QLabel(text, page);
    case Kind::Field:
        break;
    }
    return new QLineEdit(page);
}

// The page is made without a parent; addTab then places it, and with it its controls, inside the
// tab widget.
template <size_t N> QWidget* Page(const char* name, const ControlSpec (&controls)[N]) {
    auto* page = new QWidget;
    page->setObjectName(QString::fromLatin1(name));
    for (const ControlSpec& spec : controls)
        PlaceControl(NewControl(spec, page), spec.name, spec.x, spec.y, spec.width, spec.height);
    return page;
}

// The controls whose values the dialog shows and applies.
struct OptionControls {
    // This must run after all three pages are added to the window, because each control is looked
    // up among the window's descendants by name.
    explicit OptionControls(const QWidget* window)
        : language(Get<QComboBox>(window, "optionsLanguage")),
          standardTheme(Get<QComboBox>(window, "optionsStandardTheme")),
          font(Get<QComboBox>(window, "optionsFont")), size(Get<QComboBox>(window, "optionsSize")),
          backup(Get<QCheckBox>(window, "optionsBackup")),
          interval(Get<QComboBox>(window, "optionsInterval")),
          projectTheme(Get<QComboBox>(window, "optionsProjectTheme")),
          wordCount(Get<QLineEdit>(window, "optionsWordCount")),
          selectConnected(Get<QCheckBox>(window, "optionsSelectConnected")),
          descriptionTips(Get<QCheckBox>(window, "optionsDescriptionTip")),
          placeAll(Get<QRadioButton>(window, "optionsPlaceAll")),
          placeEach(Get<QRadioButton>(window, "optionsPlaceEach")),
          placeNone(Get<QRadioButton>(window, "optionsPlaceNone")),
          editorInFront(Get<QCheckBox>(window, "optionsEditorInFront")),
          areaScreen(Get<QRadioButton>(window, "optionsAreaScreen")),
          areaDouble(Get<QRadioButton>(window, "optionsAreaDouble")),
          areaFourfold(Get<QRadioButton>(window, "optionsAreaFourfold")),
          bold(Get<QCheckBox>(window, "optionsBold")) {}

    template <typename Control> static Control* Get(const QWidget* window, const char* name) {
        // findChild searches the whole tree below the window, so it reaches controls on the tab
        // pages.
        return window->findChild<Control*>(QString::fromLatin1(name));
    }

    QComboBox* language;
    QComboBox* standardTheme;
    QComboBox* font;
    QComboBox* size;
    QCheckBox* backup;
    QComboBox* interval;
    QComboBox* projectTheme;
    QLineEdit* wordCount;
    QCheckBox* selectConnected;
    QCheckBox* descriptionTips;
    QRadioButton* placeAll;
    QRadioButton* placeEach;
    QRadioButton* placeNone;
    QCheckBox* editorInFront;
    QRadioButton* areaScreen;
    QRadioButton* areaDouble;
    QRadioButton* areaFourfold;
    QCheckBox* bold;
};

// The option buttons of a choice, each with the value it stands for.
struct Choice {
    QRadioButton* button;
    int value;
};
using Choices = std::array<Choice, 3>;

// The three placement buttons are the only option buttons on their page, as are the three area
// buttons on theirs. Ticking one button of a choice therefore unticks the others.
Choices Places(const OptionControls& c) {
    return {{{c.placeAll, EDITOR_PLACE_ALL},
             {c.placeEach, EDITOR_PLACE_EACH},
             {c.placeNone, EDITOR_PLACE_NONE}}};
}

Choices Areas(const OptionControls& c) {
    return {{{c.areaScreen, WORKSPACE_SCREEN},
             {c.areaDouble, WORKSPACE_DOUBLE},
             {c.areaFourfold, WORKSPACE_FOURFOLD}}};
}

// Ticks the button of `value`; none for a value no button stands for.
void ShowChoice(const Choices& choices, int value) {
    // A value no button stands for leaves all three unticked, so ChosenValue later keeps the old
    // value.
    for (const Choice& c : choices)
        c.button->setChecked(c.value == value);
}

// The value of the ticked button; `otherwise` while none is ticked.
int ChosenValue(const Choices& choices, int otherwise) {
    for (const Choice& c : choices)
        if (c.button->isChecked())
            return c.value;
    return otherwise;
}

void FillControls(const OptionControls& c) {
    const Preferences& prefs = Prefs();
    c.wordCount->setText(QString::number(Project().targetWordCount));
    c.standardTheme->addItems(ThemeNames());
    SelectListEntry(c.standardTheme, Project().defaultThemeName);
    c.projectTheme->addItems(ThemeNames());
    SelectListEntry(c.projectTheme, Project().theme.name);
    c.language->addItems(LanguageNames());
    SelectListEntry(c.language, prefs.languageName);
    // The interval list is enabled only while backup is ticked; the click handler in
    // OpenOptionsDialog keeps it in step.
    c.backup->setChecked(prefs.backupEnabled != 0);
    c.interval->setEnabled(prefs.backupEnabled != 0);
    SplitList(kBackupIntervals, c.interval);
    SelectListEntry(c.interval, QString::number(prefs.backupMinutes));
    FillFontList(c.font, prefs.standardFontName);
    FillSizeList(c.size, prefs.standardFontSize);

    // The validator allows only non-negative digits up to the int maximum, but it still lets the
    // field be emptied.
    c.wordCount->setValidator(new QIntValidator(0, std::numeric_limits<int>::max(), c.wordCount));
    c.selectConnected->setChecked(prefs.selectConnected != 0);
    c.descriptionTips->setChecked(prefs.descriptionTips != 0);
    ShowChoice(Places(c), prefs.editorPlacement);
    c.editorInFront->setChecked(prefs.editorInFront != 0);
    ShowChoice(Areas(c), Project().workspaceSize);
    c.bold->setChecked(Project().boldBaseType != 0);
}

// The text a list shows, or nothing when it shows none (an empty list): nothing is applied
// from it.
std::optional<QString> Chosen(const QComboBox* list) {
    // An index below zero means no entry is shown, which is the case when the list is empty.
    if (list->currentIndex() < 0)
        return std::nullopt;
    return list->currentText();
}

void ApplyWorkspaceOptions(const OptionControls& c) {
    Preferences& prefs = Prefs();
    ProjectState& project = Project();
    prefs.selectConnected = c.selectConnected->isChecked() ? 1 : 0;
    const int tips = c.descriptionTips->isChecked() ? 1 : 0;
    if (tips != prefs.descriptionTips) {
        prefs.descriptionTips = tips;
        // Turning tips off also clears the hint the workspace may be showing right now.
        if (QWidget* workspace = App().workspace; workspace && tips == 0)
            workspace->setToolTip(QString());
    }

    bool redraw = false;
    // With no button ticked (a standard workspace, or a size from a file that names none) the
    // size stays.
    const int area = ChosenValue(Areas(c), project.workspaceSize);
    if (area != project.workspaceSize) {
        project.workspaceSize = area;
        ResizeWorkspacePicture();
        redraw = true;
    }
    // A bold value other than 1 from an older project stays while the box is left as it is.
    if (c.bold->isChecked() != (project.boldBaseType != 0)) {
        project.boldBaseType = c.bold->isChecked() ? 1 : 0;
        redraw = true;
    }
    // Size and bold titles are saved with the project.
    if (redraw) {
        MarkProjectChanged();
        RedrawWorkspace();
    }

    // The field takes digits only; an emptied field means no target.
    bool number = true;
    const QString text = c.wordCount->text().trimmed();
    const int target = text.isEmpty() ? 0 : text.toInt(&number);
    // For example, " 1200 " is trimmed to 1200; if that differs from the stored target, the
    // project is marked changed and word listeners are told.
    if (number && target >= 0 && target != project.targetWordCount) {
        project.targetWordCount = target;
        MarkProjectChanged();
        NotifyProjectChanged(ProjectChange::Words);
    }
}

void ApplyEditorOptions(const OptionControls& c) {
    Preferences& prefs = Prefs();
    // With no placement button ticked, the current placement stays.
    prefs.editorPlacement = ChosenValue(Places(c), prefs.editorPlacement);
    const int inFront = c.editorInFront->isChecked() ? 1 : 0;
    if (inFront != prefs.editorInFront) {
        prefs.editorInFront = inFront;
        // KeepEditorsInFront is called only when the setting actually flips.
        KeepEditorsInFront();
    }
}

// The project theme is applied first, so a new theme is loaded and drawn before the other
// settings. Changing the standard theme does not mark the project changed.
void Apply(const OptionControls& c) {
    Preferences& prefs = Prefs();
    ProjectState& project = Project();

    if (const auto theme = Chosen(c.projectTheme); theme && *theme != project.theme.name) {
        project.theme.name = *theme;
        MarkProjectChanged();
        LoadTheme(); // a missing file is reported and the standard theme drawn instead
        RedrawWorkspace();
    }
    if (const auto theme = Chosen(c.standardTheme); theme && *theme != project.defaultThemeName)
        project.defaultThemeName = *theme;

    const QString face = Chosen(c.font).value_or(prefs.standardFontName);
    // An empty size list gives 0, and a size of 0 applies nothing, not even a new face. A size of
    // "12" with a new face reloads the standard font.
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
    // Minutes must be positive. A change of the tick alone, with the same minutes, restarts the
    // backup timer.
    const int minutes = Chosen(c.interval).value_or(QString()).toInt();
    if (minutes > 0 && (enabled != (prefs.backupEnabled != 0) || minutes != prefs.backupMinutes)) {
        prefs.backupEnabled = enabled ? 1 : 0;
        prefs.backupMinutes = minutes;
        StartBackupTimer();
    }

    // The workspace and editor options are applied last, after the theme and font reloads above.
    ApplyWorkspaceOptions(c);
    ApplyEditorOptions(c);
}

} // namespace

QWidget* CurrentOptionsDialog() { return gOptionsDialog; }

// The text is cut at each comma, and empty parts are kept, so an empty text adds one empty item.
void SplitList(const QString& text, QComboBox* list) {
    list->addItems(text.split(QLatin1Char(',')));
}

void OpenOptionsDialog() {
    if (gOptionsDialog)
        return; // one dialog at a time
    // The main window stays disabled as long as `disabled` lives, which lasts until this function
    // returns.
    const MainWindowDisabled disabled;
    QWidget* window =
        NewDialogWindow("optionsWindow", QStringLiteral("Quillmark Optionen"), 410, 330);
    const QPointer<QWidget> guard(window);
    window->move(422, 260);

    auto* tabs = PlaceControl(new QTabWidget(window), "optionsTabs", 5, 10, 400, 270);
    tabs->addTab(Page("optionsProgramPage", kProgramPage), QStringLiteral("Programm"));
    tabs->addTab(Page("optionsEditorPage", kEditorPage), QStringLiteral("Editor"));
    tabs->addTab(Page("optionsProjectPage", kProjectPage), QStringLiteral("Projekt"));
    // The controls are looked up here, once all three pages are in the window.
    const OptionControls controls(window);
    auto* okay = PlaceControl(new QPushButton(QStringLiteral("Okay"), window), "optionsOkay", 215,
                              290, 90, 30);
    auto* cancel = PlaceControl(new QPushButton(QStringLiteral("Abbrechen"), window),
                                "optionsCancel", 310, 290, 90, 30);
    FillControls(controls);

    bool done = false;
    bool confirmed = false;
    QComboBox* interval = controls.interval;
    SetEventHandler(controls.backup, EVENT_BUTTONCLICK, [interval](EventRecord& record) {
        // The handler is fixed to the backup box, so the control of the record is that check box.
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
    // The wait ends when `done` is set by Okay, Abbrechen or the close box.
    WaitForModalWindow(window, done);
    gOptionsDialog = nullptr;
    // If the window was destroyed during the wait, the control pointers refer to deleted widgets.
    // Nothing is applied or deleted then.
    if (!guard)
        return;
    if (confirmed)
        Apply(controls);
    // Deleting the window deletes every control with it; the pointers in `controls` are not used
    // after this.
    delete window;
}

void LoadStandardFont() {
    // Qt finds a face for any name (the nearest installed one), so loading cannot fail here.
    QFont font(Prefs().standardFontName);
    // Sizes below 1 are raised to 1, so a stored size of 0 gives a 1-point font.
    font.setPointSize(std::max(1, Prefs().standardFontSize));
    App().standardFont = font;
}
