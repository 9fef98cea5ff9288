// The calling thread's last error is kernel32's, so a host's GetLastError
// sees the codes the library sets.
#pragma once

#include "WinTypes.h"
