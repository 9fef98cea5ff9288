// Path splitting (_wsplitpath_s) is the C runtime's.
#pragma once

#include "WinTypes.h"

#include <cstdlib>
