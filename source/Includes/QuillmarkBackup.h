// Timed backup copies of the open project under Backup/, named by date, time and file name.
#pragma once

#include <QDateTime>
#include <QString>

// The backup folder, relative to the working folder.
extern const char* const kBackupFolder;

// Fills the tokens %dd, %mm, %yyyy, %hh and %ii of `mask` (in any letter case) with the day,
// month, year, hour and minute of `when`; every other character is copied.
QString FormatBackupStamp(const QString& mask, const QDateTime& when);
// The name the next backup is written under: Backup/ + stamp + "-" + the file part of the
// current file, with the extension rule of a save.
QString BackupFilePath(const QDateTime& when);

// Makes the backup folder if it does not exist (one level; a failure is not reported).
void EnsureBackupFolder();
// One tick of the backup timer: with backup on and the backup folder in place, writes the
// project as it is in memory, exactly as a save would. A backup that cannot be written is
// reported once, and again only after a backup has succeeded in between.
void BackupTick();

// Starts (or starts again) the timer whose ticks the main loop runs BackupTick for, at the
// interval of the preferences; ends the program when there is no main window to own it.
void StartBackupTimer();
void StopBackupTimer();
