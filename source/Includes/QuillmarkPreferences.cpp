#include "QuillmarkPreferences.h"

// The preferences are read and written with the INI file unit, which is not built yet; until
// then the defaults of Preferences hold and nothing is written.
void LoadPreferences() {}
void SavePreferences() {}
void CaptureWindowGeometry() {}
