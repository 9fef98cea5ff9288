// Widths measured straight with FreeType, apart from the library's font code,
// to check what the library's device context reports.
#pragma once

#include "RunProgram.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <string>
#include <string_view>

namespace testsupport {

// The file fontconfig matches best for pattern, as its own fc-match tells
// it; empty when none.
inline std::string FontFileFor(const char* pattern) {
    ProgramRun run = RunProgram({"fc-match", "--format=%{file}", pattern});
    return run.status == 0 ? run.out : std::string();
}

// One face at one pixel size; Width sums each character's rounded advance.
class ReferenceFace {
public:
    ReferenceFace(const std::string& file, int pixelSize) {
        m_ok = FT_Init_FreeType(&m_library) == 0 && FT_New_Face(m_library, file.c_str(), 0, &m_face) == 0 &&
               FT_Set_Pixel_Sizes(m_face, 0, static_cast<FT_UInt>(pixelSize)) == 0;
    }
    ReferenceFace(const ReferenceFace&) = delete;
    ReferenceFace& operator=(const ReferenceFace&) = delete;
    ~ReferenceFace() {
        if (m_face != nullptr) FT_Done_Face(m_face);
        if (m_library != nullptr) FT_Done_FreeType(m_library);
    }

    bool Ok() const { return m_ok; }
    bool HasGlyph(char32_t ch) const { return FT_Get_Char_Index(m_face, ch) != 0; }

    long Width(std::u32string_view text) const {
        long width = 0;
        for (char32_t ch : text) {
            if (FT_Load_Char(m_face, ch, FT_LOAD_DEFAULT) != 0) return -1;
            width += (m_face->glyph->advance.x + 32) >> 6;
        }
        return width;
    }
    // UTF-16 decoded first; every text used with it is well formed.
    long Width(std::u16string_view text) const {
        std::u32string decoded;
        for (std::size_t i = 0; i < text.size(); ++i) {
            char32_t ch = text[i];
            if (ch >= 0xD800 && ch <= 0xDBFF && i + 1 < text.size()) {
                ch = 0x10000 + ((ch - 0xD800) << 10) + (text[++i] - 0xDC00);
            }
            decoded.push_back(ch);
        }
        return Width(decoded);
    }

private:
    FT_Library m_library = nullptr;
    FT_Face m_face = nullptr;
    bool m_ok = false;
};

}  // namespace testsupport
