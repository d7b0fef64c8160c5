/*
 * Shows a German "not yet available in this version" notice in an information box.
 */
#include "NotYet.h"

#include "Platform.h"

void ShowNotYet(const QString& what) {
    ShowMessage(QStringLiteral("Information"),
                what + QStringLiteral(" ist in dieser Version noch nicht verfügbar."));
}
