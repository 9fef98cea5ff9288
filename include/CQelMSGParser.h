// CQelMSGParser: the message table. Registers UTF-16 message files, reads
// them into a key-to-text table and answers lookups by key.
#pragma once

#include "CArray.h"
#include "CString.h"
#include "QelExport.h"
#include "WinTypes.h"

#include <vector>

// One duplicated-string record.
struct QEL_MSG_API DUP_STRING {
    CString strPath;
    CString strText1;
    CString strText2;
};

class CQelMSGTextStream;  // the UTF-16 line reader over one message file
class CQelMSGTable;       // the table's storage

class QEL_MSG_API CQelMSGParser {
public:
    CQelMSGParser();
    CQelMSGParser(const CQelMSGParser&) = delete;
    CQelMSGParser& operator=(const CQelMSGParser&) = delete;
    virtual ~CQelMSGParser();

    // Registers path once (case-sensitive comparison); path must not be null.
    void AddPath(const WCHAR* path);
    // Empties the table and the file list.
    void Clear();
    // Reads every registered file in order; the first definition of a key
    // wins. Files that are missing, unmarked or unreadable are skipped.
    // Always true.
    bool Load();
    // Reads one line: up to LF, cut at the first NUL.
    CQelMSGTextStream& GetLine(CQelMSGTextStream& stream, CString& line);
    // The key's text, or the key followed by " : 미등록 문자열".
    CString GetValue(const CString& key);
    bool IsEmptyMap();

private:
    void DivideOrGetString(const CString& line, CString& key, CString& value);

    CQelMSGTable* m_mapMessage;
    std::vector<CString> m_vecFilePath;
    CArray<DUP_STRING, DUP_STRING&> m_arrDupString;

    // The duplicated-string list; nothing in the library calls these two.
    friend class CQelMSGParserTestAccess;  // the tests' one door to them
    // Appends the record (path, text1, text2); equal records are kept.
    void AddDuplicatedString(const CString& path, const CString& text1, const CString& text2);
    // Writes the list as "\DupStr_QelEngine.txt" in the documents folder: one
    // line "name, text1, text2" and CR LF per record, in the thread's code page.
    void WriteDuplicatedString();
};
