// startup_peers: the first text of a fresh process from a compiled,
// mapped catalogue of the same entries as the message file: GNU gettext's
// from a .mo that msgfmt compiled, Qt's from a .qm that lconvert compiled,
// ICU's from a bundle that genrb compiled. Prints the time in microseconds
// and the resident and heap bytes after, as startup does.
#include "BenchSupport.h"
#include "Peers.h"

#include <libintl.h>

#include <chrono>
#include <clocale>
#include <cstdio>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

double microsecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr,
                     "usage: startup_peers gettext DIR KEY | startup_peers qt FILE.qm KEY | startup_peers icu DIR KEY\n"
                     "(gettext reads DIR/C.UTF-8/LC_MESSAGES/messages.mo, icu DIR/root.res)\n");
        return 2;
    }
    // An empty key would find gettext's catalogue header.
    bench::Require(argv[3][0] != '\0', "the key to look up is empty");
    if (std::string(argv[1]) == "gettext") {
        // A locale other than C, so that glibc looks the key up; the
        // catalogue is found under its name.
        Clock::time_point start = Clock::now();
        bench::Require(std::setlocale(LC_ALL, "C.UTF-8") != nullptr, "no C.UTF-8 locale");
        bindtextdomain("messages", argv[2]);
        textdomain("messages");
        const char* text = gettext(argv[3]);
        double first = microsecondsSince(start);
        bench::Require(text != argv[3], std::string("gettext: no text for ") + argv[3]);
        bench::PrintStartup(first, 1);
        return 0;
    }
    if (std::string(argv[1]) == "qt") {
        Clock::time_point start = Clock::now();
        bench::QtCatalogue catalogue(argv[2]);
        QString text = catalogue.Text(argv[3]);
        double first = microsecondsSince(start);
        bench::Require(!text.isNull(), std::string("Qt: no text for ") + argv[3]);
        bench::PrintStartup(first, 1);
        return 0;
    }
    if (std::string(argv[1]) == "icu") {
        Clock::time_point start = Clock::now();
        bench::IcuBundle bundle(argv[2]);
        int length = 0;
        const char16_t* text = bundle.Text(argv[3], length);
        double first = microsecondsSince(start);
        bench::Require(text != nullptr, std::string("ICU: no text for ") + argv[3]);
        bench::PrintStartup(first, 1);
        return 0;
    }
    std::fprintf(stderr, "startup_peers: unknown peer %s\n", argv[1]);
    return 2;
}
