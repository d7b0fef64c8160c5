#include "NotelWindow.h"

#include "NotYet.h"

void OpenNotelDialog(int, int, int) { ShowNotYet(QStringLiteral("Der Notel-Dialog")); }
