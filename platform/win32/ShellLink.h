// The shell's own shortcut objects: the shell link and the Internet shortcut.
#pragma once

#include "Com.h"

#include <intshcut.h>
#include <shlguid.h>
#include <shobjidl.h>
