// The width report's page: summary, filter, one table a translation, the
// glyph outlines once at the end.
#include "CompareReport.h"

#include "CQelMSGFileCtrl.h"
#include "CString.h"
#include "Output.h"
#include "SystemFiles.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <set>

namespace ilanguage {

namespace {

constexpr long kPadding = 2;  // around each drawing, in pixels
// What a page draws of one text: far past any box, and a page of a hostile
// file's text of a billion units stays a page (its width is still the
// whole text's, as compare measured it).
constexpr std::size_t kMostDrawnUnits = 2000;
constexpr std::size_t kMostDrawnLines = 60;

std::string escaped(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (char c : utf8) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\'': out += "&#39;"; break;
            default: out += c;
        }
    }
    return out;
}

std::string escapedText(std::u16string_view text) { return escaped(WithoutControls(CString(text).ToUtf8())); }

// A text's lines, at most `most` of them.
std::vector<std::u16string_view> linesOf(std::u16string_view text, std::size_t most) {
    std::vector<std::u16string_view> lines;
    for (std::size_t start = 0; lines.size() < most;) {
        std::size_t end = text.find(u'\n', start);
        lines.push_back(text.substr(start, end == std::u16string_view::npos ? std::u16string_view::npos : end - start));
        if (end == std::u16string_view::npos) return lines;
        start = end + 1;
    }
    return lines;
}

double ratioOf(const ReportEntry& entry) {
    return entry.baseWidth > 0 && entry.textWidth >= 0
               ? static_cast<double>(entry.textWidth) / static_cast<double>(entry.baseWidth)
               : 0;
}

// A line's glyphs as the page's script draws them: "outline,x,y", a
// space between. A browser makes a <use> slowly, so they are made only for
// the entries in view, not for all of a large page as it loads.
void appendGlyphs(std::string& out, const DrawnLine& line, double left, double baseline) {
    for (const PlacedGlyph& glyph : line.glyphs) {
        if (out.back() != '"') out += ' ';
        out += std::to_string(glyph.outline) + "," + SvgNumber(left + glyph.x) + "," + SvgNumber(baseline + glyph.y);
    }
}

