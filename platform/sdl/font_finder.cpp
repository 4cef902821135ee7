/*
 * Asks fontconfig for a font file able to show Japanese text and returns its path and face index.
 * FindJapaneseFont loads one configuration, passes it to Match for each name in turn and stops at
 * the first result with a path. Match rejects fonts without Japanese and files that cannot be
 * opened, so an empty path means that no name worked.
 */
#include "platform/sdl/font_finder.h"

#include <fontconfig/fontconfig.h>

#include <cstdio>

namespace qb {

namespace {

bool Readable(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr)
        return false;
    std::fclose(f);
    return true;
}

// The file fontconfig picks for the pattern, when that file has Japanese (its lang set).
FontFile Match(FcConfig* config, const char* name) {
    FontFile found;
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(name));
    if (pattern == nullptr)
        return found;
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(config, pattern, &result);
    if (match != nullptr) {
        FcChar8* file = nullptr;
        FcLangSet* langs = nullptr;
        int index = 0;
        // FcFontMatch returns the nearest font even when the named one is not installed, so the
        // result's own language set is checked for ja.
        const bool japanese =
            FcPatternGetLangSet(match, FC_LANG, 0, &langs) == FcResultMatch &&
            FcLangSetHasLang(langs, reinterpret_cast<const FcChar8*>("ja")) == FcLangEqual;
        if (japanese && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch &&
            file != nullptr) {
            FcPatternGetInteger(match, FC_INDEX, 0, &index);
            // The string belongs to match, so it is copied before FcPatternDestroy frees it.
            found.path = reinterpret_cast<const char*>(file);
            found.index = index;
            if (!Readable(found.path))
                found = FontFile();
        }
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
    return found;
}

}  // namespace

FontFile FindJapaneseFont() {
    FontFile found;
    FcConfig* config = FcInitLoadConfigAndFonts();
    if (config == nullptr)
        return found;
    for (const char* name :
         {"IPAGothic:lang=ja", "Noto Sans CJK JP:lang=ja", "sans-serif:lang=ja"}) {
        found = Match(config, name);
        if (!found.path.empty())
            break;
    }
    FcConfigDestroy(config);
    return found;
}

}  // namespace qb
