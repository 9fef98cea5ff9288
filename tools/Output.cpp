// Checked printing and name conversion for the ilanguage command.
#include "Output.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace ilanguage {

static bool g_stdoutWasClosed = false;
static bool g_printed = false;

void Print(std::string_view text) {
    if (text.empty()) return;
    g_printed = true;
    std::fwrite(text.data(), 1, text.size(), stdout);
}

void PrintLine(std::string_view text) {
    Print(text);
    Print("\n");
}

std::string Utf16LeBytes(std::u16string_view text) {
    std::string bytes;
    bytes.reserve(text.size() * 2);
    for (char16_t unit : text) {
        bytes.push_back(static_cast<char>(unit & 0xFF));
        bytes.push_back(static_cast<char>(unit >> 8));
    }
    return bytes;
}

void PrintUtf16(std::u16string_view text) { Print(Utf16LeBytes(text)); }

void PrintJson(const nlohmann::json& value) {
    // Invalid UTF-8 cannot reach here (PutName keeps names valid); replace
    // rather than throw should a text hold some.
    PrintLine(value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

CString Argument(const std::string& argument) {
    return CString::FromNativeName(argument);
}

std::string NativeName(const CString& name) {
    return name.ToNativeName();
}

void PutName(nlohmann::json& object, const char* field, const CString& name) {
    std::string bytes = name.ToNativeName();
    std::string text = name.ToUtf8();
    object[field] = text;
    if (bytes == text) return;
    static const char kHex[] = "0123456789abcdef";
    std::string hex;
    for (unsigned char byte : bytes) {
        hex.push_back(kHex[byte >> 4]);
        hex.push_back(kHex[byte & 0x0F]);
    }
    object[std::string(field) + "_bytes"] = hex;
}

void StartOutput() {
    if (::fcntl(STDOUT_FILENO, F_GETFD) >= 0) return;
    g_stdoutWasClosed = true;
    // Hold the number, so that no file the command opens becomes its output.
    int placeholder = ::open("/dev/null", O_WRONLY);
    if (placeholder >= 0 && placeholder != STDOUT_FILENO) {
        ::dup2(placeholder, STDOUT_FILENO);
        ::close(placeholder);
    }
}

bool FinishOutput() {
    bool flushed = std::fflush(stdout) == 0 && !std::ferror(stdout);
    int error = errno;
    bool closed = std::fclose(stdout) == 0;
    if (!flushed || !closed) {
        std::fprintf(stderr, "ilanguage: cannot write the output: %s\n", std::strerror(flushed ? errno : error));
        return false;
    }
    if (g_stdoutWasClosed && g_printed) {
        std::fprintf(stderr, "ilanguage: cannot write the output: standard output is closed\n");
        return false;
    }
    return true;
}

}  // namespace ilanguage
