// FreeType measurement with a per-font advance cache, and fontconfig look-up
// of font files and of the fonts that have what a font lacks.
#include "FreeTypeFont.h"

#include "FileDescriptor.h"
#include "SaturatedLong.h"
#include "Utf16.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

// Measures UTF-16 text by summing whole-pixel glyph advances. MeasureText turns the text into code
// points and asks advanceOf for each, which answers from its two caches or goes through
// lookUpAdvance to FreeType. Where a fontconfig configuration is set, a missing glyph leads
// through fallbackFor to another Face, opened at the same pixel size and kept for later
// characters. Each Face holds its own FreeType library and font bytes. Fallback faces get no
// configuration, so the search goes one font deep and cannot loop.
struct CFreeTypeFont::Face {
    // FreeType reads the font from these bytes, so they outlive the face.
    std::vector<unsigned char> file;
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    int pixelSize = 0;
    // Line height of this font alone; text measured partly in fallback faces still reports this
    // one.
    LONG height = 0;
    // Whole-pixel advances: the basic plane in a flat table (-1 = not yet
    // looked up), the rest, rarely seen, in a map.
    std::vector<std::int32_t> basicAdvances = std::vector<std::int32_t>(0x10000, -1);
    std::unordered_map<char32_t, std::int32_t> otherAdvances;
    // With fallback: fontconfig, and the faces opened for characters this
    // one lacks, by file.
    FcConfig* config = nullptr;
    // Keyed by file and index. A null entry marks a font that could not be opened, so it is not
    // tried again.
    std::unordered_map<std::string, std::unique_ptr<Face>> fallbacks;

    Face() = default;
    Face(const Face&) = delete;
    Face& operator=(const Face&) = delete;
    // The face goes before its library, because FT_Done_FreeType frees the faces still open and a
    // later FT_Done_Face would use a dead one. The font bytes are a member, so they are freed only
    // after this body has run.
    ~Face() {
        fallbacks.clear();
        if (face != nullptr) FT_Done_Face(face);
        if (library != nullptr) FT_Done_FreeType(library);
        if (config != nullptr) FcConfigDestroy(config);
    }

    static std::unique_ptr<Face> Open(const std::string& fontFile, int pixelSize, int index = 0);

    // The face fontconfig picks for a character this one lacks; null when
    // no font has it.
    Face* fallbackFor(char32_t ch) {
        FcPattern* wanted = FcPatternCreate();
        FcCharSet* set = FcCharSetCreate();
        if (wanted == nullptr || set == nullptr || !FcCharSetAddChar(set, ch) ||
            !FcPatternAddCharSet(wanted, FC_CHARSET, set)) {
            if (set != nullptr) FcCharSetDestroy(set);
            if (wanted != nullptr) FcPatternDestroy(wanted);
            return nullptr;
        }
        FcCharSetDestroy(set);  // the pattern holds its own reference
        // Both substitutions must come before FcFontMatch: they apply the configuration's rules
        // and fill in the properties the pattern leaves out.
        FcConfigSubstitute(config, wanted, FcMatchPattern);
        FcDefaultSubstitute(wanted);
        FcResult result = FcResultNoMatch;
        FcPattern* match = FcFontMatch(config, wanted, &result);
        FcPatternDestroy(wanted);
        if (match == nullptr) return nullptr;
        // The best match need not have the character: then none has.
        FcCharSet* has = nullptr;
        // Points into match, as does has, so both are used up before match is destroyed.
        FcChar8* path = nullptr;
        int index = 0;
        Face* found = nullptr;
        if (FcPatternGetCharSet(match, FC_CHARSET, 0, &has) == FcResultMatch && FcCharSetHasChar(has, ch) &&
            FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch) {
            FcPatternGetInteger(match, FC_INDEX, 0, &index);
            // One collection file can hold several fonts, so the index is part of the key: index 2
            // of /fonts/a.ttc becomes "/fonts/a.ttc#2".
            std::string key = std::string(reinterpret_cast<char*>(path)) + "#" + std::to_string(index);
            auto known = fallbacks.find(key);
            if (known == fallbacks.end()) {
                known = fallbacks.emplace(key, Open(reinterpret_cast<char*>(path), pixelSize, index)).first;
            }
            found = known->second.get();
        }
        FcPatternDestroy(match);
        return found;
    }

    bool lookUpAdvance(char32_t ch, std::int32_t& advance) {
        FT_UInt glyph = FT_Get_Char_Index(face, ch);
        if (glyph == 0 && config != nullptr) {
            // With no fallback face, control falls through and glyph 0, the missing-glyph box of
            // this font, is measured.
            if (Face* other = fallbackFor(ch)) return other->lookUpAdvance(ch, advance);
        }
        FT_Fixed scaled = 0;  // 16.16 pixels
        if (FT_Get_Advance(face, glyph, FT_LOAD_DEFAULT, &scaled) != 0) return false;
        // Adding half a pixel before the shift rounds to the nearest whole pixel: 9.5 is 0x98000,
        // plus 0x8000 is 0xA0000, which gives 10, while 9.25 gives 9.
        advance = static_cast<std::int32_t>((scaled + 0x8000) >> 16);
        return true;
    }

