// The message shown by commands whose window is not in this version yet.
#pragma once

#include <QString>

// Shows "<what> ist in dieser Version noch nicht verfügbar." in a box titled "Information".
void ShowNotYet(const QString& what);
