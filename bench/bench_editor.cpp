// The editor on large contents: one keystroke in the middle of a 100 kB and a 1 MB text, with
// the refresh of the word count it causes, and opening an editor on 1 and 5 MB until its first
// paint.
#include "BenchMain.h"
#include "Func_Notels.h"
#include "QuillmarkAppState.h"
#include "QuillmarkEditor.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QTextEdit>

namespace {

// A notel whose content is `bytes` characters of paragraphs of about 600 characters.
int MakeNotel(qint64 bytes) {
    ResetEditorWindows();
    ResetGlobalState();
    const QString sentence =
        QStringLiteral("Über den Bergen zog die Nacht herauf, und Jörg schwieg lange. ");
    QString paragraph;
    while (paragraph.size() < 600)
        paragraph += sentence;
    paragraph += QStringLiteral("\r\n");
    QString content = paragraph.repeated(bytes / paragraph.size() + 1);
    content.truncate(bytes);
    return AddNotel(20, 20, QStringLiteral("Roman"), QString(), 0, 0, content, -1, -1);
}

// Sends what the keyboard sends for one key: a press and a release.
void Keystroke(QWidget* target, Qt::Key key, const QString& text) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &press);
    QApplication::sendEvent(target, &release);
}

void BM_EditorKeystroke(benchmark::State& state) {
    const int id = MakeNotel(state.range(0) * 1024);
    OpenEditor(id);
    NotelEditor* editor = EditorOf(FindEditorWindow(id));
    if (!editor) {
        state.SkipWithError("the editor did not open");
        return;
    }
    QTextEdit* text = editor->text;
    QApplication::processEvents();
    QTextCursor cursor = text->textCursor();
    cursor.setPosition(text->document()->characterCount() / 2);
    text->setTextCursor(cursor);
    const QString before = editor->statusFields[0]->text();
    // A letter, then a backspace, so that the text keeps its size.
    bool letter = true;
    for (auto _ : state) {
        if (letter)
            Keystroke(text, Qt::Key_E, QStringLiteral("e"));
        else
            Keystroke(text, Qt::Key_Backspace, QString());
        letter = !letter;
    }
    if (editor->statusFields[0]->text().isEmpty() || before.isEmpty())
        state.SkipWithError("no word count shown");
    ResetEditorWindows();
}

// Waits for the first paint of the editor's text.
class PaintWatch : public QObject {
public:
    bool painted = false;
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            painted = true;
        return false;
    }
};

void BM_OpenEditor(benchmark::State& state) {
    const int id = MakeNotel(state.range(0) * 1024 * 1024);
    for (auto _ : state) {
        OpenEditor(id);
        NotelEditor* editor = EditorOf(FindEditorWindow(id));
        if (!editor) {
            state.SkipWithError("the editor did not open");
            break;
        }
        PaintWatch watch;
        editor->text->viewport()->installEventFilter(&watch);
        while (!watch.painted)
            QApplication::processEvents(QEventLoop::WaitForMoreEvents);
        editor->text->viewport()->removeEventFilter(&watch);
        state.PauseTiming();
        DiscardEditor(id);
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
    ResetEditorWindows();
}

} // namespace

BENCHMARK(BM_EditorKeystroke)->Arg(100)->Arg(1024)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenEditor)->Arg(1)->Arg(5)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) { return RunBenchmarks(argc, argv, true, ResetEditorWindows); }
