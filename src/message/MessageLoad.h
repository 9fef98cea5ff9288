// Reading one message file into the table. Internal to the parser.
#pragma once

#include "CQelMSGParser.h"

class CQelMSGTable;

namespace qelmsg {

// Reads the file at path into table as Load does, telling listener, when
// there is one, of every line in file order. What was read before a
// failure (or before an exception from the listener, which goes on) stays.
void LoadMessageFile(CQelMSGTable& table, const CString& path, CQelMSGLoadListener* listener);

}  // namespace qelmsg
