#include "EditorFunctions.h"

#include <gtest/gtest.h>

TEST(CountWordsTest, RunsOfTwoOrMoreCountAndTheLastRunAlwaysCounts) {
    struct Case {
        const char* text;
        int words;
    } cases[] = {
        {"", 0},
        {"   ", 0},
        {"\t\r\n\t", 0},
        {"x", 1},
        {"x ", 0},
        {"a b c", 1},
        {"Ich bin da", 3},
        {"Tag - Nacht", 2},
        {"Zeile eins\r\nZeile zwei\r\n", 4},
        {"  führende Leerzeichen", 2},
        {"Größe ändern", 2},
        // Only spaces are trimmed for the empty test: a lone no-break space is a word.
        {"\xC2\xA0", 1},
        {"\xC2\xA0 ", 0},
        // Characters, not bytes or UTF-16 halves: one emoji alone is a word of length one.
        {"\xF0\x9F\x98\x80 da", 1},
        {"\xF0\x9F\x98\x80\xF0\x9F\x98\x80 da", 2},
        {"\xC3\xA4 da", 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CountWords(QString::fromUtf8(c.text)), c.words) << c.text;
}