    bool advanceOf(char32_t ch, std::int32_t& advance) {
        if (ch < 0x10000) {
            std::int32_t& cached = basicAdvances[ch];
            // The look-up writes straight into the table slot, and only on success, so after a
            // failure the slot is still -1 and the next call tries again.
            if (cached < 0 && !lookUpAdvance(ch, cached)) return false;
            advance = cached;
            return true;
        }
        auto found = otherAdvances.find(ch);
        if (found != otherAdvances.end()) {
            advance = found->second;
            return true;
        }
        if (!lookUpAdvance(ch, advance)) return false;
        otherAdvances.emplace(ch, advance);
        return true;
    }
};

// Null at the first step that fails; the destructor then releases whatever the earlier steps had
// made. The caller sets config afterwards if it wants fallback.
std::unique_ptr<CFreeTypeFont::Face> CFreeTypeFont::Face::Open(const std::string& fontFile, int pixelSize, int index) {
    if (pixelSize <= 0 || fontFile.empty()) return nullptr;
    auto face = std::make_unique<Face>();
    if (FT_Init_FreeType(&face->library) != 0) return nullptr;
    // Opened by the library's own rule, so a FIFO or a device never blocks.
    if (!qelsys::ReadWholeFile(fontFile, face->file)) return nullptr;
    // FreeType does not copy the bytes, so file must not be resized or reassigned once the face
    // exists.
    if (FT_New_Memory_Face(face->library, face->file.data(), static_cast<FT_Long>(face->file.size()), index,
                           &face->face) != 0)
        return nullptr;
    // FT_Get_Char_Index takes codes of the selected character map, so without the Unicode one the
    // code points passed to it would pick wrong glyphs.
    if (FT_Select_Charmap(face->face, FT_ENCODING_UNICODE) != 0) return nullptr;
    // A width of 0 means the same as the height.
    if (FT_Set_Pixel_Sizes(face->face, 0, static_cast<FT_UInt>(pixelSize)) != 0) return nullptr;
    face->pixelSize = pixelSize;
    // The metric is in 26.6 fixed point, so 32 is half a pixel: 18.5 pixels is 1184, plus 32 is
    // 1216, shifted right by 6 gives 19.
    face->height = static_cast<LONG>((face->face->size->metrics.height + 32) >> 6);
    return face;
}

CFreeTypeFont::CFreeTypeFont(std::unique_ptr<Face> face) : m_pFace(std::move(face)) {}

// Defined here, where Face is complete, because unique_ptr needs the full type to delete it.
CFreeTypeFont::~CFreeTypeFont() = default;

std::unique_ptr<CFreeTypeFont> CFreeTypeFont::Open(const std::string& fontFile, int pixelSize) {
    std::unique_ptr<Face> face = Face::Open(fontFile, pixelSize);
    if (!face) return nullptr;
    return std::unique_ptr<CFreeTypeFont>(new CFreeTypeFont(std::move(face)));
}

std::unique_ptr<CFreeTypeFont> CFreeTypeFont::OpenWithFallback(const std::string& fontFile, int pixelSize) {
    std::unique_ptr<Face> face = Face::Open(fontFile, pixelSize);
    if (!face) return nullptr;
    // Null when fontconfig cannot load; the font then works as one from Open, without fallback.
    face->config = FcInitLoadConfigAndFonts();
    return std::unique_ptr<CFreeTypeFont>(new CFreeTypeFont(std::move(face)));
}

std::unique_ptr<CFreeTypeFont> CFreeTypeFont::OpenDefault(int pixelSize) {
    // When no file is found the name is empty, which Face::Open refuses, so the result is null.
    return Open(FindFontFile("DejaVu Sans"), pixelSize);
}

std::string CFreeTypeFont::FindFontFile(const std::string& pattern) {
    std::string file;
    FcConfig* config = FcInitLoadConfigAndFonts();
    if (config == nullptr) return file;
    if (FcPattern* wanted = FcNameParse(reinterpret_cast<const FcChar8*>(pattern.c_str()))) {
        FcConfigSubstitute(config, wanted, FcMatchPattern);
        FcDefaultSubstitute(wanted);
        FcResult result = FcResultNoMatch;
        if (FcPattern* match = FcFontMatch(config, wanted, &result)) {
            FcChar8* path = nullptr;
            // The path belongs to match, so it is copied into file before match is destroyed.
            if (FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch) file = reinterpret_cast<char*>(path);
            FcPatternDestroy(match);
        }
        FcPatternDestroy(wanted);
    }
    FcConfigDestroy(config);
    return file;
}

bool CFreeTypeFont::MeasureText(const WCHAR* text, int count, SIZE& size) {
    std::int64_t width = 0;
    // A negative count is taken as 0, which gives width 0 and the normal line height.
    std::u16string_view units(text, static_cast<std::size_t>(count < 0 ? 0 : count));
    for (std::size_t i = 0; i < units.size(); ++i) {
        // An unpaired surrogate is looked up as itself and gets the missing-glyph box.
        char32_t ch = units[i];
        if (qelsys::IsPairAt(units, i)) {
            ch = qelsys::CodePointOfPair(units[i], units[i + 1]);
            // Skips the low surrogate, so the pair adds one advance and not two.
            ++i;
        }
        std::int32_t advance = 0;
        // size is set only after the loop, so a failure leaves the caller's value as it was.
        if (!m_pFace->advanceOf(ch, advance)) return false;
        width += advance;
    }
    size.cx = qelsys::SaturatedLong(width);
    size.cy = m_pFace->height;
    return true;
}
