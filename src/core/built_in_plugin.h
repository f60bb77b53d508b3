// What every plug-in built into the library says of itself.
#pragma once

namespace omrin {

/// The build line of a built-in plug-in: the date and time of the library's build.
const char* built_in_build_info();

} // namespace omrin
