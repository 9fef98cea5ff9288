// CQelMSGFileCtrl: a file path held as folder, name and extension, plus the
// library's static file and path utilities.
//
// The backslash is the only folder separator in every path text; where a
// path reaches the operating system it is mapped to a native one (UTF-8,
// '\' to '/').
#pragma once

#include "CArray.h"
#include "CFileStatus.h"
#include "CString.h"
#include "QelExport.h"
#include "WinTypes.h"

#include <cstdint>

class CDC;

// Byte order mark classes; the numbers are part of the interface.
enum TEXT_ENCODING : std::int32_t {
    TEXT_ENCODING_NONE = 0,
    TEXT_ENCODING_UTF8 = 2,     // EF BB BF
    TEXT_ENCODING_UTF16LE = 3,  // FF FE
    TEXT_ENCODING_UTF16BE = 4,  // FE FF
    TEXT_ENCODING_UTF32BE = 6,  // 00 00 FE FF
};

class QEL_MSG_API CQelMSGFileCtrl {
public:
    // The path object: empty, split from path, or a copy of the three pieces.
    CQelMSGFileCtrl();
    CQelMSGFileCtrl(const WCHAR* path);
    CQelMSGFileCtrl(const CQelMSGFileCtrl& other);
    virtual ~CQelMSGFileCtrl();
    CQelMSGFileCtrl& operator=(const CQelMSGFileCtrl& other);

    // Splits at the last backslash, then the name at its last period:
    //   C:\dir\file.txt => C:\dir\ + file + txt
    //   C:\dir\a.b.c    => C:\dir\ + a.b + c
    //   C:\dir\a.       => C:\dir\ + a + (empty)
    // A null path is taken as an empty one.
    void SetFilePathNameExt(const WCHAR* path);
    CString GetFilePath();         // C:\dir\  (empty, or ends with a backslash)
    CString GetFileName();         // file
    CString GetFileExt();          // txt
    CString GetFileNameExt();      // file.txt
    CString GetFilePathName();     // C:\dir\file
    CString GetFilePathNameExt();  // C:\dir\file.txt
    // Whether the held path names an existing file or folder.
    bool FileExists();
    // Fills status for the held path; false when it names nothing.
    bool GetFileStatus(CFileStatus& status);

    // C:\a\b => b, C:\a\b\ => b, C:\a\b\\ => (empty), C:\ => C:
    static CString GetLastPathItem(const CString& path);

    // The held path shortened for display by replacing the folders after the
    // root part with "...", one more at a time; the name alone when nothing fits:
    //   C:\Users\me\Documents\report.txt, 27 => C:\...\Documents\report.txt
    CString GetAbbPathNameExt(int maxLength);
    // The same, fitted to the width of rect on pDC in the selected font.
    CString GetAbbPathNameExt(CDC* pDC, RECT* rect);

    // Text file checks. A null path gives false (0 lines).
    // Whether path names an existing file or folder.
    static bool FileExists(const WCHAR* path);
    // Whether path exists and has no write permission bit set.
    static bool IsReadOnlyFile(const WCHAR* path);
    // False only when the file cannot be opened; encoding is NONE then.
    static bool GetTextFileEncodingInfo(const WCHAR* path, TEXT_ENCODING& encoding);
    // Whether the file starts with one of the four byte order marks above.
    static bool IsUnicodeFile(const WCHAR* path);
    // The count of line-feed bytes (0A), plus one for bytes after the last:
    // a byte count, not a text's lines, so a UTF-16 file counts every unit
    // with an 0A byte (U+010A, U+0A00...) and its last line feed's 00 byte
    // makes one more.
    static std::uint64_t GetNumberOfFileLines(const WCHAR* path);

    // Relative and absolute paths against the folder of reference. On false
    // the result is unchanged; result may be the same string as path.
    static bool GetAbsoluteToRelativePath(CString reference, CString target, CString& result);
    static bool GetRelativeToAbsolutePath(CString reference, CString path, CString& result);

    // File system operations.
    // Copies source byte for byte over destination; false on any failed open,
    // read, write or close, or when destination is the source file itself.
    static bool CopyFileW(const WCHAR* source, const WCHAR* destination);
    // Writes a .lnk or .url (chosen by shortcutPath's extension) to target;
    // description, arguments and iconPath only when not null, the icon only for
    // iconIndex >= 0, the hot key only when not 0; true only when it was saved.
    static bool CreateShortcut(const WCHAR* target, const WCHAR* shortcutPath, const WCHAR* description,
                               const WCHAR* arguments, const WCHAR* iconPath, int iconIndex, unsigned short hotKey,
                               int showCommand);
    // Appends the names of the folders directly inside folder; returns the
    // array's size.
    static int FindFolder(const CString& folder, CStringArray& names);
    // Creates the folder when missing (one level); true when it exists on return.
    static bool MakeDirectory(const WCHAR* path);

    // File names: the eight characters / * \ ? " < > | are forbidden.
    // Whether name holds none of them (a null name is valid).
    static bool ValidateFileName(const WCHAR* name);
    static CString GetValidFileName(const WCHAR* name);  // each forbidden one becomes a space

protected:
    CString m_strFilePath;
    CString m_strFileName;
    CString m_strFileExt;
};
