#include "NotelWindow.h"

#include "EditorFunctions.h"
#include "Func_Notels.h"
#include "QuillmarkAppState.h"
#include "QuillmarkScroller.h"
#include "WindowParts.h"
#include "ZaruZevi/ZaruZevi.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTextEdit>

namespace {

constexpr int kWidth = 367;
constexpr int kHeight = 273;
// The last type slot is never offered for a notel.
constexpr int kOfferedTypeSlots = THEME_TYPE_SLOTS - 1;

QPointer<QWidget> gNotelDialog;

struct Ending {
    bool done = false;
    bool confirmed = false;
};

// Moves the window to its recorded place; returns false and centres it on the screen when no
// place is recorded.
bool PlaceWindow(QWidget* window) {
    const Preferences& prefs = Prefs();
    if (prefs.notelWindowX != -1 && prefs.notelWindowY >= 0) {
        window->move(prefs.notelWindowX, prefs.notelWindowY);
        return true;
    }
    if (QScreen* screen = QApplication::primaryScreen()) {
        QRect frame(QPoint(), window->frameGeometry().size());
        frame.moveCenter(screen->availableGeometry().center());
        window->move(frame.topLeft());
    }
    return false;
}

} // namespace

QWidget* CurrentNotelDialog() { return gNotelDialog; }

void OpenNotelDialog(int x, int y, int id) {
    if (gNotelDialog)
        return; // one dialog at a time
    const bool existing = id != -1;
    if (existing)
        SelectNotelById(id); // a missing id ends the program before anything opens
    Preferences& prefs = Prefs();
    prefs.notelWindowWidth = kWidth;
    prefs.notelWindowHeight = kHeight;
    const MainWindowDisabled disabled;

    QWidget* window = NewDialogWindow(
        "notelWindow", existing ? QStringLiteral("Edit Notel") : QStringLiteral("Neuer Notel"),
        kWidth, kHeight);
    const QPointer<QWidget> guard(window);

    PlaceControl(new QGroupBox(QStringLiteral("Notel-Details"), window), "notelDetailsFrame", 10,
                 10, 345, 100);
    PlaceControl(new QLabel(QStringLiteral("Name:"), window), "notelNameLabel", 15, 30, 65, 20);
    auto* name = PlaceControl(new QLineEdit(window), "notelName", 85, 25, 250, 25);
    PlaceControl(new QLabel(QStringLiteral("Typ"), window), "notelTypeLabel", 15, 65, 60, 20);
    auto* type = PlaceControl(new QComboBox(window), "notelType", 85, 65, 210, 20);
    PlaceControl(new QGroupBox(QStringLiteral("Beschreibung"), window), "notelDescriptionFrame", 10,
                 115, 345, 110);
    auto* description = PlaceControl(new QTextEdit(window), "notelDescription", 25, 135, 320, 80);
    description->setAcceptRichText(false);
    description->setTabChangesFocus(true);
    auto* okay = PlaceControl(new QPushButton(QStringLiteral("Okay"), window), "notelOkay", 170,
                              235, 85, 30);
    auto* cancel = PlaceControl(new QPushButton(QStringLiteral("Cancel"), window), "notelCancel",
                                265, 235, 85, 30);

    const auto& typeSlots = Project().theme.types;
    for (int slot = 0; slot < kOfferedTypeSlots; ++slot) {
        const QString& typeName = typeSlots[static_cast<size_t>(slot)].name;
        if (typeName.isEmpty())
            break;
        type->addItem(typeName, slot); // item number = slot number
    }
    int oldType = 0;
    if (existing) {
        const Notel& n = *CurrentNotel();
        oldType = n.type;
        name->setText(n.title);
        SetEditorText(description, n.desc);
        // A type without a listed item shows no selection.
        type->setCurrentIndex(n.type >= 0 && n.type < type->count() ? n.type : -1);
    } else {
        type->setCurrentIndex(type->count() > 0 ? 0 : -1);
    }

    Ending ending;
    SetEventHandler(okay, EVENT_BUTTONCLICK, [&ending](EventRecord&) {
        ending = {true, true};
        return 0;
    });
    SetEventHandler(cancel, EVENT_BUTTONCLICK, [&ending](EventRecord&) {
        ending = {true, false};
        return 0;
    });
    SetEventHandler(name, EVENT_KEYDOWN, [&ending](EventRecord& record) {
        if (record.wParam == Qt::Key_Return || record.wParam == Qt::Key_Enter) {
            ending = {true, true};
            return 1;
        }
        CallDefaultProcessing(record);
        return 0;
    });
    // The close box ends the wait; the window itself is closed once the dialog is read.
    SetEventHandler(window, EVENT_CLOSE, [&ending](EventRecord&) {
        ending.done = true;
        return 1;
    });

    gNotelDialog = window;
    const bool recorded = PlaceWindow(window);
    window->show();
    if (!recorded)
        PlaceWindow(window); // the frame's size is known once the window is shown
    window->activateWindow();
    name->setFocus();
    // A window that does not show is a dialog that could not open: nothing is changed.
    WaitForModalWindow(window, ending.done);
    gNotelDialog = nullptr;
    if (!guard)
        return;

    if (ending.confirmed) {
        const QString title = name->text();
        const QString desc = EditorText(description);
        // A notel whose type has no listed item keeps it unless the user picks one.
        const int chosen = type->currentIndex() >= 0 ? type->currentData().toInt() : oldType;
        if (!existing) {
            AddNotel(x, y, title, desc, chosen, 0, QString(), -1, -1);
        } else if (NotelExists(id)) {
            SelectNotelById(id);
            Notel* n = CurrentNotel();
            if (n->title != title || n->desc != desc || n->type != chosen)
                MarkProjectChanged();
            n->title = title;
            n->desc = desc;
            n->type = chosen;
        }
    }
    prefs.notelWindowX = window->x();
    prefs.notelWindowY = window->y();
    prefs.notelWindowWidth = window->width();
    prefs.notelWindowHeight = window->height();
    delete window;
    RedrawWorkspace();
}
