// Constants shared by several units of the program.
#pragma once

constexpr int COMPILATION_NOTEL_TYPE = 99999;
constexpr int BACKUP_TIMER = 77;

constexpr int THEME_TYPE_SLOTS = 17;
constexpr int THEME_STATE_SLOTS = 17;
constexpr int RECENT_FILE_SLOTS = 21;

constexpr int WORKSPACE_PICTURE_SIZE = 1000;
constexpr int COMPILATION_NOTEL_BOX = 32;

constexpr int DEFAULT_MAIN_WINDOW_SIZE = 600;
