// The library's process-wide message table, defined in globals.cpp and
// hidden inside the library.
#pragma once

#include "CQelMSGParser.h"

extern CQelMSGParser g_MSGParser;
