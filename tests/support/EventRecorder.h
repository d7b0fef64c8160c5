// Handlers that write down the records they are given, for tests of the control event layer.
#pragma once

#include "ZaruZevi/ZaruZevi.h"
#include "support/FakePlatform.h"

#include <QTest>
#include <QWidget>
#include <vector>

// A copy of what a handler saw in its record.
struct Seen {
    QWidget* control = nullptr;
    int type = 0;
    int x = 0;
    int y = 0;
    int button = 0;
    int data1 = 0;
    int data2 = 0;
    QString text;
    int originalType = 0;
    int message = 0;
    intptr_t wParam = 0;
    intptr_t lParam = 0;
    QWidget* defaultWindow = nullptr;
};

class EventLayerFixture : public QuillmarkTest {
protected:
    std::vector<Seen> seen;

    // Records the event, performs default processing when asked, and answers `answer`.
    EventHandler Recorder(int answer = 1, bool withDefault = false) {
        return [this, answer, withDefault](EventRecord& r) {
            seen.push_back({r.control, r.type, r.x, r.y, r.button, r.data1, r.data2, r.text,
                            r.originalType, r.message, r.wParam, r.lParam, r.defaultWindow});
            if (withDefault)
                CallDefaultProcessing(r);
            return answer;
        };
    }

    std::vector<Seen> OfType(int type) const {
        std::vector<Seen> out;
        for (const Seen& s : seen)
            if (s.type == type)
                out.push_back(s);
        return out;
    }

    std::vector<int> Types() const {
        std::vector<int> out;
        for (const Seen& s : seen)
            out.push_back(s.type);
        return out;
    }

    static void ShowWindow(QWidget& window) {
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    static void ActivateWindow(QWidget& window) {
        ShowWindow(window);
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }
};
