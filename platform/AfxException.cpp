// The class library's exceptions.
#include "AfxException.h"

// Each class answers with a fixed text that needs no allocation, even when memory is exhausted.
// The OLE text is the same for every failure; only m_sc tells them apart.
const char* CException::what() const noexcept { return "class library exception"; }
const char* CMemoryException::what() const noexcept { return "out of memory"; }
const char* CInvalidArgException::what() const noexcept { return "invalid argument"; }
const char* COleException::what() const noexcept { return "OLE exception"; }

void AfxThrowMemoryException() { throw CMemoryException(); }
void AfxThrowInvalidArgException() { throw CInvalidArgException(); }
void AfxThrowOleException(HRESULT sc) { throw COleException(sc); }
