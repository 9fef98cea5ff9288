// The shell's folder query, for the one folder the library asks for: the
// user's documents folder.
#pragma once

#include "WinTypes.h"

constexpr int CSIDL_PERSONAL = 5;        // the documents folder
constexpr DWORD SHGFP_TYPE_CURRENT = 0;  // its current location

// Fills path (room for MAX_PATH units) with the documents folder as a
// library path (backslash separators): XDG_DOCUMENTS_DIR from user-dirs.dirs
// in $XDG_CONFIG_HOME (else $HOME/.config), else $HOME/Documents.
// S_OK; E_FAIL with path empty when no folder is known or it does not fit;
// E_INVALIDARG for any other folder or flag, or a null path.
HRESULT SHGetFolderPathW(void* hwndOwner, int nFolder, void* hToken, DWORD dwFlags, WCHAR* pszPath) noexcept;
