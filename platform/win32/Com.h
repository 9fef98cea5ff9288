// COM is the system's: ole32.
#pragma once

#include "WinTypes.h"

#include <objbase.h>
