// Takes the pictures of the README: the program started on a sample project, off screen, and
// its main window with the workspace, an editor on one notel and the compilation window grabbed
// as PNG files, each under a drawn title bar.
//
//   take_screenshots <data folder> <project.nxl> <output folder>
//
// Built only with -DQUILLMARK_TOOLS=ON ("cmake --build . --target screenshots" runs it on
// docs/sample). It works in a temporary folder seeded with the shipped themes and languages,
// so the user's own quillmark.ini is neither read nor written.
#include "Func_Compilations.h"
#include "Func_Notels.h"
#include "Platform.h"
#include "QuietPlatform.h"
#include "QuillmarkAppState.h"
#include "QuillmarkEditor.h"
#include "QuillmarkInstall.h"
#include "QuillmarkMain.h"
#include "QuillmarkProject.h"
#include "QuillmarkScroller.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QTemporaryDir>
#include <QWidget>
#include <cstdio>

namespace {

void Settle() {
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
}

// The window as a desktop shows it: a title bar with its title above its contents.
QImage Framed(QWidget* window) {
    const QPixmap contents = window->grab();
    constexpr int kBar = 30;
    constexpr int kBorder = 1;
    QImage image(contents.width() + 2 * kBorder, contents.height() + kBar + kBorder,
                 QImage::Format_RGB32);
    image.fill(QColor(0x3A, 0x3F, 0x46));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.drawPixmap(kBorder, kBar, contents);
    QFont font = QApplication::font();
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(QColor(0xF2, 0xF4, 0xF6));
    painter.drawText(QRect(12, 0, image.width() - 80, kBar), Qt::AlignVCenter | Qt::AlignLeft,
                     window->windowTitle());
    // The three buttons a desktop puts in the corner, as plain circles.
    painter.setPen(Qt::NoPen);
    for (int i = 0; i < 3; ++i) {
        painter.setBrush(i == 0 ? QColor(0xE0, 0x6C, 0x5F) : QColor(0x8A, 0x92, 0x9C));
        painter.drawEllipse(QPointF(image.width() - 18 - 22 * i, kBar / 2.0), 6, 6);
    }
    return image;
}

bool Save(const QImage& image, const QString& folder, const char* name) {
    const QString path = QDir(folder).filePath(QString::fromLatin1(name));
    if (!image.save(path)) {
        std::fprintf(stderr, "Could not write %s\n", qPrintable(path));
        return false;
    }
    std::printf("%s (%d x %d)\n", qPrintable(path), image.width(), image.height());
    return true;
}

int NotelNamed(const QString& title) {
    for (const Notel& n : Project().notels)
        if (n.title == title)
            return n.id;
    return -1;
}

} // namespace

int main(int argc, char** argv) {
    // The same pictures on every machine, and no window flashing up on a desktop.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc != 4) {
        std::fprintf(stderr, "usage: take_screenshots <data folder> <project.nxl> <output>\n");
        return 2;
    }
    const QString data = QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath();
    const QFileInfo project(QString::fromLocal8Bit(argv[2]));
    const QString output = QFileInfo(QString::fromLocal8Bit(argv[3])).absoluteFilePath();
    // The project is opened from the working folder under its story's name, which the title
    // bar shows.
    const QString projectName = QStringLiteral("Die Nachtfähre.nxl");
    QTemporaryDir working;
    if (!working.isValid() || !SeedWorkingFolder(data, working.path()) ||
        !QFile::copy(project.absoluteFilePath(), QDir(working.path()).filePath(projectName)) ||
        !QDir::setCurrent(working.path()) || !QDir().mkpath(output)) {
        std::fprintf(stderr, "Could not prepare a working folder with %s, or %s\n",
                     qPrintable(project.filePath()), qPrintable(output));
        return 1;
    }
    // Nothing may wait for a person: a message box would mean the pictures show a fault.
    InstallPlatform(std::make_unique<QuietPlatform>());

    if (!StartUp())
        return 1;
    QWidget* main = App().mainWindow;
    main->resize(900, 620);
    OpenProjectFile(projectName);
    if (Project().notels.empty()) {
        std::fprintf(stderr, "%s holds no notels\n", qPrintable(project.filePath()));
        return 1;
    }
    // The scene the editor shows is the selected one on the workspace.
    const int scene = NotelNamed(QStringLiteral("Am Anleger"));
    Project().selectedNotelId = scene != -1 ? scene : Project().notels.front().id;
    RedrawWorkspace();
    Settle();
    bool ok = Save(Framed(main), output, "workspace.png");

    OpenEditor(Project().selectedNotelId);
    Settle();
    if (QWidget* editor = FindEditorWindow(Project().selectedNotelId)) {
        editor->resize(520, 380);
        Settle();
        ok = Save(Framed(editor), output, "editor.png") && ok;
    } else {
        ok = false;
    }

    CompileText();
    ShowCompilationWindow();
    Settle();
    ok = Save(Framed(App().compilationWindow), output, "compilation.png") && ok;

    const bool quiet = QuietPlatform::messages == 0;
    if (!quiet)
        std::fprintf(stderr, "The program showed %d message boxes\n", QuietPlatform::messages);
    ResetEditorWindows();
    ResetCompilationWindow();
    delete main;
    InstallPlatform(nullptr);
    return ok && quiet ? 0 : 1;
}
