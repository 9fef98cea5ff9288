// ilanguage pseudo: a pseudo-translation of a base message file, to test a
// user interface before translators start: every Latin letter an accented
// look-alike, each text a third longer and bracketed, so that a text the
// program does not take from the file, or cuts short, shows at a glance.
#include "Command.h"
#include "MessageFile.h"
#include "MessageText.h"
#include "Output.h"

#include <string>

namespace ilanguage {

namespace {

// a to z, then A to Z: letters with a mark that keep their shape readable.
constexpr std::u16string_view kLookAlikes =
    u"áƀçďéƒĝĥíĵķĺɱñóþǫŕšţúṽŵẋýž"
    u"ÁƁÇĎÉƑĜĤÍĴĶĹṀÑÓƤǪŔŠŢÚṼŴẊÝŽ";

char16_t lookAlike(char16_t c) {
    if (c >= u'a' && c <= u'z') return kLookAlikes[c - u'a'];
    if (c >= u'A' && c <= u'Z') return kLookAlikes[26 + (c - u'A')];
    return c;
}

// The letters of text made look-alikes, except in placeholders and in the
// letter an & makes the accelerator, which the program reads as they are.
std::u16string accented(std::u16string_view text) {
    std::u16string out(text);
    std::vector<Span> kept = PlaceholderSpans(text);
    std::size_t next = 0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        if (next < kept.size() && i == kept[next].start) {
            i += kept[next++].length - 1;
            continue;
        }
        // The accelerator's letter, or the second & of &&; a placeholder
        // after an & is kept whole above.
        bool placeholderNext = next < kept.size() && kept[next].start == i + 1;
        if (out[i] == u'&' && i + 1 < out.size() && !placeholderNext) {
            ++i;
            continue;
        }
        out[i] = lookAlike(out[i]);
    }
    return out;
}

// The pseudo-translation of one text: the part before a shortcut (tab)
// accented, lengthened by a third with dots and bracketed; the line feeds
// and carriage returns it starts and ends with stay outside the brackets,
// where the host lays them out, and the shortcut as it is.
std::u16string pseudoText(std::u16string_view text) {
    std::size_t tab = ShortcutTab(text);
    std::u16string_view body = text.substr(0, tab);
    auto isLineEnd = [](char16_t c) { return c == u'\n' || c == u'\r'; };
    std::size_t first = 0;
    while (first < body.size() && isLineEnd(body[first])) ++first;
    std::size_t last = body.size();
    while (last > first && isLineEnd(body[last - 1])) --last;
    std::u16string_view inner = body.substr(first, last - first);
    // A lone & at the end marks nothing; before the padding it would mark a dot.
    std::size_t ampersands = 0;
    while (ampersands < inner.size() && inner[inner.size() - 1 - ampersands] == u'&') ++ampersands;
    std::u16string_view lone = ampersands % 2 == 1 ? inner.substr(inner.size() - 1) : std::u16string_view();
    inner.remove_suffix(lone.size());
    std::u16string out(body.substr(0, first));
    out += u'[';
    out += accented(inner);
    out.append((inner.size() + 2) / 3, u'\u00B7');
    out += u']';
    out.append(lone);
    out.append(body.substr(last));
    if (tab != std::u16string_view::npos) out.append(text.substr(tab));
    return out;
}

int runPseudo(const Invocation& invocation) {
    const std::string& file = invocation.operands[0];
    MessageFile base(file);
    if (std::string unread = base.UnreadMessage(file); !unread.empty()) return Fail(invocation, unread);
    if (base.Count() == 0) return Fail(invocation, "no entries in " + file);
    // In the base's order, so that the two files read side by side.
    PrintUtf16(u"\uFEFF");
    for (std::size_t i = 0; i < base.Count(); ++i) {
        PrintUtf16(EntryLine(base.Key(i), pseudoText(base.Text(i))));
        PrintUtf16(u"\r\n");
    }
    return 0;
}

}  // namespace

void AddPseudoCommands(std::vector<Command>& commands) {
    commands.push_back(
        {"pseudo",
         "BASE",
         "prints a pseudo-translation of BASE as a UTF-16 LE message file: every Latin letter accented, each text a "
         "third "
         "longer and bracketed, placeholders, escapes, accelerators and shortcuts kept (ilanguage pseudo BASE > OUT)",
         "when BASE cannot be read or has no entries",
         1,
         1,
         {},
         runPseudo});
}

}  // namespace ilanguage
