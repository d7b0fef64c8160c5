// A platform that records what the program asked and answers as the test says.
#pragma once

#include "AboutWindow.h"
#include "Common/FontSubstitutes.h"
#include "EditorSearchWindow.h"
#include "Func_Compilations.h"
#include "Platform.h"
#include "QuillmarkAppState.h"
#include "QuillmarkEditor.h"
#include "SearchAndCompileWindow.h"
#include "ZaruZevi/ZaruZevi.h"
#include "support/QtPrinters.h"

#include <QDateTime>
#include <QPrinter>
#include <QStringList>
#include <QTest>
#include <QWidget>
#include <QWindow>
#include <deque>
#include <functional>
#include <gtest/gtest.h>

// Thrown by the fake Terminate(), so a test sees that the program would have ended.
struct TerminateCalled {};

struct MessageRecord {
    QString title;
    QString text;
};

struct RequesterRecord {
    bool save = false;
    QString title;
    QString pattern;
    QString defaultName;
};

class FakePlatform final : public Platform {
public:
    std::vector<MessageRecord> messages;
    // The "Save changes?" questions asked, and the answers to give in order; with none left the
    // answer is Verwerfen, so a test that does not care about the question sees the old way.
    std::vector<MessageRecord> saveQuestions;
    std::deque<SaveChangesAnswer> saveAnswers;
    std::vector<RequesterRecord> requesters;
    std::deque<QString> requesterAnswers; // an empty answer is a cancel
    QStringList openedAddresses;
    int terminateCalls = 0;
    QDateTime now = QDateTime(QDate(2026, 12, 12), QTime(13, 45, 7));
    std::deque<int> randomAnswers; // used in order; when empty, `low` is returned
    std::function<void(const MessageRecord&)> onMessage;
    std::function<std::unique_ptr<QPrinter>()> printerAnswer;

    void ShowMessageBox(const QString& title, const QString& text, QWidget*) override {
        messages.push_back({title, text});
        if (onMessage)
            onMessage(messages.back());
    }
    SaveChangesAnswer AskSaveChanges(const QString& title, const QString& text, QWidget*) override {
        saveQuestions.push_back({title, text});
        if (saveAnswers.empty())
            return SaveChangesAnswer::Discard;
        const SaveChangesAnswer answer = saveAnswers.front();
        saveAnswers.pop_front();
        return answer;
    }
    QString OpenFileRequester(const QString& title, const QString& pattern,
                              const QString& defaultName) override {
        return Answer({false, title, pattern, defaultName});
    }
    QString SaveFileRequester(const QString& title, const QString& pattern,
                              const QString& defaultName) override {
        return Answer({true, title, pattern, defaultName});
    }
    std::unique_ptr<QPrinter> PrinterSetup(QWidget*) override {
        return printerAnswer ? printerAnswer() : nullptr;
    }
    void OpenAddress(const QString& address) override { openedAddresses << address; }
    [[noreturn]] void Terminate() override {
        ++terminateCalls;
        throw TerminateCalled{};
    }
    QDateTime LocalDateTime() override { return now; }
    int RandomInt(int low, int high) override {
        if (randomAnswers.empty())
            return low;
        const int value = randomAnswers.front();
        randomAnswers.pop_front();
        return std::clamp(value, low, high);
    }

private:
    QString Answer(RequesterRecord record) {
        requesters.push_back(std::move(record));
        if (requesterAnswers.empty())
            return QString();
        QString answer = requesterAnswers.front();
        requesterAnswers.pop_front();
        return answer;
    }
};

// Installs a fresh FakePlatform and fresh global state for each test, and puts the Qt
// platform back afterwards.
class QuillmarkTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto fake = std::make_unique<FakePlatform>();
        platform_ = fake.get();
        InstallPlatform(std::move(fake));
        ResetCompilationWindow();
        ResetSearchWindow();
        ResetGlobalState();
        RemoveFontSubstitutes();
        ResetEventLayer();
        ResetAboutWindow();
        ReleaseMouseButtons();
        ResetEditorWindows();
        ResetFindWindow();
    }
    void TearDown() override {
        ResetEditorWindows();
        ResetFindWindow();
        // The program's windows have no owner; one left open would take a later test's pointer.
        ResetCompilationWindow();
        ResetSearchWindow();
        delete App().mainWindow.data();
        InstallPlatform(nullptr);
    }

    FakePlatform& platform() { return *platform_; }

    // QTest and Qt remember the buttons the last mouse event held (a double click by QTest leaves
    // its button down); a release that holds none brings both back to no button.
    static void ReleaseMouseButtons() {
        QTestPrivate::qtestMouseButtons = Qt::NoButton;
        if (QGuiApplication::mouseButtons() == Qt::NoButton)
            return;
        QWindow anywhere;
        QTest::mouseRelease(&anywhere, Qt::LeftButton, {}, QPoint(-5000, -5000));
    }

private:
    FakePlatform* platform_ = nullptr;
};
