// The framework's registry of language library objects.
#include "ILanguageLib.h"

namespace qel::link {

namespace {
ILanguageLib* g_pLanguageLib = nullptr;
}

ILanguageLib::ILanguageLib() { g_pLanguageLib = this; }

ILanguageLib::~ILanguageLib() {
    if (g_pLanguageLib == this) g_pLanguageLib = nullptr;
}

ILanguageLib* GetLanguageLib() { return g_pLanguageLib; }

}  // namespace qel::link
