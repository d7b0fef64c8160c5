#include "Func_Compilations.h"

// The compilation window is not built yet; these commands do nothing until it is.
void ShowCompilationWindow() {}
void AddToCompilation(int) {}
void MergeConnectedNotels() {}
