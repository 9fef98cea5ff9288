// TRUE and FALSE come with the SDK.
#pragma once

#include "WinTypes.h"
