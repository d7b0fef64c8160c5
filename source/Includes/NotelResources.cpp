#include "NotelResources.h"

// The embedded pictures land with the main window's menus.
void LoadEmbeddedImages() {}
QImage GetImage(const QString&) { return QImage(); }
