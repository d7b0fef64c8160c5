// Constants shared by several units of the program.
#pragma once

constexpr int COMPILATION_NOTEL_TYPE = 99999;
constexpr int BACKUP_TIMER = 77;

constexpr int THEME_TYPE_SLOTS = 17;
constexpr int THEME_STATE_SLOTS = 17;
constexpr int RECENT_FILE_SLOTS = 21;

constexpr int WORKSPACE_PICTURE_SIZE = 1000;
// A project's workspace size: the standard picture, or the screen's size taken once, twice or
// four times ("Bildschirmgröße", "Doppel", "Vierfach"). Any other value is the standard picture.
constexpr int WORKSPACE_STANDARD = 0;
constexpr int WORKSPACE_SCREEN = 1;
constexpr int WORKSPACE_DOUBLE = 2;
constexpr int WORKSPACE_FOURFOLD = 4;
// The largest workspace picture, in pixels (128 MB): a larger one is made smaller.
constexpr long long WORKSPACE_MAX_PIXELS = 1LL << 25;

// Which editor windows open where they were last closed ("Febsterposition merken").
constexpr int EDITOR_PLACE_NONE = 0; // every editor opens centred
constexpr int EDITOR_PLACE_ALL = 1;  // one place for every editor
constexpr int EDITOR_PLACE_EACH = 2; // each notel's editor where its own last was
constexpr int COMPILATION_NOTEL_BOX = 32;

constexpr int DEFAULT_MAIN_WINDOW_SIZE = 600;
