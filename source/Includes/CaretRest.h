// The text caret blinks while the user works and comes to rest, shown without blinking, after
// some seconds without input: a blinking caret would wake the program twice a second while
// nobody is at it. The next key, click, wheel turn or change of focus sets it blinking again.
#pragma once

// Starts watching the input; the caret rests once the delay has passed without any. A second
// call keeps the watch that runs.
void InstallCaretRest();
// How long the caret blinks after the last input, in ms (tests shorten it).
void SetCaretRestDelay(int ms);
// Whether the caret is resting now.
bool CaretResting();
// Stops watching and gives the caret its blinking back (between tests).
void ResetCaretRest();
