// Path splitting from the C runtime, attributes and folder creation from kernel32.
#pragma once

#include "WinTypes.h"

#include <cstdlib>
