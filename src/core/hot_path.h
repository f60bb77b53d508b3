// The functions that every draw of a steady frame runs.
#pragma once

/// Marks a function of the path that each mesh of each frame takes. The compiler gathers such functions in
/// a section of their own, so that the library's part of a draw spans fewer lines of the instruction cache
/// and evicts less of the driver's code, which runs between our calls.
#define OMRIN_HOT [[gnu::hot]]
