#include "QuillmarkEditor.h"

#include "NotYet.h"

#include <QWidget>

void OpenEditor(int id) {
    if (id != -1)
        ShowNotYet(QStringLiteral("Der Editor"));
}

// No editor window exists in this version, so there is nothing to close, commit or reload.
void CloseEditor(int) {}
void CommitEditor(int) {}
void ReloadEditor(int) {}
QWidget* FindEditorWindow(int) { return nullptr; }
