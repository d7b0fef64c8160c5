#include "OptionWindow.h"

#include "NotYet.h"

void ShowOptionWindow() { ShowNotYet(QStringLiteral("Der Optionen-Dialog")); }
