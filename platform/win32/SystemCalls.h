// Every kernel32 call of the backend's readers, writers, paths and listings
// goes through g_systemCalls, one table of plain function pointers, as on
// POSIX: the one place a test swaps an entry to make one call fail with a
// chosen last error. Internal to the library; changed only by
// single-threaded tests.
#pragma once

#include "WinTypes.h"

struct SystemCallTable {
    HANDLE(WINAPI* CreateFileW)
    (LPCWSTR name, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES security, DWORD disposition, DWORD flags,
     HANDLE pattern);
    BOOL(WINAPI* CloseHandle)(HANDLE handle);
    BOOL(WINAPI* ReadFile)(HANDLE file, LPVOID buffer, DWORD size, LPDWORD read, LPOVERLAPPED overlapped);
    BOOL(WINAPI* WriteFile)(HANDLE file, LPCVOID data, DWORD size, LPDWORD written, LPOVERLAPPED overlapped);
    BOOL(WINAPI* FlushFileBuffers)(HANDLE file);
    BOOL(WINAPI* GetFileInformationByHandle)(HANDLE file, LPBY_HANDLE_FILE_INFORMATION info);
    DWORD(WINAPI* GetFileType)(HANDLE file);
    DWORD(WINAPI* GetFinalPathNameByHandleW)(HANDLE file, LPWSTR path, DWORD size, DWORD flags);
    DWORD(WINAPI* GetFullPathNameW)(LPCWSTR name, DWORD size, LPWSTR full, LPWSTR* part);
    BOOL(WINAPI* GetFileAttributesExW)(LPCWSTR name, GET_FILEEX_INFO_LEVELS level, LPVOID info);
    BOOL(WINAPI* MoveFileExW)(LPCWSTR from, LPCWSTR to, DWORD flags);
    BOOL(WINAPI* ReplaceFileW)
    (LPCWSTR replaced, LPCWSTR replacement, LPCWSTR backup, DWORD flags, LPVOID exclude, LPVOID reserved);
    BOOL(WINAPI* DeleteFileW)(LPCWSTR name);
    BOOL(WINAPI* CreateDirectoryW)(LPCWSTR name, LPSECURITY_ATTRIBUTES security);
    HANDLE(WINAPI* FindFirstFileExW)
    (LPCWSTR pattern, FINDEX_INFO_LEVELS level, LPVOID found, FINDEX_SEARCH_OPS search, LPVOID filter, DWORD flags);
    BOOL(WINAPI* FindNextFileW)(HANDLE find, LPWIN32_FIND_DATAW found);
    BOOL(WINAPI* FindClose)(HANDLE find);
};

// The calls in use; starts as the system's own.
extern SystemCallTable g_systemCalls;
// The system's own calls, for putting an entry back.
extern const SystemCallTable g_defaultSystemCalls;
