#include "EditorSearchWindow.h"

#include "EditorFunctions.h"
#include "ZaruZevi/ZaruZevi.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTextEdit>

namespace {

struct FindState {
    QPointer<QWidget> window;
    QPointer<QTextEdit> target;
    QString searchText;
    QString replaceText;
    // Kept from one find to the next for the whole run, whichever editor is the target.
    SearchPosition position;
    QLineEdit* searchField = nullptr;
    QLineEdit* replaceField = nullptr;
    QCheckBox* matchCase = nullptr; // shown, never read: find ignores case, replace matches it
    QCheckBox* fromTop = nullptr;
    QPushButton* findButton = nullptr;
    QPushButton* replaceButton = nullptr;
    QPushButton* replaceAllButton = nullptr;
    QPushButton* closeButton = nullptr;
};

FindState& State() {
    static FindState state;
    return state;
}

void UpdateButtons() {
    FindState& s = State();
    if (!s.window) return;
    s.findButton->setEnabled(!s.searchField->text().isEmpty());
    const bool replacement = !s.replaceField->text().isEmpty();
    s.replaceButton->setEnabled(replacement);
    s.replaceAllButton->setEnabled(replacement);
}

int WindowEvent(EventRecord& record) {
    FindState& s = State();
    UpdateButtons();
    // Another window has come to the front, of the program or of another application.
    if (record.message == QEvent::WindowDeactivate && s.window &&
        QApplication::activeWindow() != s.window)
        s.window->hide();
    CallDefaultProcessing(record);
    return 0;
}

int FieldEvent(EventRecord& record) {
    UpdateButtons();
    CallDefaultProcessing(record);
    return 0;
}

int FindPressed(EventRecord& record) {
    FindState& s = State();
    s.searchText = s.searchField->text();
    // "Oben anfangen" starts the search at the top of the text again.
    if (s.fromTop->isChecked()) s.position = SearchPosition{};
    FindText(s.target, s.searchText, s.position, true);
    CallDefaultProcessing(record);
    return 0;
}

// "Ersetzen" and "Alles Ersetzen": both fields are read, then the target's text is changed.
template <int (*Replace)(QTextEdit*, const QString&, const QString&)>
int ReplacePressed(EventRecord& record) {
    FindState& s = State();
    s.searchText = s.searchField->text();
    s.replaceText = s.replaceField->text();
    Replace(s.target, s.searchText, s.replaceText);
    CallDefaultProcessing(record);
    return 0;
}

int ClosePressed(EventRecord&) {
    if (QWidget* window = State().window) window->hide();
    return 0;
}

QLineEdit* AddField(QWidget* window, const char* name, int y) {
    auto* field = new QLineEdit(window);
    field->setObjectName(QString::fromLatin1(name));
    field->setGeometry(15, y, 415, 25);
    return field;
}

QCheckBox* AddCheckBox(QWidget* window, const char* text, int x, int width) {
    auto* box = new QCheckBox(QString::fromUtf8(text), window);
    // Our font is wider than the one the sizes were made for: the label is not cut off.
    box->setGeometry(x, 60, std::max(width, box->sizeHint().width()), 20);
    return box;
}

QPushButton* AddButton(QWidget* window, const char* text, int x) {
    auto* button = new QPushButton(QString::fromUtf8(text), window);
    button->setGeometry(x, 170, 105, 30);
    return button;
}

void Build() {
    FindState& s = State();
    auto* window = new QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                            Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    window->setObjectName(QStringLiteral("findWindow"));
    window->setWindowTitle(QStringLiteral("Suchen und ersetzen"));
    window->setFixedSize(449, 212);
    window->move(337, 345);

    auto* searchFrame = new QGroupBox(QStringLiteral("Suchen"), window);
    searchFrame->setGeometry(5, 10, 435, 85);
    s.searchField = AddField(window, "searchField", 30);
    s.matchCase = AddCheckBox(window, "Grosschreibung beachten", 15, 165);
    s.fromTop = AddCheckBox(window, "Oben anfangen", 225, 200);
    s.matchCase->setObjectName(QStringLiteral("matchCase"));
    s.fromTop->setObjectName(QStringLiteral("fromTop"));
    auto* replaceFrame = new QGroupBox(QStringLiteral("Ersetzen durch"), window);
    replaceFrame->setGeometry(5, 100, 435, 60);
    s.replaceField = AddField(window, "replaceField", 120);
    s.findButton = AddButton(window, "Suchen", 5);
    s.replaceButton = AddButton(window, "Ersetzen", 115);
    s.replaceAllButton = AddButton(window, "Alles Ersetzen", 225);
    s.closeButton = AddButton(window, "Schließen", 335);
    s.findButton->setObjectName(QStringLiteral("findButton"));
    s.replaceButton->setObjectName(QStringLiteral("replaceButton"));
    s.replaceAllButton->setObjectName(QStringLiteral("replaceAllButton"));
    s.closeButton->setObjectName(QStringLiteral("closeButton"));
    s.window = window;

    SetEventHandler(window, EVENT_ANY, WindowEvent);
    // Activation changes are messages the layer does not decode; they reach the window
    // handler as unhandled ones.
    SetEventHandler(window, EVENT_UNHANDLED, WindowEvent);
    SetEventHandler(s.findButton, EVENT_BUTTONCLICK, FindPressed);
    SetEventHandler(s.replaceButton, EVENT_BUTTONCLICK, ReplacePressed<ReplaceOnce>);
    SetEventHandler(s.replaceAllButton, EVENT_BUTTONCLICK, ReplacePressed<ReplaceAll>);
    SetEventHandler(s.closeButton, EVENT_BUTTONCLICK, ClosePressed);
    for (QLineEdit* field : {s.searchField, s.replaceField}) {
        SetEventHandler(field, EVENT_KEYUP, FieldEvent);
        // A text pasted with the mouse changes the field without a key.
        SetEventHandler(field, EVENT_TEXTCHANGE, FieldEvent);
    }
    UpdateButtons();
}

} // namespace

void OpenFindWindow(QTextEdit* target) {
    FindState& s = State();
    if (!s.window) Build();
    s.target = target;
    UpdateButtons();
    s.window->show();
    s.window->raise();
    s.window->activateWindow();
}

void FindNext(QTextEdit* target) {
    FindState& s = State();
    if (s.searchText.isEmpty()) {
        OpenFindWindow(target);
        return;
    }
    s.target = target;
    FindText(target, s.searchText, s.position, true);
}

QWidget* FindWindow() {
    return State().window;
}

void ResetFindWindow() {
    // The state goes first: the window still reports events while it is being destroyed.
    QWidget* window = State().window;
    State() = FindState{};
    delete window;
}
