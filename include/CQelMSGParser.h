// CQelMSGParser: the message table. Registers UTF-16 message files, reads
// them into a key-to-text table and answers lookups by key.
#pragma once

#include "CArray.h"
#include "CQelMSGFileCtrl.h"
#include "CString.h"
#include "QelExport.h"
#include "WinTypes.h"

#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

// One duplicated-string record.
struct QEL_MSG_API DUP_STRING {
    CString strPath;
    CString strText1;
    CString strText2;
};

// What a line is to Load, by the first rule it meets.
enum class CQelMSGLineForm : unsigned char {
    kBlank,          // nothing but blanks
    kComment,        // starts with ';' or "//" (blanks before it aside)
    kEntry,          // KEY = "text"
    kReference,      // KEY = OTHER: the text OTHER has at this point
    kWithoutEquals,  // no '=': an entry of the empty key, quoted or naming a key
};

// What the reader met in one line, beyond its units.
struct QEL_MSG_API CQelMSGLineFacts {
    std::size_t number = 0;  // the line's number in its file, from 1
    CQelMSGLineForm form = CQelMSGLineForm::kBlank;
    std::u16string_view units;  // the line as read: before the line feed, cut at a NUL
    bool cut = false;           // a NUL ended units before the line feed
    bool textEnded = false;     // a U+FFFF after units ended the reading, and the file went on
    // Where in units decoding put U+FFFD for bytes it could not read; a
    // line with more than a million such places tells its first million.
    std::vector<std::size_t> replaced;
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

// An entry as Load reads it from one line, and what the table made of it.
// The views are valid during the call that tells them; those of an added
// entry (storedKey, text) view the table and stay valid until it is cleared.
struct QEL_MSG_API CQelMSGEntryFacts {
    // The key, and the text as written (escapes not undone) or the key a
    // reference names; both view the line's units.
    std::u16string_view key;
    std::u16string_view written;
    // The text the line gives the key: escapes undone, the named key's
    // text, or the marked key when that was not defined.
    std::u16string_view text;
    std::u16string_view storedKey;  // when added, the key as the table holds it; empty otherwise
    bool reference = false;         // the text is the one the named key has at this point
    bool added = false;             // false: the key was there before, and keeps its first text
    bool resolved = false;          // a reference whose key was defined before it
};

// Told what Load meets, in file order, by a tool that checks message files
// against what the table makes of them. Each call does nothing by default;
// an exception from one ends the reading of that file, as any failure does.
class QEL_MSG_API CQelMSGLoadListener {
public:
    virtual ~CQelMSGLoadListener();
    // A registered file Load does not read. code is the last error of the
    // failed step, ERROR_BAD_FORMAT for a file without a byte order mark.
    virtual void OnFileSkipped(const CString& path, DWORD code);
    virtual void OnFileStarted(const CString& path);
    // Every line, blank and comment lines too, before its entry if any.
    virtual void OnLine(const CQelMSGLineFacts& line);
    virtual void OnEntry(const CQelMSGLineFacts& line, const CQelMSGEntryFacts& entry);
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
    // Load, telling listener what it meets; the table is the one Load makes.
    bool Load(CQelMSGLoadListener& listener);
    // Reads one line into line (the empty text when none is left).
    CQelMSGTextStream& GetLine(CQelMSGTextStream& stream, CString& line);
    // The key's text, or the key followed by " : 미등록 문자열".
    CString GetValue(const CString& key);
    // True when the table holds no entry.
    bool IsEmptyMap();
    // Appends every key, in CString::Compare order.
    void GetKeys(CStringArray& keys);

private:
    // AddPath, saying whether path was new; for the C interface, which
    // reports a path registered again.
    friend struct ilang_table;
    bool AddPathOnce(const WCHAR* path);
    // Load, telling listener when it is not null.
    bool LoadAll(CQelMSGLoadListener* listener);
    // GetValue of a key given as units, so CQelMSGFunction looks up a host's
    // key without copying it into a CString first.
    friend class CQelMSGFunction;
    CString LookUp(std::u16string_view key);

    std::unique_ptr<CQelMSGTable> m_mapMessage;
    std::vector<CString> m_vecFilePath;
    std::unordered_set<CString> m_setFilePath;  // the same spellings, so AddPath finds one at once
    CArray<DUP_STRING, DUP_STRING&> m_arrDupString;

    // The duplicated-string list; nothing in the library calls these two.
    friend class CQelMSGParserTestAccess;  // the tests' one door to them
    // Appends the record (path, text1, text2); equal records are kept.
    void AddDuplicatedString(const CString& path, const CString& text1, const CString& text2);
    // Writes the list as "\DupStr_QelEngine.txt" in the documents folder: one
    // line "name, text1, text2" and CR LF per record, in the thread's code page.
    void WriteDuplicatedString();
};
