#include "QuillmarkEditor.h"

#include "NotYet.h"

void OpenEditor(int id) {
    if (id != -1)
        ShowNotYet(QStringLiteral("Der Editor"));
}
