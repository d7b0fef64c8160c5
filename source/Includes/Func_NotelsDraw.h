// The workspace drawing of the notel store: the picture of every notel and connection line.
#pragma once

#include "QuillmarkStructures.h"

#include <QFont>
#include <QImage>
#include <QRect>
#include <QSize>
#include <vector>

class QPainter;

// The font of the notel titles: the title font, bold when the project asks for bold titles.
QFont TitleFont();
// The title font the program starts with: Tahoma (or the font standing in for it) at 10 points.
QFont StandardTitleFont();
// Draws one notel (its icon and its title below it) with the painter, in the title font.
void DrawNotel(QPainter& painter, const Notel& n);
// Draws one notel into the workspace picture (created when there is none).
void DrawNotel(const Notel& n);
// Paints the part of the workspace within `area` with the painter, whose coordinates are those of
// a workspace picture of `pictureSize`: the theme's background, the connection lines and the
// notels whose bounds meet it, in the order DrawAllNotels draws them, so that every pixel within
// `area` (and the picture) is the one a whole rendering gives. Nothing is painted outside it.
// The workspace view paints itself with this, and the picture is rendered with it.
void PaintWorkspace(QPainter& painter, const QRect& area, const QSize& pictureSize);
// Renders the whole workspace picture: the theme's background, the connection lines and every
// notel in list order, later ones over earlier ones. The cursor stays where it was.
const QImage& DrawAllNotels();
// Renders the part of the workspace picture within `area` (picture coordinates): its background
// and only the lines and notels whose bounds meet it, in the order DrawAllNotels draws them, so
// every pixel within `area` is the one a whole rendering gives. Pixels outside `area` are left
// as they were.
const QImage& DrawNotelsIn(const QRect& area);

// Adds the pixels of the line from `from` to `to` (both ends included) that lie within `box` to
// `runs`, as rectangles one pixel high or wide: the pixels QPainter's aliased one-pixel pen gives
// the whole line where it draws it uncut. They depend on the ends alone, never on the box.
void AddLinePixels(const QPoint& from, const QPoint& to, const QRect& box,
                   std::vector<QRect>& runs);

// Where a notel draws in the picture: its icon and its title (empty for a hidden notel).
QRect NotelDrawBounds(const Notel& n);
// What moving the notel changes in the picture: the notel itself, the line from it and the lines
// to it.
QRect NotelAndLinesBounds(const Notel& n);
