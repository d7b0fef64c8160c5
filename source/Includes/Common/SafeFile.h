// Replacing a file in one step, so that the file on disk is always either the old or the new
// version, also after a crash or a power loss.
#pragma once

#include <QByteArray>
#include <QString>

// Writes `data` to a temporary file beside `path`, syncs it to the disk, renames it over `path`
// and syncs the folder. On failure `path` is unchanged, false is returned and `error` says why.
bool WriteFileSafely(const QString& path, const QByteArray& data, QString* error = nullptr);
