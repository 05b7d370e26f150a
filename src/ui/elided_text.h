// Text shortened in the middle to fit a width, keeping its start and its end (a file's own name).
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace tessarin {

// The mark put where text was taken out.
inline constexpr const char* kElisionMark = "…";

// The text as it may be shown on one line: line breaks, tabs and other control characters become
// spaces, so that a label never grows a second line.
std::string one_line(std::string_view text);

// The longest form of text, valid UTF-8, that is at most width_limit wide as measured by width:
// the text itself when it fits, else its first and last characters around kElisionMark, never
// parting a character from its accents or the parts of an emoji. The end gets at least half of
// what is kept, and more where that keeps the last part of a path (after its last "/" or "\")
// whole, so that a file's own name stays readable. Only kElisionMark when not even one
// character fits around it.
std::string elide_middle(const std::string& text, int width_limit,
                         const std::function<int(const std::string&)>& width);

}  // namespace tessarin