constexpr const char* kStyle = R"(body{font:14px sans-serif;margin:1em;color:#222}
table{border-collapse:collapse}
th,td{border-bottom:1px solid #ddd;padding:4px 8px;text-align:left;vertical-align:top}
tr.entry{content-visibility:auto;contain-intrinsic-size:auto 36px}
td.key{min-width:16em;max-width:28em;overflow-wrap:anywhere}
tr.overflow td.key{color:#b00;font-weight:bold}
td.ratio{text-align:right;font-variant-numeric:tabular-nums}
svg.drawn{display:block;overflow:visible;zoom:var(--zoom,1)}
div.base .ink{fill:#555}
.ink{fill:#111}
.shortcut{fill:#777}
.box{fill:#eef5fc;stroke:#4a86c5;stroke-width:1}
.past{fill:rgba(214,0,0,.22);stroke:#c00;stroke-width:1;stroke-dasharray:3 2}
ul.findings{margin:.2em 0 0;padding-left:1.2em;font-size:12px;font-weight:normal;color:#444}
#controls{margin:1em 0;display:flex;flex-wrap:wrap;gap:.4em 1.2em;align-items:center}
)";

// Draws the glyphs of the entries in view (the first screen at once, the
// rest as they come into view); shows the rows whose findings are of a kind
// ticked and whose key holds what is searched for.
constexpr const char* kScript = R"((function () {
  function draw(row) {
    row.querySelectorAll('g[data-glyphs]').forEach(function (group) {
      group.innerHTML = group.getAttribute('data-glyphs').split(' ').filter(Boolean).map(function (glyph) {
        var at = glyph.split(',');
        return '<use href="#g' + at[0] + '" x="' + at[1] + '" y="' + at[2] + '"/>';
      }).join('');
      group.removeAttribute('data-glyphs');
    });
  }
  var rows = Array.prototype.slice.call(document.querySelectorAll('tr.entry'));
  rows.slice(0, 60).forEach(draw);
  var coming = new IntersectionObserver(function (seen) {
    seen.forEach(function (entry) {
      if (!entry.isIntersecting) return;
      draw(entry.target);
      coming.unobserve(entry.target);
    });
  }, {rootMargin: '600px'});
  rows.slice(60).forEach(function (row) { coming.observe(row); });
  var kinds = Array.prototype.slice.call(document.querySelectorAll('#controls input[data-kind]'));
  var search = document.getElementById('search');
  function apply() {
    var on = {};
    kinds.forEach(function (box) { on[box.dataset.kind] = box.checked; });
    var wanted = search.value.trim().toLowerCase();
    rows.forEach(function (row) {
      var own = row.dataset.kinds ? row.dataset.kinds.split(' ') : ['none'];
      var shown = own.some(function (kind) { return on[kind]; });
      row.hidden = !shown || (wanted !== '' && row.dataset.key.toLowerCase().indexOf(wanted) < 0);
    });
  }
  kinds.forEach(function (box) { box.addEventListener('change', apply); });
  search.addEventListener('input', apply);
  // A link may name the key searched for: report.html#key=MENU_FILE
  var named = /^#key=(.*)$/.exec(location.hash);
  if (named) {
    try { search.value = decodeURIComponent(named[1]); } catch (e) { search.value = named[1]; }
  }
  apply();
  var zoom = document.getElementById('zoom');
  function scale() { document.body.style.setProperty('--zoom', zoom.value); }
  zoom.addEventListener('change', scale);
  scale();
})();
)";

}  // namespace

CompareReport::CompareReport(TextDrawing& drawing, ReportFont font, std::string baseFile)
    : m_drawing(drawing), m_font(std::move(font)), m_baseFile(std::move(baseFile)) {}

// A text's lines drawn one under the other, each in its own direction,
// over its box (box > 0) from the side the text starts on; with overflow,
// the part past the box is marked.
std::string CompareReport::drawnText(const std::u16string& text, const std::u16string& shortcut, long box,
                                     bool overflow, long measured) {
    std::vector<DrawnLine> lines;
    long widest = 0;
    std::vector<std::u16string_view> all = linesOf(text, kMostDrawnLines);
    bool cut = std::count(text.begin(), text.end(), u'\n') + 1 > static_cast<std::ptrdiff_t>(all.size());
    for (std::u16string_view line : all) {
        // Cut between the units of a pair at most once: the high one alone is a box.
        cut |= line.size() > kMostDrawnUnits;
        line = line.substr(0, kMostDrawnUnits);
        lines.push_back(m_drawing.Draw(line));
        widest = std::max(widest, lines.back().width);
    }
    DrawnLine shortcutLine = shortcut.empty() ? DrawnLine() : m_drawing.Draw(shortcut);
    bool rightToLeft = lines.front().rightToLeft;
    // A text cut for the page is marked as far as it is drawn.
    long inked = (cut ? widest : std::max(widest, measured)) + shortcutLine.width;
    long right = std::max(inked, box);
    long height = static_cast<long>(lines.size()) * m_drawing.LineHeight();
    double left = kPadding;
    std::string out = "<svg class=\"drawn\" width=\"" + std::to_string(right + 2 * kPadding) + "\" height=\"" +
                      std::to_string(height + 2 * kPadding) + "\" role=\"img\" aria-label=\"" +
                      escaped(ShownText(text, kMostDrawnUnits)) + "\">";
    if (box > 0) {
        long boxLeft = rightToLeft ? right - box : 0;
        out += "<rect class=\"box\" x=\"" + SvgNumber(left + static_cast<double>(boxLeft)) + "\" y=\"" +
               std::to_string(kPadding) + "\" width=\"" + std::to_string(box) + "\" height=\"" +
               std::to_string(height) + "\"/>";
    }
    out += "<g class=\"ink\" data-glyphs=\"";
    double baseline = static_cast<double>(kPadding + m_drawing.Ascent());
    for (const DrawnLine& line : lines) {
        double at = line.rightToLeft ? left + static_cast<double>(right - line.width) : left;
        appendGlyphs(out, line, at, baseline);
        baseline += static_cast<double>(m_drawing.LineHeight());
    }
    out += "\"></g>";
    if (!shortcutLine.glyphs.empty()) {
        // The shortcut's column follows the label, on its first line.
        double at = rightToLeft ? left + static_cast<double>(right - inked) : left + static_cast<double>(widest);
        out += "<g class=\"shortcut\" data-glyphs=\"";
        appendGlyphs(out, shortcutLine, at, static_cast<double>(kPadding + m_drawing.Ascent()));
        out += "\"></g>";
    }
    if (overflow && inked > box) {
        long pastLeft = rightToLeft ? right - inked : box;
        out += "<rect class=\"past\" x=\"" + SvgNumber(left + static_cast<double>(pastLeft)) + "\" y=\"" +
               std::to_string(kPadding) + "\" width=\"" + std::to_string(inked - box) + "\" height=\"" +
               std::to_string(height) + "\"/>";
    }
    out += "</svg>";
    return out;
}

std::string CompareReport::row(const ReportEntry& entry) {
    std::string kinds;
    for (const std::string& kind : std::set<std::string>(entry.kinds.begin(), entry.kinds.end())) {
        if (!kinds.empty()) kinds += ' ';
        kinds += kind;
    }
    std::string out = std::string("<tr class=\"entry") + (entry.overflow ? " overflow" : "") + "\" data-key=\"" +
                      escapedText(entry.key) + "\" data-kinds=\"" + kinds + "\" data-ratio=\"" +
                      SvgNumber(ratioOf(entry)) + "\">";
    // The key with its findings first, the drawings last: a long text
    // pushes nothing out of view.
    out += "<td class=\"key\">" + escapedText(entry.key) + "<ul class=\"findings\">";
    for (const std::string& finding : entry.findings) out += "<li>" + escaped(WithoutControls(finding)) + "</li>";
    out += "</ul></td>";
    out += "<td class=\"ratio\">" + (entry.baseWidth > 0 ? SvgNumber(ratioOf(entry)) : std::string("-")) + "</td>";
    long box = m_font.maxWidth > 0 ? m_font.maxWidth : entry.baseWidth;
    // The translation under its base, so that the two widths line up.
    out += "<td class=\"texts\"><div class=\"base\">" + drawnText(entry.base, {}, 0, false, entry.baseWidth) +
           "</div><div class=\"translation\">" +
           drawnText(entry.text, entry.shortcut, box, entry.overflow, entry.textWidth) + "</div></td></tr>\n";
    return out;
}

void CompareReport::AddSection(const std::string& file, std::vector<ReportEntry> entries,
                               const std::map<std::string, std::size_t>& counts) {
    // The worst ratio first; equal ones in the base's order.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const ReportEntry& a, const ReportEntry& b) { return ratioOf(a) > ratioOf(b); });
    Section section{file, entries.size(), counts, {}};
    for (const ReportEntry& entry : entries) section.rows += row(entry);
    m_sections.push_back(std::move(section));
}

std::string CompareReport::Page() const {
    std::set<std::string> kinds;
    for (const Section& section : m_sections) {
        for (const auto& [kind, count] : section.counts) kinds.insert(kind);
    }
    std::string out =
        "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\"><title>Width report: " + escaped(m_baseFile) +
        "</title>\n<style>" + kStyle + "</style></head><body>\n";
    out += "<h1>Width report</h1>\n<p>Translations of <b>" + escaped(m_baseFile) + "</b>, measured in <b>" +
           escaped(m_font.name) + "</b> at <b>" + std::to_string(m_font.pixels) +
           " px</b>; each translation in a box " +
           (m_font.maxWidth > 0 ? std::to_string(m_font.maxWidth) + " px wide" : std::string("as wide as its base")) +
           ", the part past it marked.</p>\n";
    out += "<table class=\"summary\"><thead><tr><th>translation</th><th>entries compared</th>";
    for (const std::string& kind : kinds) out += "<th>" + escaped(kind) + "</th>";
    out += "</tr></thead><tbody>\n";
    for (const Section& section : m_sections) {
        out += "<tr><td>" + escaped(section.file) + "</td><td class=\"count\" data-kind=\"compared\">" +
               std::to_string(section.compared) + "</td>";
        for (const std::string& kind : kinds) {
            auto found = section.counts.find(kind);
            out += "<td class=\"count\" data-kind=\"" + escaped(kind) + "\">" +
                   std::to_string(found == section.counts.end() ? 0 : found->second) + "</td>";
        }
        out += "</tr>\n";
    }
    out += "</tbody></table>\n<div id=\"controls\">";
    for (const std::string& kind : kinds) {
        out += "<label><input type=\"checkbox\" data-kind=\"" + escaped(kind) + "\" checked> " + escaped(kind) +
               "</label>";
    }
    out +=
        "<label><input type=\"checkbox\" data-kind=\"none\" checked> no finding</label>"
        "<label>key <input type=\"search\" id=\"search\"></label>"
        "<label>shown <select id=\"zoom\"><option value=\"1\">as drawn</option>"
        "<option value=\"2\" selected>twice as large</option><option value=\"3\">three times</option>"
        "</select></label></div>\n";
    for (const Section& section : m_sections) {
        out += "<section class=\"translation\" data-file=\"" + escaped(section.file) + "\"><h2>" +
               escaped(section.file) +
               "</h2>\n<table><thead><tr><th>key, findings</th><th>ratio</th>"
               "<th>base, and the translation in its box</th></tr></thead><tbody>\n" +
               section.rows + "</tbody></table></section>\n";
    }
    out += "<svg width=\"0\" height=\"0\" style=\"position:absolute\" aria-hidden=\"true\"><defs>\n";
    const std::vector<std::string>& outlines = m_drawing.Outlines();
    for (std::size_t i = 0; i < outlines.size(); ++i) {
        out += "<path id=\"g" + std::to_string(i) + "\" d=\"" + outlines[i] + "\"/>\n";
    }
    out += "</defs></svg>\n<script>\n" + std::string(kScript) + "</script>\n</body></html>\n";
    return out;
}

bool CompareReport::Write(const std::string& file) const {
    // Made whole in a file of the command's own, then put in place by the
    // library's copy, as `ilanguage copy` does: the report is replaced only
    // once complete, and a FIFO is written only while something reads it.
    NamedScratchFile scratch;
    if (scratch.Name().empty()) return false;
    {
        std::ofstream out(scratch.Name(), std::ios::binary | std::ios::trunc);
        std::string page = Page();
        out.write(page.data(), static_cast<std::streamsize>(page.size()));
        out.close();
        if (out.fail()) return false;
    }
    return CQelMSGFileCtrl::CopyFileW(Argument(scratch.Name()), Argument(file));
}

}  // namespace ilanguage
