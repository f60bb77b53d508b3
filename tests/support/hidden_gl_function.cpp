#include "support/hidden_gl_function.h"

#include <algorithm>
#include <vector>

namespace omrin::test {
namespace {

std::vector<std::string>& hidden() {
    static std::vector<std::string> names;
    return names;
}

} // namespace

HiddenGlFunction::HiddenGlFunction(const char* name) : name_(name) {
    if (hidden().empty()) filter_gl_lookups(true);
    hidden().push_back(name_);
}

HiddenGlFunction::~HiddenGlFunction() {
    std::vector<std::string>& names = hidden();
    names.erase(std::find(names.begin(), names.end(), name_));
    if (names.empty()) filter_gl_lookups(false);
}

bool gl_function_is_hidden(const char* name) {
    const std::vector<std::string>& names = hidden();
    return name && std::find(names.begin(), names.end(), name) != names.end();
}

} // namespace omrin::test
