/*
 * Builds the quoted name byte by byte, leaving bytes from 0x80 up as they are, so UTF-8 names stay
 * readable.
 */
#include "QuotedPath.h"

#include <cstdio>

namespace edexport {

std::string QuotedPath(const std::string& path)
{
    std::string quoted = "'";
    for (const char c : path) {
        switch (c) {
        case '\n':
            quoted += "\\n";
            break;
        case '\t':
            quoted += "\\t";
            break;
        case '\r':
            quoted += "\\r";
            break;
        case '\'':
            quoted += "\\'";
            break;
        case '\\':
            quoted += "\\\\";
            break;
        default:
            // Without the cast, a signed char would make UTF-8 bytes negative and so escape them
            // as control characters.
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
                // Room for a backslash, an x, two digits and the ending zero: byte 0x1b becomes
                // \x1b.
                char escape[5];
                std::snprintf(escape, sizeof escape, "\\x%02x", static_cast<unsigned char>(c));
                quoted += escape;
            } else {
                quoted += c;
            }
        }
    }
    return quoted + "'";
}

} // namespace edexport
