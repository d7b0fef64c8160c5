#include "QuillmarkBackup.h"

// Automatic backup is not built yet: the timer runs, and its ticks do nothing.
void EnsureBackupFolder() {}
void BackupTick() {}
