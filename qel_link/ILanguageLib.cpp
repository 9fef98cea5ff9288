// The framework's registry of language library objects.
#include "ILanguageLib.h"

namespace qel::link {

namespace {
ILanguageLib* g_pLanguageLib = nullptr;
LanguageLibListener g_listener = nullptr;

void Tell(ILanguageLib* lib, bool known) {
    if (g_listener != nullptr) g_listener(lib, known);
}
}  // namespace

ILanguageLib::ILanguageLib() {
    // Set before the listener is told, so GetLanguageLib already answers with this object inside
    // the call.
    g_pLanguageLib = this;
    Tell(this, true);
}

ILanguageLib::~ILanguageLib() {
    // After A then B are made, destroying A changes nothing; destroying B leaves null, not A.
    if (g_pLanguageLib != this) return;
    g_pLanguageLib = nullptr;
    Tell(this, false);
}

ILanguageLib* GetLanguageLib() { return g_pLanguageLib; }

void SetLanguageLibListener(LanguageLibListener listener) { g_listener = listener; }

}  // namespace qel::link
