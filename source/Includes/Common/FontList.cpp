/*
 * Keeps one process-wide list of installed font families, which ListFonts fills from Qt's font
 * database and FontEntries hands out by reference. ListFonts skips private families and those that
 * write neither Latin nor symbols, tags each family with a kind and a symbol flag, then sorts and
 * removes duplicates. FillFontList refills that list on every call and copies it into a combo box,
 * and FillSizeList offers a fixed set of sizes. Both then pick the current value through
 * SelectListEntry.
 */
#include "Common/FontList.h"

#include <QComboBox>
#include <QFontDatabase>
#include <algorithm>

namespace {

std::vector<FontEntry> gFonts;

// The order of the tests decides the kind: a smoothly scalable family is outline even when it is
// also bitmap-scalable, and one that is not scalable at all counts as bitmap.
int KindOf(const QString& family) {
    if (QFontDatabase::isSmoothlyScalable(family))
        return FONT_KIND_OUTLINE;
    if (QFontDatabase::isBitmapScalable(family) || !QFontDatabase::isScalable(family))
        return FONT_KIND_BITMAP;
    return FONT_KIND_OTHER;
}

} // namespace

std::vector<FontEntry>& FontEntries() { return gFonts; }

void ListFonts() {
    gFonts.clear();
    for (const QString& family : QFontDatabase::families()) {
        if (QFontDatabase::isPrivateFamily(family))
            continue;
        const QList<QFontDatabase::WritingSystem> systems = QFontDatabase::writingSystems(family);
        const bool symbol = systems.contains(QFontDatabase::Symbol);
        if (!symbol && !systems.contains(QFontDatabase::Latin))
            continue;
        gFonts.push_back({family, KindOf(family), symbol});
    }
    // std::unique only drops neighbours, so the sort by face must come first.
    std::sort(gFonts.begin(), gFonts.end(),
              [](const FontEntry& a, const FontEntry& b) { return a.face < b.face; });
    // The font database names a family once; a family found twice is still offered once.
    gFonts.erase(
        std::unique(gFonts.begin(), gFonts.end(),
                    [](const FontEntry& a, const FontEntry& b) { return a.face == b.face; }),
        gFonts.end());
}

void ResetFontList() { gFonts.clear(); }

void SelectListEntry(QComboBox* list, const QString& text) {
    int index = 0;
    for (int i = 0; i < list->count(); ++i) {
        if (list->itemText(i) == text) {
            index = i;
            break;
        }
    }
    // With no match the index stays 0, selecting the first entry; an empty list gets -1, so
    // nothing is selected.
    list->setCurrentIndex(list->count() > 0 ? index : -1);
}

void FillFontList(QComboBox* list, const QString& currentFace) {
    list->clear();
    ListFonts();
    for (const FontEntry& font : gFonts) {
        list->addItem(font.face);
        // The row that addItem has just appended, which gets the item data.
        const int item = list->count() - 1;
        list->setItemData(item, font.kind, FONT_KIND_ROLE);
        list->setItemData(item, font.symbol ? 1 : 0, FONT_SYMBOL_ROLE);
    }
    SelectListEntry(list, currentFace);
}

void FillSizeList(QComboBox* list, int currentSize) {
    list->clear();
    for (int size : {8, 9, 10, 11, 12, 13, 14, 16, 20, 24, 32, 48})
        list->addItem(QString::number(size));
    SelectListEntry(list, QString::number(currentSize));
}
