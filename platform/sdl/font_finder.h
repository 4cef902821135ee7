// Finds a font file that has Japanese glyphs, through fontconfig: IPAGothic first, then
// Noto Sans CJK JP, then whatever fontconfig offers for Japanese sans-serif text.
#pragma once

#include <string>

namespace qb {

struct FontFile {
    std::string path;  // empty when none was found
    int index = 0;     // face number inside a font collection (.ttc)
};

FontFile FindJapaneseFont();

}  // namespace qb
