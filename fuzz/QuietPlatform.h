// The platform of the fuzz targets: nothing blocks and nothing is shown. Message boxes are
// only counted, so that a target can check that a refusal said so exactly once.
#pragma once

#include "Platform.h"

#include <QPrinter>
#include <cstdlib>

class QuietPlatform final : public Platform {
public:
    static inline int messages = 0;

    void ShowMessageBox(const QString&, const QString&, QWidget*) override { ++messages; }
    SaveChangesAnswer AskSaveChanges(const QString&, const QString&, QWidget*) override {
        return SaveChangesAnswer::Cancel; // nothing is thrown away unasked
    }
    QString OpenFileRequester(const QString&, const QString&, const QString&) override {
        return QString();
    }
    QString SaveFileRequester(const QString&, const QString&, const QString&) override {
        return QString();
    }
    std::unique_ptr<QPrinter> PrinterSetup(QWidget*) override { return nullptr; }
    void OpenAddress(const QString&) override {}
    // No reader may end the program: that would be a fault worth a crash report.
    [[noreturn]] void Terminate() override { std::abort(); }
    QDateTime LocalDateTime() override { return QDateTime(); }
    int RandomInt(int low, int) override { return low; }
};
