#include "NotelImporter.h"

#include "NotYet.h"

void ImportLegacyProject() { ShowNotYet(QStringLiteral("Der Import")); }
