// The compilation: the ordered list of notels joined into the compilation notel, and its window.
#pragma once

void ShowCompilationWindow();
void AddToCompilation(int id);
void MergeConnectedNotels();
