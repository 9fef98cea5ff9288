// CQelMSGFunction: the host's door to the process-wide message table, plus
// quote removal and conversions to and from the thread's code page.
#pragma once

#include "CString.h"
#include "QelExport.h"
#include "WinTypes.h"

// Every function of interest is static; objects of the class hold nothing.
// The table functions share one table in the process: call them from one
// thread at a time. The utilities touch no shared state.
class QEL_MSG_API CQelMSGFunction {
public:
    // Nothing to construct, copy or assign: the class holds no data.
    CQelMSGFunction();
    CQelMSGFunction(const CQelMSGFunction& other);
    virtual ~CQelMSGFunction();
    CQelMSGFunction& operator=(const CQelMSGFunction& other);

    // Registers a message file once (the same path text twice counts once);
    // path must not be null.
    static void AddFile(const WCHAR* path);
    // Reads every registered file into the table, in registration order.
    // Files that are missing, unmarked or unreadable are skipped; always true.
    static bool LoadFile();
    // The key's text, or the key followed by " : 미등록 문자열". A null key
    // looks up the empty key.
    static CString GetValue(const WCHAR* key);
    // True when the table holds no entry.
    static bool IsEmptyMap();
    // Empties the table and the file list; register files again before the
    // next LoadFile.
    static void Reset();

    // The text without one pair of enclosing quotes (' or ", in any mix):
    // "'a\"" => a, "\"\"x\"\"" => "x", " 'a'" unchanged. Null gives "".
    static CString RemoveQuote(const WCHAR* text);

    // The text converted from / to the calling thread's code page (the
    // codeset of its locale); a character the code page lacks becomes '?'.
    // Null for a null text, a text of 0x3FFFFFFF bytes or units or more, or a
    // failed conversion. The result lives in a buffer of the calling thread,
    // valid until that thread calls the same function again; the caller
    // frees nothing.
    static const WCHAR* ConvertA2W(const char* text);
    static const char* ConvertW2A(const WCHAR* text);

private:
    friend class CQelMSGFunctionTestAccess;  // the tests' door to IsQuote

    // True when text is exactly one ' or ".
    static bool IsQuote(const CString& text);
};
