/*
 * Keeps at most one help window, created on first request as a window of the main window and
 * reused after that. Each call to ShowHelpWindow reads the language setting again to pick the
 * title and the guide resource. It loads the browser only when that address differs from the one
 * shown, then shows, raises and activates the window.
 */
#include "HelpWindow.h"

#include "QuillmarkAppState.h"

#include <QPointer>
#include <QTextBrowser>
#include <QTextDocument>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// Owned by the main window, so it goes with it; the pointer clears itself.
QPointer<QWidget> gHelpWindow;

// Case does not matter, so "english" and "ENGLISH" select the English guide; every other name, the
// empty one included, gives the German guide.
bool English(const QString& languageName) {
    return languageName.compare(QLatin1String("English"), Qt::CaseInsensitive) == 0;
}

QWidget* CreateHelpWindow() {
    auto* window = new QWidget(App().mainWindow, Qt::Window);
    window->setObjectName(QStringLiteral("helpWindow"));
    // Placed by the window manager, as a window belonging to the main window.
    window->resize(640, 600);
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* browser = new QTextBrowser(window);
    browser->setObjectName(QStringLiteral("helpText"));
    // The guide links only within itself.
    browser->setOpenLinks(true);
    browser->setOpenExternalLinks(false);
    browser->document()->setDocumentMargin(12);
    layout->addWidget(browser);
    return window;
}

} // namespace

QString HelpDocument(const QString& languageName) {
    return English(languageName) ? QStringLiteral("qrc:/help/Help.en.html")
                                 : QStringLiteral("qrc:/help/Hilfe.html");
}

void ShowHelpWindow() {
    if (!gHelpWindow)
        gHelpWindow = CreateHelpWindow();
    QWidget* window = gHelpWindow;
    const bool english = English(Prefs().languageName);
    window->setWindowTitle(english ? QStringLiteral("Quillmark - Help")
                                   : QStringLiteral("Quillmark - Hilfe"));
    // The browser is found again by the object name CreateHelpWindow gave it.
    auto* browser = window->findChild<QTextBrowser*>(QStringLiteral("helpText"));
    const QUrl document(HelpDocument(Prefs().languageName));
    // Only a change of language loads another document; otherwise the page stays as the reader
    // left it.
    if (browser->source() != document)
        browser->setSource(document);
    window->show();
    window->raise();
    window->activateWindow();
}

QWidget* CurrentHelpWindow() { return gHelpWindow; }
