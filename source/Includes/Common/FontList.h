// The installed font families offered as the standard font, and the font and size lists of the
// options dialog that show them.
#pragma once

#include <QString>
#include <vector>

class QComboBox;

// Kinds of a font family: scalable outlines, a device font, a bitmap font, anything else.
constexpr int FONT_KIND_OUTLINE = 0;
constexpr int FONT_KIND_DEVICE = 1;
constexpr int FONT_KIND_BITMAP = 2;
constexpr int FONT_KIND_OTHER = 255;

// Item data roles of the font list's entries: the kind and the symbol-font flag (0 or 1).
constexpr int FONT_KIND_ROLE = Qt::UserRole;
constexpr int FONT_SYMBOL_ROLE = Qt::UserRole + 1;

struct FontEntry {
    QString face;
    int kind = FONT_KIND_OTHER;
    bool symbol = false;
};

// The font families as ListFonts found them last, sorted by face name (letter case counts).
std::vector<FontEntry>& FontEntries();
// Refills FontEntries() with the installed families that write Latin text or symbols, each once.
void ListFonts();
void ResetFontList();

// Selects the entry of `list` equal to `text` (letter case counts), or the first entry when none
// is.
void SelectListEntry(QComboBox* list, const QString& text);
// Empties `list`, fills it with the installed families (ListFonts) with their kind and symbol
// flag as item data, and selects `currentFace`.
void FillFontList(QComboBox* list, const QString& currentFace);
// Fills `list` with the offered font sizes and selects `currentSize` (the first, 8, when it is
// not among them).
void FillSizeList(QComboBox* list, int currentSize);
