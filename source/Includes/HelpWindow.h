// The help window: the user guide shipped with the program, read-only, in the interface
// language (English for "English", German otherwise).
#pragma once

#include <QString>

class QWidget;

// The guide for a language setting, as a resource address.
QString HelpDocument(const QString& languageName);

// Shows the guide in its window, which stays open beside the main window; a second call
// brings the open window to the front with the guide of the current language.
void ShowHelpWindow();
// The help window while it exists, else null.
QWidget* CurrentHelpWindow();
