#include "QuillmarkPrintNotel.h"

#include "NotYet.h"

void PrintNotel(int) { ShowNotYet(QStringLiteral("Das Drucken")); }
