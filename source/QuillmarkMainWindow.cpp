#include "QuillmarkMainWindow.h"

#include "Func_Notels.h"
#include "QuillmarkScroller.h"
#include "QuillmarkStructures.h"

#include <QCloseEvent>
#include <QLabel>
#include <QResizeEvent>
#include <QStatusBar>

MainWindow::MainWindow() : client_(new QWidget(this)) {
    setObjectName(QStringLiteral("mainWindow"));
    setCentralWidget(client_);
}

void MainWindow::closeEvent(QCloseEvent* event) {
    event->ignore();
    App().mainWindowCloseRequested = true;
}

MainWindow* TheMainWindow() { return qobject_cast<MainWindow*>(App().mainWindow.data()); }

void CreateStatusBar() {
    MainWindow* window = TheMainWindow();
    if (!window)
        return;
    QStatusBar* bar = window->statusBar();
    const int widths[] = {90, 100, 0, 100};
    for (int i = 0; i < 4; ++i) {
        auto* field = new QLabel(bar);
        field->setObjectName(QStringLiteral("statusField%1").arg(i));
        if (widths[i] > 0) {
            field->setFixedWidth(widths[i]);
            bar->addWidget(field);
        } else {
            bar->addWidget(field, 1);
        }
    }
}

void SetStatusText(int field, const QString& text) {
    if (MainWindow* window = TheMainWindow())
        if (auto* label = window->statusBar()->findChild<QLabel*>(
                QStringLiteral("statusField%1").arg(field)))
            label->setText(text);
}

// The menu bar lands with the main window's commands.
void BuildMenuBar() {}

void UpdateTitle() {
    if (QWidget* window = App().mainWindow) {
        const QString file =
            App().currentFile.isEmpty() ? QStringLiteral("unknown.nxl") : App().currentFile;
        window->setWindowTitle(QStringLiteral("Quillmark " QUILLMARK_VERSION_TEXT " - ") + file);
    }
}

void RedrawWorkspace() {
    DrawAllNotels();
    RepaintWorkspace();
}

void LayoutWorkspace(int clientWidth, int clientHeight) {
    if (QWidget* workspace = App().workspace)
        workspace->setGeometry(10, 10, std::max(0, clientWidth - 20),
                               std::max(0, clientHeight - 20));
}
