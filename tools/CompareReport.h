// compare's page for translators (--html): every compared text drawn in the
// measured font, in its box, the part past the box marked, the worst width
// ratio first, with a filter by finding and a search by key. One HTML file
// that needs nothing outside it: the glyphs are inline SVG outlines, each
// defined once.
#pragma once

#include "TextDrawing.h"

#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace ilanguage {

// One key of the base that a translation defines, as compare measured it.
struct ReportEntry {
    std::u16string_view key;
    std::u16string base;  // the labels as a menu draws them
    std::u16string text;
    std::u16string shortcut;  // the translation's shortcut part, drawn after its label
    long baseWidth = 0;       // the measured widths; -1 when not measurable
    long textWidth = 0;
    bool overflow = false;              // compare reports it too wide for its box
    std::vector<std::string> kinds;     // of its findings
    std::vector<std::string> findings;  // "kind: detail", as compare prints them
};

struct ReportFont {
    std::string name;  // as the command line gave it
    int pixels = 0;
    long maxWidth = 0;  // the box of every text when given; else the base text's width
};

class CompareReport {
public:
    CompareReport(TextDrawing& drawing, ReportFont font, std::string baseFile);

    // One translation's section; counts: every finding's kind, those
    // about keys it lacks or adds too. Drawn at once: the entries' texts
    // need not outlive the call.
    void AddSection(const std::string& file, std::vector<ReportEntry> entries,
                    const std::map<std::string, std::size_t>& counts);
    // The whole page.
    std::string Page() const;
    // The page written to a file of that native name, as a copy writes it;
    // false, with the last error saying why, when it could not be.
    bool Write(const std::string& file) const;

private:
    struct Section {
        std::string file;
        std::size_t compared;
        std::map<std::string, std::size_t> counts;
        std::string rows;
    };
    std::string drawnText(const std::u16string& text, const std::u16string& shortcut, long box, bool overflow,
                          long measured);
    std::string row(const ReportEntry& entry);

    TextDrawing& m_drawing;
    ReportFont m_font;
    std::string m_baseFile;
    std::vector<Section> m_sections;
};

}  // namespace ilanguage
