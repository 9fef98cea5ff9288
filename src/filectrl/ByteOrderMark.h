// The byte order marks a text file may start with, read the one way both
// the text checks and the message reader read them.
#pragma once

#include "CQelMSGFileCtrl.h"
#include "NativeFile.h"

// Reads the mark at the start of an open file, taking only the mark's own
// bytes, so that the next read starts at the text; TEXT_ENCODING_NONE when
// the file starts with none. False on a read error, with the last error set.
bool ReadByteOrderMark(qelsys::CNativeFile& file, TEXT_ENCODING& encoding);
