/*
 * Provides the Qt implementation of Platform and the slot that holds the platform in use. Every
 * call through CurrentPlatform reaches whatever InstallPlatform last put in that slot; if nothing
 * was installed, that is a QtPlatform made on first use. The Qt methods show modal boxes, file
 * requesters and the print dialog over the active window, and read the local clock and Qt's global
 * random generator. RequesterFilter turns the program's "label|pattern" lists into Qt filter
 * strings. RequesterFilterSuffix takes a suffix back out of one of those filters, for a save
 * dialog's default.
 */
#include "Platform.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStringList>
#include <QUrl>
#include <cstdio>
#include <cstdlib>

namespace {

class QtPlatform final : public Platform {
public:
    void ShowMessageBox(const QString& title, const QString& text, QWidget* owner) override {
        // activeWindow() can itself be null when none of the program's windows has focus; the box
        // then has no parent.
        if (!owner)
            owner = QApplication::activeWindow();
        QMessageBox box(QMessageBox::NoIcon, title, text, QMessageBox::Ok, owner);
        box.exec();
    }

    SaveChangesAnswer AskSaveChanges(const QString& title, const QString& text,
                                     QWidget* owner) override {
        if (!owner)
            owner = QApplication::activeWindow();
        QMessageBox box(QMessageBox::Question, title, text, QMessageBox::NoButton, owner);
        // Each button gets a role, so the dialog sets its own layout and keys. The answer is found
        // by comparing the clicked button with these three pointers.
        QPushButton* save = box.addButton(QStringLiteral("Speichern"), QMessageBox::AcceptRole);
        QPushButton* discard =
            box.addButton(QStringLiteral("Verwerfen"), QMessageBox::DestructiveRole);
        QPushButton* cancel = box.addButton(QStringLiteral("Abbrechen"), QMessageBox::RejectRole);
        box.setDefaultButton(save);
        // Escape and the window's close button both end on the escape button. Any result that is
        // not save or discard falls through to Cancel.
        box.setEscapeButton(cancel);
        box.exec();
        if (box.clickedButton() == save)
            return SaveChangesAnswer::Save;
        if (box.clickedButton() == discard)
            return SaveChangesAnswer::Discard;
        return SaveChangesAnswer::Cancel;
    }

    QString OpenFileRequester(const QString& title, const QString& pattern,
                              const QString& defaultName) override {
        // getOpenFileName returns an empty string on cancel, which is the interface's cancel
        // result.
        return QFileDialog::getOpenFileName(QApplication::activeWindow(), title, defaultName,
                                            RequesterFilter(pattern));
    }

    QString SaveFileRequester(const QString& title, const QString& pattern,
                              const QString& defaultName) override {
        // Overwriting is confirmed by the dialog itself, as users expect.
        QFileDialog dialog(QApplication::activeWindow(), title, defaultName,
                           RequesterFilter(pattern));
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        // A name typed without a suffix gets the chosen filter's, before the dialog asks about
        // overwriting, so the file is of the kind the filter named.
        auto followFilter = [&dialog](const QString& filter) {
            dialog.setDefaultSuffix(RequesterFilterSuffix(filter));
        };
        // Applies the suffix of the filter selected when the dialog opens, so a name typed before
        // any filter change still gets a suffix.
        followFilter(dialog.selectedNameFilter());
        // The file dialog's own signal: the requester is Qt's dialog, none of the program's
        // windows, so the event layer has no message for its filter choice.
        QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, followFilter);
        if (dialog.exec() != QDialog::Accepted)
            return QString();
        const QStringList files = dialog.selectedFiles();
        return files.isEmpty() ? QString() : files.first();
    }

    std::unique_ptr<QPrinter> PrinterSetup(QWidget* owner) override {
        // The printer is made first because QPrintDialog writes the user's choices into it. On
        // cancel the unique_ptr deletes it here.
        auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        QPrintDialog dialog(printer.get(), owner ? owner : QApplication::activeWindow());
        if (dialog.exec() != QDialog::Accepted)
            return nullptr;
        return printer;
    }

    void OpenAddress(const QString& address) override { QDesktopServices::openUrl(QUrl(address)); }

    [[noreturn]] void Terminate() override {
        std::fflush(nullptr);
        // fflush(nullptr) flushes every C output stream. _Exit then ends the process without
        // atexit handlers or static destructors.
        std::_Exit(0);
    }

    QDateTime LocalDateTime() override { return QDateTime::currentDateTime(); }

    int RandomInt(int low, int high) override {
        // bounded's upper bound is exclusive, hence the +1: RandomInt(1, 6) calls bounded(1, 7)
        // and yields 1 to 6.
        return QRandomGenerator::global()->bounded(low, high + 1);
    }
};

std::unique_ptr<Platform>& Slot() {
    // Built on first use; InstallPlatform swaps other objects into this same unique_ptr.
    static std::unique_ptr<Platform> platform = std::make_unique<QtPlatform>();
    return platform;
}

} // namespace

Platform& CurrentPlatform() { return *Slot(); }

std::unique_ptr<Platform> InstallPlatform(std::unique_ptr<Platform> platform) {
    // A null argument installs a fresh QtPlatform, so the slot is never left empty.
    if (!platform)
        platform = std::make_unique<QtPlatform>();
    // After the swap, `platform` holds the previous object, which goes back to the caller to
    // reinstall later.
    std::swap(Slot(), platform);
    return platform;
}

QString RequesterFilter(const QString& pattern) {
    const QStringList parts = pattern.split(QLatin1Char('|'));
    QStringList filters;
    // Items alternate label, globs: index i is a label and i + 1 its globs. A trailing label with
    // no globs gets an empty string.
    for (qsizetype i = 0; i < parts.size(); i += 2) {
        QString label = parts[i].trimmed();
        const QString globs = i + 1 < parts.size() ? parts[i + 1].trimmed() : QString();
        // An empty label drops its pair, globs included, so "|*.txt" adds no filter.
        if (label.isEmpty())
            continue;
        QString qtGlobs = globs;
        qtGlobs.replace(QLatin1Char(';'), QLatin1Char(' '));
        // A label that already shows its globs in parentheses is left as is. "Text|*.txt;*.md"
        // gives "Text (*.txt *.md)".
        if (!qtGlobs.isEmpty() && !label.contains(QLatin1Char('(')))
            label += QStringLiteral(" (") + qtGlobs + QLatin1Char(')');
        filters << label;
    }
    return filters.join(QStringLiteral(";;"));
}

QString RequesterFilterSuffix(const QString& filter) {
    // Captures what follows "*." in the first parenthesised glob, up to whitespace, ";" or ")":
    // "Bilder (*.png *.jpg)" gives "png".
    static const QRegularExpression firstGlob(QStringLiteral("\\(\\s*\\*\\.([^\\s;)]+)"));
    const QRegularExpressionMatch m = firstGlob.match(filter);
    if (!m.hasMatch())
        return QString();
    const QString suffix = m.captured(1);
    // "(*.*)" captures "*" and so gives an empty suffix. "(*)" does not match at all and also
    // gives an empty suffix.
    return suffix.contains(QLatin1Char('*')) || suffix.contains(QLatin1Char('?')) ? QString()
                                                                                  : suffix;
}

void ShowMessage(const QString& title, const QString& text, QWidget* owner) {
    CurrentPlatform().ShowMessageBox(title, text, owner);
}

void Terminate() {
    CurrentPlatform().Terminate();
    // abort keeps this function's [[noreturn]] promise even if an installed platform's Terminate
    // returns.
    std::abort(); // a platform's Terminate never comes back
}
