// The workspace drawing of the notel store: the picture of every notel and connection line.
#pragma once

#include "QuillmarkStructures.h"

#include <QFont>
#include <QImage>

class QPainter;

// The font of the notel titles: the title font, bold when the project asks for bold titles.
QFont TitleFont();
// Draws one notel (its icon and its title below it) with the painter, in the title font.
void DrawNotel(QPainter& painter, const Notel& n);
// Draws one notel into the workspace picture (created when there is none).
void DrawNotel(const Notel& n);
// Renders the whole workspace picture: the theme's background, the connection lines and every
// notel in list order, later ones over earlier ones. The cursor stays where it was.
const QImage& DrawAllNotels();
