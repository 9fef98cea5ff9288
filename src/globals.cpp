// The two process-wide objects. Their order here is their order of
// construction at load (the table first, so it exists when the framework
// learns of the language object) and the reverse of their destruction.
#include "Globals.h"

#include "plugin/CLanguageLibImpl.h"

CQelMSGParser g_MSGParser;

namespace {
CLanguageLibImpl g_LanguageLib;
}
