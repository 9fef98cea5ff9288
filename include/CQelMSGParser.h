// CQelMSGParser: the message table. Registers UTF-16 message files, reads
// them into a key-to-text table and answers lookups by key.
#pragma once

#include "CArray.h"
#include "CString.h"
#include "QelExport.h"
#include "WinTypes.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

// One duplicated-string record.
struct QEL_MSG_API DUP_STRING {
    CString strPath;
    CString strText1;
    CString strText2;
};

// Reads a message file as lines of UTF-16 units. The file is decoded by its
// byte order mark (FF FE UTF-16 LE, FE FF UTF-16 BE, EF BB BF UTF-8,
// 00 00 FE FF UTF-32 BE); a unit FFFF ends the text.
class QEL_MSG_API CQelMSGTextStream {
public:
    // A stream that is not open; Open gives it a file.
    CQelMSGTextStream();
    CQelMSGTextStream(const CQelMSGTextStream&) = delete;
    CQelMSGTextStream& operator=(const CQelMSGTextStream&) = delete;
    ~CQelMSGTextStream();

    // Opens a regular file that starts with a recognised mark, positioned
    // after the mark; false (and closed) otherwise.
    bool Open(const WCHAR* path);
    // Closes the file, if any; the stream is then not open.
    void Close();
    // Whether a file is open.
    bool IsOpen() const;
    // The next line: the units before the next line feed, cut at the first
    // NUL, of any length. The view lives until the next call. False when no
    // unit is left; the stream is then failed.
    bool ReadLine(std::u16string_view& line);
    // False once a read found nothing left, or when the stream is not open.
    explicit operator bool() const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_pImpl;
};

class CQelMSGTable;  // the table's storage: keys and texts in an arena, a hash index

class QEL_MSG_API CQelMSGParser {
public:
    // An empty table, file list and duplicated-string list; not copyable.
    CQelMSGParser();
    CQelMSGParser(const CQelMSGParser&) = delete;
    CQelMSGParser& operator=(const CQelMSGParser&) = delete;
    virtual ~CQelMSGParser();

    // Registers path once (case-sensitive comparison); path must not be null.
    void AddPath(const WCHAR* path);
    // Empties the table and the file list.
    void Clear();
    // Reads every registered file in order; the first definition of a key
    // wins, also against what earlier calls loaded. Files that are missing,
    // not regular, unmarked or unreadable are skipped. Always true.
    bool Load();
    // Reads one line into line (the empty text when none is left).
    CQelMSGTextStream& GetLine(CQelMSGTextStream& stream, CString& line);
    // The key's text, or the key followed by " : 미등록 문자열".
    CString GetValue(const CString& key);
    // True when the table holds no entry.
    bool IsEmptyMap();
    // Appends every key, in CString::Compare order.
    void GetKeys(CStringArray& keys);

private:
    // Splits one trimmed line that is neither blank nor a comment into its
    // key and its text (viewing line or scratch), or, in the reference form,
    // the key whose text it takes, looked up when the entry is inserted:
    // true then.
    static bool DivideOrGetString(std::u16string_view line, std::u16string_view& key, std::u16string_view& value,
                                  std::u16string& scratch);
    void LoadFile(const CString& path);
    // GetValue of a key given as units, so CQelMSGFunction looks up a host's
    // key without copying it into a CString first.
    friend class CQelMSGFunction;
    CString LookUp(std::u16string_view key);

    std::unique_ptr<CQelMSGTable> m_mapMessage;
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
