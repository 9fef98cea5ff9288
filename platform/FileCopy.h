// The file copy behind CopyFileW: the source is never written, and a failed
// copy leaves the destination as it was. Internal to the library.
#pragma once

#include "WinTypes.h"

// Copies the regular file source to destination, replacing what is there.
// The copy is written to a new file beside the file it replaces (for a
// destination that is a symbolic link, the file it points to) and renamed
// over it only once complete, so a failure leaves no trace. Refused, with
// nothing written: a source that is not a regular file; a destination that
// is the source under any name or link, a folder, a dangling link, or a
// file the caller may not write. A destination that is a FIFO or a device
// is written into, as it cannot be replaced. The copy gets the source's
// permission bits less the umask, and keeps its holes.
bool CopyRegularFile(const WCHAR* source, const WCHAR* destination) noexcept;
