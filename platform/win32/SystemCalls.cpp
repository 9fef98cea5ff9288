// kernel32's own calls behind g_systemCalls.
#include "SystemCalls.h"

constexpr SystemCallTable g_defaultSystemCalls = {
    .CreateFileW = ::CreateFileW,
    .CloseHandle = ::CloseHandle,
    .ReadFile = ::ReadFile,
    .WriteFile = ::WriteFile,
    .FlushFileBuffers = ::FlushFileBuffers,
    .GetFileInformationByHandle = ::GetFileInformationByHandle,
    .GetFileType = ::GetFileType,
    .GetFinalPathNameByHandleW = ::GetFinalPathNameByHandleW,
    .GetFullPathNameW = ::GetFullPathNameW,
    .GetFileAttributesExW = ::GetFileAttributesExW,
    .MoveFileExW = ::MoveFileExW,
    .ReplaceFileW = ::ReplaceFileW,
    .DeleteFileW = ::DeleteFileW,
    .CreateDirectoryW = ::CreateDirectoryW,
    .FindFirstFileExW = ::FindFirstFileExW,
    .FindNextFileW = ::FindNextFileW,
    .FindClose = ::FindClose,
};

constinit SystemCallTable g_systemCalls = g_defaultSystemCalls;
