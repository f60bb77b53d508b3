// An OpenGL function that the library does not find, as on a driver that lacks it.
#pragma once

#include <string>

namespace omrin::test {

/// While it lives, the library's lookups of `name` find nothing. A renderer fetches its functions when it
/// starts, so start one (or stop and start one) after making this, and again after it ends.
class HiddenGlFunction {
public:
    explicit HiddenGlFunction(const char* name);
    ~HiddenGlFunction();
    HiddenGlFunction(const HiddenGlFunction&) = delete;
    HiddenGlFunction& operator=(const HiddenGlFunction&) = delete;

private:
    std::string name_;
};

/// \name For the platform's side
///@{
/// Whether a HiddenGlFunction of that name lives.
bool gl_function_is_hidden(const char* name);

/// Puts the library's lookups of OpenGL functions through gl_function_is_hidden(), or takes them back.
void filter_gl_lookups(bool on);
///@}

} // namespace omrin::test
