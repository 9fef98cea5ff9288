// Drawing on Linux: FriBidi orders a line's runs, HarfBuzz shapes each run
// in its face, FreeType gives the outlines. A character the font lacks is
// drawn in the font fontconfig picks for it, as it is measured.
#include "TextDrawing.h"

#include "FreeTypeFont.h"
#include "Utf16.h"

#include <fontconfig/fontconfig.h>
#include <fribidi.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include <hb-ft.h>
#include <hb.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <unordered_map>
#include <utility>

namespace ilanguage {

namespace {

// One face at the drawing's size, with HarfBuzz's view of it.
struct DrawingFace {
    FT_Face face = nullptr;
    hb_font_t* font = nullptr;
    ~DrawingFace() {
        if (font != nullptr) hb_font_destroy(font);
        if (face != nullptr) FT_Done_Face(face);
    }
};

// A point of 26.6 pixels; SVG's y runs down.
void appendPoint(std::string& out, const FT_Vector* point) {
    out += SvgNumber(static_cast<double>(point->x) / 64.0);
    out += ' ';
    out += SvgNumber(static_cast<double>(-point->y) / 64.0);
}

int moveTo(const FT_Vector* to, void* user) {
    auto& path = *static_cast<std::string*>(user);
    if (!path.empty()) path += 'Z';
    path += 'M';
    appendPoint(path, to);
    return 0;
}

int lineTo(const FT_Vector* to, void* user) {
    auto& path = *static_cast<std::string*>(user);
    path += 'L';
    appendPoint(path, to);
    return 0;
}

int conicTo(const FT_Vector* control, const FT_Vector* to, void* user) {
    auto& path = *static_cast<std::string*>(user);
    path += 'Q';
    appendPoint(path, control);
    path += ' ';
    appendPoint(path, to);
    return 0;
}

int cubicTo(const FT_Vector* control1, const FT_Vector* control2, const FT_Vector* to, void* user) {
    auto& path = *static_cast<std::string*>(user);
    path += 'C';
    appendPoint(path, control1);
    path += ' ';
    appendPoint(path, control2);
    path += ' ';
    appendPoint(path, to);
    return 0;
}

// A line's characters that share a face and a bidi level.
struct Run {
    std::size_t start;
    std::size_t length;
    std::size_t face;
    FriBidiLevel level;
};

// The runs in the order they are drawn, left to right (rule L2 of the
// bidi algorithm: from the highest level down to the lowest odd one, each
// stretch at that level or above is reversed).
void orderVisually(std::vector<Run>& runs) {
    if (runs.empty()) return;
    auto [lowest, highest] =
        std::minmax_element(runs.begin(), runs.end(), [](const Run& a, const Run& b) { return a.level < b.level; });
    FriBidiLevel lowestOdd = static_cast<FriBidiLevel>(lowest->level | 1);
    for (FriBidiLevel level = highest->level; level >= lowestOdd && level > 0; --level) {
        for (auto at = runs.begin(); at != runs.end();) {
            if (at->level < level) {
                ++at;
                continue;
            }
            auto end = std::find_if(at, runs.end(), [level](const Run& r) { return r.level < level; });
            std::reverse(at, end);
            at = end;
        }
    }
}

}  // namespace

std::string SvgNumber(double pixels) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", std::round(pixels * 100.0) / 100.0);
    std::string number = text;
    number.erase(number.find_last_not_of('0') + 1);
    if (number.back() == '.') number.pop_back();
    return number == "-0" ? "0" : number;
}

struct TextDrawing::Parts {
    FT_Library library = nullptr;
    FcConfig* config = nullptr;  // made at the first character the font lacks
    int pixels = 0;
    // The named font first, then those opened for characters it lacks.
    std::vector<std::unique_ptr<DrawingFace>> faces;
    std::map<std::string, std::size_t> faceByFile;                      // "file#index"
    std::unordered_map<char32_t, std::size_t> fallback;                 // a character the first face lacks: its face
    std::map<std::pair<std::size_t, unsigned>, std::size_t> outlineOf;  // (face, glyph)
    std::vector<std::string> outlines;

    Parts() = default;
    Parts(const Parts&) = delete;
    Parts& operator=(const Parts&) = delete;
    ~Parts() {
        faces.clear();
        if (library != nullptr) FT_Done_FreeType(library);
        if (config != nullptr) FcConfigDestroy(config);
    }

