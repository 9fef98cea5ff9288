// On Windows the library speaks the SDK's own types: WCHAR is wchar_t, 16
// bits, and a host includes <windows.h> before or after the library's
// headers alike.
#pragma once

#include <windows.h>

// Newer than the SDK headers mingw-w64 ships.
#ifndef ERROR_DIRECTORY_NOT_SUPPORTED
#define ERROR_DIRECTORY_NOT_SUPPORTED 336L
#endif
