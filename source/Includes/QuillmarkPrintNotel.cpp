#include "QuillmarkPrintNotel.h"

#include "EditorFunctions.h"
#include "Func_Notels.h"
#include "PrintRichText.h"
#include "QuillmarkAppState.h"
#include "QuillmarkEditor.h"

#include <QTextEdit>
#include <memory>

void PrintNotel(int id) {
    if (NotelEditor* editor = EditorOf(FindEditorWindow(id))) {
        PrintRichText(editor->window, editor->text, 0, 0, 0, 0);
        return;
    }
    if (!NotelExists(id))
        return;
    SelectNotelById(id);
    QTextEdit* hidden = App().hiddenRichEdit;
    // Without a main window (and so without its hidden control) a control of our own does.
    std::unique_ptr<QTextEdit> own;
    if (!hidden) {
        own = std::make_unique<QTextEdit>();
        hidden = own.get();
    }
    hidden->clear();
    hidden->setFont(App().standardFont);
    SetEditorText(hidden, CurrentNotel()->content);
    PrintRichText(App().mainWindow, hidden, 0, 0, 0, 0);
}
