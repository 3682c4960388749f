// QuotedPath — a file name as messages show it: in single quotes, with a
// newline, a tab, any other control character, a quote and a backslash
// written as escapes, so that a name with a newline still makes one line
// and shows where it begins and ends.
#pragma once

#include <string>

namespace edexport {

std::string QuotedPath(const std::string& path);

} // namespace edexport
