// The About window: the logo in a borderless window until the user dismisses it.
#pragma once

class QWidget;

// Shows the About window and returns when it is closed: by a click on the logo, a close
// request, or Escape.
void ShowAboutWindow();
// The About window while it is open, else null.
QWidget* CurrentAboutWindow();
// Ends the wait of an open About window (which then closes); nothing when none is open.
void ResetAboutWindow();
