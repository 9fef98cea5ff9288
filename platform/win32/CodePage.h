// Code pages are kernel32's: MultiByteToWideChar and WideCharToMultiByte.
#pragma once

#include "WinTypes.h"
