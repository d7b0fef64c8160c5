#include "SearchAndCompileWindow.h"

#include "NotYet.h"

void ShowSearchWindow() { ShowNotYet(QStringLiteral("Suchen und kompilieren")); }
