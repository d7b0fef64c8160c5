// The main window's keyboard shortcuts.
#pragma once

void InstallShortcuts();
