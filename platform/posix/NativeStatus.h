// What the shortcut objects ask of the system: the facts a shell link keeps
// about its target, and the current folder a relative target is taken from.
#pragma once

#include "CString.h"
#include "LinkFile.h"

namespace qelsys {

// The target's attributes, times, size and volume; all zero when the target
// cannot be examined. rootedPath is a library path.
LinkTargetFacts GetLinkTargetFacts(const CString& rootedPath);
// The current folder as a library path (backslashes); false, with the last
// error, when it cannot be had (removed, or deeper than the path limit).
bool GetCurrentFolder(CString& folder);

}  // namespace qelsys
