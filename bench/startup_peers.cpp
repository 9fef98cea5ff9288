// startup_peers: the first text of a fresh process from a compiled,
// mapped catalogue of the same entries as the message file: GNU gettext's
// from a .mo that msgfmt compiled, Qt's from a .qm that lconvert compiled,
// ICU's from a bundle that genrb compiled. Prints the time in microseconds
// and the resident and heap bytes after, as startup does.
#include "BenchSupport.h"
#include "Peers.h"

#include <libintl.h>

#include <clocale>
#include <cstdio>
#include <functional>
#include <string>

namespace {

// Times opening the catalogue and looking key up, which must find a text.
int firstText(const std::string& peer, const char* key, const std::function<bool()>& openAndFind) {
    bench::Clock::time_point start = bench::Clock::now();
    bool found = openAndFind();
    double first = bench::MicrosecondsSince(start);
    bench::Require(found, peer + ": no text for " + key);
    bench::PrintStartup(first, 1);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr,
                     "usage: startup_peers gettext DIR KEY | startup_peers qt FILE.qm KEY | startup_peers icu DIR KEY\n"
                     "(gettext reads DIR/C.UTF-8/LC_MESSAGES/messages.mo, icu DIR/root.res)\n");
        return 2;
    }
    std::string peer = argv[1];
    const char* where = argv[2];
    const char* key = argv[3];
    // An empty key would find gettext's catalogue header.
    bench::Require(key[0] != '\0', "the key to look up is empty");
    if (peer == "gettext") {
        return firstText(peer, key, [&] {
            // A locale other than C, so that glibc looks the key up; the
            // catalogue is found under its name.
            bench::Require(std::setlocale(LC_ALL, "C.UTF-8") != nullptr, "no C.UTF-8 locale");
            bindtextdomain("messages", where);
            textdomain("messages");
            return gettext(key) != key;
        });
    }
    if (peer == "qt") {
        return firstText(peer, key, [&] { return !bench::QtCatalogue(where).Text(key).isNull(); });
    }
    if (peer == "icu") {
        return firstText(peer, key, [&] {
            int length = 0;
            return bench::IcuBundle(where).Text(key, length) != nullptr;
        });
    }
    std::fprintf(stderr, "startup_peers: unknown peer %s\n", peer.c_str());
    return 2;
}
