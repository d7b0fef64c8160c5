// The window that fills the compilation by text search.
#pragma once

void ShowSearchWindow();
