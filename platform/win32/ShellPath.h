// The shell path functions are shlwapi's.
#pragma once

#include "WinTypes.h"

#include <shlwapi.h>
