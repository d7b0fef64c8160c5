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
    };
    for (const Case& c : cases)
        EXPECT_EQ(CountWords(QString::fromUtf8(c.text)), c.words) << c.text;
}
