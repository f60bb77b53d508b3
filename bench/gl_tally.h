// Counts the OpenGL calls of this process, the library's and the references' alike, while tallying is on.
//
// The program exports eglGetProcAddress and a few OpenGL 1.1 entry points, so that the library reaches them
// through this file as it would reach the driver. Each forwards to the driver at once when tallying is off.
#pragma once

#include <map>
#include <string>

namespace omrin::bench {

/// The calls made between start_tally() and stop_tally(), by entry-point name.
using GlTally = std::map<std::string, long>;

void start_tally();
GlTally stop_tally();

/// A number that stands for the whole tally, for the table to compare.
double tally_signature(const GlTally& tally);

/// The tally as one line, for a report of what differs.
std::string to_text(const GlTally& tally);

/// The glDrawElements calls and the indices they named since the last call. These are always counted.
struct DrawCount {
    long draws = 0;
    long indices = 0;
};
DrawCount take_draw_count();

} // namespace omrin::bench
