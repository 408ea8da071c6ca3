// printf-style formatting of the classic game's short screen texts into a std::string.
#pragma once

#include <cstdio>
#include <string>

namespace vellomar::classic {

// Formats one line or a few lines of copy; texts longer than the buffer are cut, never overrun.
template <class... Args>
std::string format_text(const char* pattern, Args... args) {
    char buf[320];
    std::snprintf(buf, sizeof buf, pattern, args...);
    return buf;
}

}  // namespace vellomar::classic
