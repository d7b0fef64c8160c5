// The options dialog: standard font, language, theme, backup.
#pragma once

// Runs the dialog until it is closed.
void ShowOptionWindow();
