// Printing a notel's content.
#pragma once

void PrintNotel(int id);
