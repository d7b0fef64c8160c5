// The platform seam: every call that blocks on the user or touches the world outside the
// program's own files goes through here, so that tests can answer in its place.
#pragma once

#include <QDateTime>
#include <QString>
#include <memory>

class QWidget;
class QPrinter;

// The answers to the question whether changes are to be saved first.
enum class SaveChangesAnswer { Save, Discard, Cancel };

class Platform {
public:
    virtual ~Platform() = default;

    // A modal message box with one OK button. A null owner means the foreground window of the
    // program, if there is one.
    virtual void ShowMessageBox(const QString& title, const QString& text, QWidget* owner) = 0;

    // A modal question with the buttons "Speichern", "Verwerfen" and "Abbrechen"; closing it
    // without a button is "Abbrechen". A null owner as for ShowMessageBox.
    virtual SaveChangesAnswer AskSaveChanges(const QString& title, const QString& text,
                                             QWidget* owner) = 0;

    // File requesters; `pattern` is a list of label/pattern pairs separated by "|", e.g.
    // "Quillmark-File (*.nxl)|*.nxl|Alle Dateien (*.*)|*.*". An empty result means cancel.
    virtual QString OpenFileRequester(const QString& title, const QString& pattern,
                                      const QString& defaultName) = 0;
    virtual QString SaveFileRequester(const QString& title, const QString& pattern,
                                      const QString& defaultName) = 0;

    // The printer-setup dialog; returns the chosen printer, or null when the user cancels.
    virtual std::unique_ptr<QPrinter> PrinterSetup(QWidget* owner) = 0;

    // Opens an address in the default browser.
    virtual void OpenAddress(const QString& address) = 0;

    // Ends the process with exit code 0; nothing is saved.
    [[noreturn]] virtual void Terminate() = 0;

    virtual QDateTime LocalDateTime() = 0;

    // A uniformly distributed integer from low to high inclusive.
    virtual int RandomInt(int low, int high) = 0;
};

// The one platform in use; the Qt implementation unless a test installed another.
Platform& CurrentPlatform();
// Installs `platform` and returns the one it replaces (null restores the Qt implementation).
std::unique_ptr<Platform> InstallPlatform(std::unique_ptr<Platform> platform);

// Turns a requester pattern into the filter string of a Qt file dialog:
// "Quillmark-File (*.nxl)|*.nxl|Alle Dateien (*.*)|*.*" gives
// "Quillmark-File (*.nxl);;Alle Dateien (*.*)". A label without its pattern in parentheses
// gets it appended, so Qt still filters by the pattern the requester names.
QString RequesterFilter(const QString& pattern);
// The suffix of a Qt filter's first pattern, "pdf" for "PDF-Dokument (*.pdf)"; empty when that
// pattern names no single suffix ("*.*", "*").
QString RequesterFilterSuffix(const QString& filter);

// Short forms used all over the program.
void ShowMessage(const QString& title, const QString& text, QWidget* owner = nullptr);
[[noreturn]] void Terminate();
