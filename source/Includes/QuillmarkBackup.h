// Timed backup copies of the open project under Backup/.
#pragma once

void EnsureBackupFolder();
// One tick of the backup timer.
void BackupTick();
