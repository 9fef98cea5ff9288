// The documents folder is the shell's.
#pragma once

#include "WinTypes.h"

#include <shlobj.h>
