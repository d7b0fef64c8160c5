// What the options say of the editor windows: where they open ("Febsterposition merken"),
// whether they stay above the main window ("Editorfenster vorn"), and which notel is selected
// once an edit is over ("Nächstes verbundenes Notel auswählen").
#pragma once

class QWidget;

// Marks a new editor window of notel `id` as an editor, keeps it in front when the options say
// so, and gives it the remembered place and size, if any. Called before it is first shown.
void PlaceEditorWindow(QWidget* window, int id);
// Remembers where the closing editor of notel `id` is, for all editors or for this notel's, as
// the options say.
void RememberEditorPlace(const QWidget* window, int id);
// Keeps every open editor above the main window, or lets them go, as the options now say.
void KeepEditorsInFront();
// An editor handed its text back to notel `id`: with the option set, the notel it is connected
// to becomes the selected one.
void SelectConnectedAfterEdit(int id);