    // The face at the drawing's size; SIZE_MAX when FreeType cannot read it.
    std::size_t openFace(const std::string& file, int index) {
        std::string name = file + "#" + std::to_string(index);
        if (auto known = faceByFile.find(name); known != faceByFile.end()) return known->second;
        auto face = std::make_unique<DrawingFace>();
        std::size_t opened = SIZE_MAX;
        if (FT_New_Face(library, file.c_str(), index, &face->face) == 0 &&
            FT_Select_Charmap(face->face, FT_ENCODING_UNICODE) == 0 &&
            FT_Set_Pixel_Sizes(face->face, 0, static_cast<FT_UInt>(pixels)) == 0) {
            face->font = hb_ft_font_create_referenced(face->face);
            // Hinted advances, as the measurement takes them.
            hb_ft_font_set_load_flags(face->font, FT_LOAD_DEFAULT);
            opened = faces.size();
            faces.push_back(std::move(face));
        }
        faceByFile.emplace(name, opened);
        return opened;
    }

    // The face fontconfig picks for a character; the first face when none has it.
    std::size_t fallbackFor(char32_t ch) {
        if (auto known = fallback.find(ch); known != fallback.end()) return known->second;
        std::size_t found = 0;
        if (config == nullptr) config = FcInitLoadConfigAndFonts();
        FcPattern* wanted = config != nullptr ? FcPatternCreate() : nullptr;
        FcCharSet* set = FcCharSetCreate();
        if (wanted != nullptr && set != nullptr && FcCharSetAddChar(set, ch) &&
            FcPatternAddCharSet(wanted, FC_CHARSET, set)) {
            FcConfigSubstitute(config, wanted, FcMatchPattern);
            FcDefaultSubstitute(wanted);
            FcResult result = FcResultNoMatch;
            if (FcPattern* match = FcFontMatch(config, wanted, &result)) {
                FcCharSet* has = nullptr;
                FcChar8* path = nullptr;
                int index = 0;
                if (FcPatternGetCharSet(match, FC_CHARSET, 0, &has) == FcResultMatch && FcCharSetHasChar(has, ch) &&
                    FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch) {
                    FcPatternGetInteger(match, FC_INDEX, 0, &index);
                    std::size_t face = openFace(reinterpret_cast<const char*>(path), index);
                    if (face != SIZE_MAX) found = face;
                }
                FcPatternDestroy(match);
            }
        }
        if (set != nullptr) FcCharSetDestroy(set);
        if (wanted != nullptr) FcPatternDestroy(wanted);
        fallback.emplace(ch, found);
        return found;
    }

    bool has(std::size_t face, char32_t ch) const { return FT_Get_Char_Index(faces[face]->face, ch) != 0; }

    // A mark stays in its base character's face when that face has it, so
    // that HarfBuzz places it on the base.
    std::size_t faceFor(char32_t ch, std::size_t previous) {
        bool mark = hb_unicode_general_category(hb_unicode_funcs_get_default(), ch) ==
                    HB_UNICODE_GENERAL_CATEGORY_NON_SPACING_MARK;
        if (mark && previous != SIZE_MAX && has(previous, ch)) return previous;
        return has(0, ch) ? 0 : fallbackFor(ch);
    }

    std::size_t outline(std::size_t face, unsigned glyph) {
        auto [at, added] = outlineOf.try_emplace({face, glyph}, outlines.size());
        if (!added) return at->second;
        std::string path;
        FT_Face ft = faces[face]->face;
        if (FT_Load_Glyph(ft, glyph, FT_LOAD_NO_BITMAP) == 0 && ft->glyph->format == FT_GLYPH_FORMAT_OUTLINE) {
            FT_Outline_Funcs walk{moveTo, lineTo, conicTo, cubicTo, 0, 0};
            if (FT_Outline_Decompose(&ft->glyph->outline, &walk, &path) != 0) path.clear();
            if (!path.empty()) path += 'Z';
        }
        outlines.push_back(std::move(path));
        return at->second;
    }

