#include "QuillmarkInstall.h"
#include "QuillmarkMain.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quillmark"));
    // Lets the desktop match the windows to the installed entry and its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.example.Quillmark"));
    // Resolved first: an installed program then moves to its working folder.
    const QString projectFile = ProjectFileArgument(QCoreApplication::arguments().mid(1));
    EnterInstalledWorkingFolder(QCoreApplication::applicationDirPath());
    QuillmarkMain(projectFile);
}
