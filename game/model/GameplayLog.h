#pragma once
// The gameplay log and the colour ids.
//
// The log: "GameplayLog.txt" in the user data folder, appended line by line and
// never truncated, so the lines of every run accumulate. Each line is
// "[%3d:%02d.%02d]:%s: %s\n": minutes (more digits past 999), seconds and
// hundredths since the first line of this run, a blank, the message. Main
// thread only. Without a user data folder, or when the file cannot be opened,
// the line is lost silently.
//
// Colour ids: 0 white (no colour), 1 red, 2 green, 3 blue, 4 yellow, 5 cyan.
#include <cstdint>
#include <string>

#include <boost/function.hpp>

#include "engine/core/Color.h"

// printf-style; the text is cut to its first 2,047 characters. A null format
// does nothing.
void GameplayLog(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Appends the line for the message now in the buffer; the result of closing the
// file, or 0 when it could not be opened.
int WriteGameplayLog();
// The millisecond clock of the log (the platform's unless a test sets one;
// empty puts the platform's back); the run's start is taken again at the next line.
void SetGameplayLogClock(const boost::function<uint32_t()>& clock);

// Opaque white for any id outside 1-5.
Kelm::Color ColorIdToColor(int colorId);
// "red" 1, "green" 2, "blue" 3, "yellow" 4, "cyan" 5 (exact, case-sensitive);
// anything else 0.
int ColorNameToId(const std::string& name);
