// FileApi: the path object, the file checks and the file system operations
// for C hosts, each over CQelMSGFileCtrl.
#include "CApi.h"

#include "CArray.h"
#include "CQelMSGFileCtrl.h"
#include "CQelMSGFunction.h"

#include <cstring>
#include <type_traits>

namespace {

constexpr ilang_status kBadArgument = ERROR_INVALID_PARAMETER;

CString pathText(std::underlying_type_t<ilang_path_op> op, const ilang_char* a, const ilang_char* b, int n) {
    CString first(a);
    switch (op) {
        case ILANG_PATH_FOLDER: return CQelMSGFileCtrl(a).GetFilePath();
        case ILANG_PATH_NAME: return CQelMSGFileCtrl(a).GetFileName();
        case ILANG_PATH_EXT: return CQelMSGFileCtrl(a).GetFileExt();
        case ILANG_PATH_LAST_ITEM: return CQelMSGFileCtrl::GetLastPathItem(first);
        case ILANG_PATH_ABBREVIATE: return CQelMSGFileCtrl(a).GetAbbPathNameExt(n);
        case ILANG_PATH_VALID_NAME: return CQelMSGFileCtrl::GetValidFileName(a);
        case ILANG_PATH_REMOVE_QUOTE: return CQelMSGFunction::RemoveQuote(a);
        case ILANG_PATH_RELATIVE:
        case ILANG_PATH_ABSOLUTE: {
            if (b == nullptr) throw capi::Failure{kBadArgument};
            CString result;
            // The last error says why it failed; one left from before must not.
            DWORD before = GetLastError();
            SetLastError(0);
            bool made = op == ILANG_PATH_RELATIVE
                            ? CQelMSGFileCtrl::GetAbsoluteToRelativePath(first, CString(b), result)
                            : CQelMSGFileCtrl::GetRelativeToAbsolutePath(first, CString(b), result);
            if (!made) throw capi::Failure{capi::LastFailure(kBadArgument)};
            SetLastError(before);
            return result;
        }
    }
    throw capi::Failure{kBadArgument};
}

// Runs call, which reports a failure by false and the last error, with the
// caller's last error kept on success.
template <class Call>
ilang_status byLastError(Call call) {
    DWORD before = GetLastError();
    SetLastError(0);
    if (call()) {
        SetLastError(before);
        return 0;
    }
    return capi::LastFailure(capi::kInternalError);
}

}  // namespace

extern "C" {

ilang_status ilang_path(ilang_path_op op, const ilang_char* a, const ilang_char* b, int n, ilang_char* buf, size_t cap,
                        size_t* len) {
    // A C host may pass any number: it is read as one, never as an
    // ilang_path_op, which holds only the operations' values.
    std::underlying_type_t<ilang_path_op> code;
    std::memcpy(&code, &op, sizeof code);
    return capi::Guarded([&]() -> ilang_status {
        if (a == nullptr) return kBadArgument;
        return capi::PutText(pathText(code, a, b, n), buf, cap, len);
    });
}

int ilang_file_exists(const ilang_char* path) {
    return capi::Answered([&] { return CQelMSGFileCtrl::FileExists(path); });
}

int ilang_file_is_read_only(const ilang_char* path) {
    return capi::Answered([&] { return CQelMSGFileCtrl::IsReadOnlyFile(path); });
}

int ilang_file_name_is_valid(const ilang_char* name) {
    return capi::Answered([&] { return CQelMSGFileCtrl::ValidateFileName(name); });
}

ilang_status ilang_file_encoding(const ilang_char* path, int32_t* encoding) {
    return capi::Guarded([&]() -> ilang_status {
        if (path == nullptr || encoding == nullptr) return kBadArgument;
        TEXT_ENCODING found = TEXT_ENCODING_NONE;
        ilang_status status = byLastError([&] { return CQelMSGFileCtrl::GetTextFileEncodingInfo(path, found); });
        if (status == 0) *encoding = static_cast<int32_t>(found);
        return status;
    });
}

ilang_status ilang_file_line_count(const ilang_char* path, uint64_t* lines) {
    return capi::Guarded([&]() -> ilang_status {
        if (path == nullptr || lines == nullptr) return kBadArgument;
        std::uint64_t count = 0;
        // A file that cannot be read counts 0 lines and says why; an empty one just 0.
        ilang_status status = byLastError([&] {
            count = CQelMSGFileCtrl::GetNumberOfFileLines(path);
            return count > 0 || GetLastError() == 0;
        });
        if (status == 0) *lines = count;
        return status;
    });
}

ilang_status ilang_file_copy(const ilang_char* source, const ilang_char* destination) {
    return capi::Guarded([&]() -> ilang_status {
        if (source == nullptr || destination == nullptr) return kBadArgument;
        return byLastError([&] { return CQelMSGFileCtrl::CopyFileW(source, destination); });
    });
}

ilang_status ilang_make_directory(const ilang_char* path) {
    return capi::Guarded([&]() -> ilang_status {
        if (path == nullptr) return kBadArgument;
        return byLastError([&] { return CQelMSGFileCtrl::MakeDirectory(path); });
    });
}

ilang_status ilang_find_folders(const ilang_char* folder, int (*each)(void* ctx, const ilang_char* name), void* ctx) {
    return capi::Guarded([&]() -> ilang_status {
        if (folder == nullptr || each == nullptr) return kBadArgument;
        CStringArray names;
        ilang_status status = byLastError([&] {
            // A listing that found nothing is a failure only when it says why.
            return CQelMSGFileCtrl::FindFolder(CString(folder), names) > 0 || GetLastError() == 0;
        });
        if (status != 0) return status;
        for (int i = 0; i < names.GetSize(); ++i) {
            if (each(ctx, names[i].GetString()) != 0) break;  // the host has seen enough
        }
        return 0;
    });
}

ilang_status ilang_create_shortcut(const ilang_shortcut* shortcut) {
    return capi::Guarded([&]() -> ilang_status {
        if (shortcut == nullptr ||
            !capi::Holds(shortcut->size, offsetof(ilang_shortcut, file) + sizeof shortcut->file) ||
            shortcut->target == nullptr || shortcut->file == nullptr)
            return kBadArgument;
        // Members past the size the host knows take their defaults: none, no icon, no hot key, a normal window.
        auto member = [&](auto field, std::size_t end, auto fallback) {
            return capi::Holds(shortcut->size, end) ? shortcut->*field : fallback;
        };
        const ilang_char* none = nullptr;
        const ilang_char* description =
            member(&ilang_shortcut::description, offsetof(ilang_shortcut, description) + sizeof none, none);
        const ilang_char* arguments =
            member(&ilang_shortcut::arguments, offsetof(ilang_shortcut, arguments) + sizeof none, none);
        const ilang_char* icon = member(&ilang_shortcut::icon, offsetof(ilang_shortcut, icon) + sizeof none, none);
        int iconIndex = member(&ilang_shortcut::icon_index, offsetof(ilang_shortcut, icon_index) + sizeof(int), -1);
        std::uint16_t hotKey = member(&ilang_shortcut::hot_key,
                                      offsetof(ilang_shortcut, hot_key) + sizeof(std::uint16_t), std::uint16_t{0});
        int show = member(&ilang_shortcut::show_command, offsetof(ilang_shortcut, show_command) + sizeof(int), 1);
        return byLastError([&] {
            return CQelMSGFileCtrl::CreateShortcut(shortcut->target, shortcut->file, description, arguments, icon,
                                                   iconIndex, hotKey, show);
        });
    });
}

}  // extern "C"