    // The run's glyphs placed from pen on, whole-pixel advances as measured.
    void shape(const std::vector<char32_t>& line, const Run& run, double& pen, DrawnLine& drawn) {
        hb_buffer_t* buffer = hb_buffer_create();
        hb_buffer_add_utf32(buffer, reinterpret_cast<const std::uint32_t*>(line.data()), static_cast<int>(line.size()),
                            static_cast<unsigned>(run.start), static_cast<int>(run.length));
        hb_buffer_set_direction(buffer, (run.level & 1) != 0 ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
        hb_buffer_guess_segment_properties(buffer);
        // The measurement adds nominal advances: no kerning, no optional ligatures.
        hb_feature_t features[2];
        hb_feature_from_string("-kern", -1, &features[0]);
        hb_feature_from_string("-liga", -1, &features[1]);
        hb_shape(faces[run.face]->font, buffer, features, 2);
        unsigned count = 0;
        hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer, &count);
        hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer, &count);
        for (unsigned i = 0; i < count; ++i) {
            drawn.glyphs.push_back({outline(run.face, infos[i].codepoint), pen + positions[i].x_offset / 64.0,
                                    -positions[i].y_offset / 64.0});
            pen += std::round(positions[i].x_advance / 64.0);
        }
        hb_buffer_destroy(buffer);
    }
};

std::unique_ptr<TextDrawing> TextDrawing::Open(const std::string& fontFile, int pixels) {
    std::string file = fontFile.empty() ? CFreeTypeFont::FindFontFile("DejaVu Sans") : fontFile;
    if (pixels <= 0 || file.empty()) return nullptr;
    auto parts = std::make_unique<Parts>();
    parts->pixels = pixels;
    if (FT_Init_FreeType(&parts->library) != 0 || parts->openFace(file, 0) != 0) return nullptr;
    return std::unique_ptr<TextDrawing>(new TextDrawing(std::move(parts)));
}

TextDrawing::TextDrawing(std::unique_ptr<Parts> parts) : m_parts(std::move(parts)) {}

TextDrawing::~TextDrawing() = default;

DrawnLine TextDrawing::Draw(std::u16string_view units) {
    std::vector<char32_t> line;
    for (std::size_t i = 0; i < units.size(); ++i) {
        // An unpaired surrogate is drawn as itself: the missing-glyph box.
        if (qelsys::IsPairAt(units, i)) {
            line.push_back(qelsys::CodePointOfPair(units[i], units[i + 1]));
            ++i;
        } else {
            line.push_back(units[i]);
        }
    }
    DrawnLine drawn;
    if (line.empty()) return drawn;
    const auto* characters = reinterpret_cast<const FriBidiChar*>(line.data());
    auto length = static_cast<FriBidiStrIndex>(line.size());
    std::vector<FriBidiCharType> types(line.size());
    std::vector<FriBidiBracketType> brackets(line.size());
    std::vector<FriBidiLevel> levels(line.size(), 0);
    fribidi_get_bidi_types(characters, length, types.data());
    fribidi_get_bracket_types(characters, length, types.data(), brackets.data());
    FriBidiParType direction = FRIBIDI_PAR_ON;
    if (fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), length, &direction, levels.data()) == 0) {
        std::fill(levels.begin(), levels.end(), 0);
        direction = FRIBIDI_PAR_LTR;
    }
    drawn.rightToLeft = FRIBIDI_IS_RTL(direction);

    std::vector<Run> runs;
    std::size_t previous = SIZE_MAX;
    for (std::size_t i = 0; i < line.size(); ++i) {
        std::size_t face = m_parts->faceFor(line[i], previous);
        if (runs.empty() || runs.back().face != face || runs.back().level != levels[i]) {
            runs.push_back({i, 0, face, levels[i]});
        }
        ++runs.back().length;
        previous = face;
    }
    orderVisually(runs);
    double pen = 0;
    for (const Run& run : runs) m_parts->shape(line, run, pen, drawn);
    drawn.width = std::lround(pen);
    return drawn;
}

const std::vector<std::string>& TextDrawing::Outlines() const { return m_parts->outlines; }

long TextDrawing::Ascent() const {
    return std::lround(static_cast<double>(m_parts->faces[0]->face->size->metrics.ascender) / 64.0);
}

long TextDrawing::LineHeight() const {
    return std::lround(static_cast<double>(m_parts->faces[0]->face->size->metrics.height) / 64.0);
}

}  // namespace ilanguage
