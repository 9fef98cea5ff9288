// Checked printing and name conversion for the ilanguage command.
#include "Output.h"

#include "SystemFiles.h"
#include "Utf16.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>

namespace ilanguage {

namespace {

// Sends what the command prints to standard output and settles at the end whether it arrived.
// StartOutput has to run before anything is printed; it records whether the stream was usable,
// Print records that there was something to write, and FinishOutput weighs both flags with the
// stream's own error state. File names and message texts pass through converters that keep unusual
// bytes visible. Operands of "-" share one copy of standard input, made at the first request.
bool g_stdoutWasClosed = false;
bool g_printed = false;

}  // namespace

void Print(std::string_view text) {
    // Empty text does not count as printed, so a command with nothing to say can still succeed
    // when standard output was closed.
    if (text.empty()) return;
    g_printed = true;
    // The result can be ignored here: a failed write sets the stream's error flag, which stays set
    // for FinishOutput to find.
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
        // Low byte first: U+20AC becomes AC 20.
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

CString Argument(const std::string& argument) { return CString::FromNativeName(argument); }

std::string NativeName(const CString& name) { return name.ToNativeName(); }

void PutName(nlohmann::json& object, const char* field, const CString& name) {
    std::string bytes = name.ToNativeName();
    std::string text = name.ToUtf8();
    object[field] = text;
    // When the bytes differ from the UTF-8 text, a second field keeps them exactly, two digits a
    // byte: byte E9 is written e9.
    if (bytes == text) return;
    static const char kHex[] = "0123456789abcdef";
    std::string hex;
    for (unsigned char byte : bytes) {
        hex.push_back(kHex[byte >> 4]);
        hex.push_back(kHex[byte & 0x0F]);
    }
    object[std::string(field) + "_bytes"] = hex;
}

void StartOutput() { g_stdoutWasClosed = !PrepareStandardOutput(); }

bool FinishOutput() {
    bool flushed = std::fflush(stdout) == 0 && !std::ferror(stdout);
    // Saved before fclose, which may change errno; the later value is used only when the close
    // alone failed.
    int error = errno;
    bool closed = std::fclose(stdout) == 0;
    if (!flushed || !closed) {
        std::fprintf(stderr, "ilanguage: cannot write the output: %s\n", std::strerror(flushed ? errno : error));
        return false;
    }
    // Flushing and closing can succeed even though the stream was closed at start, so the two
    // flags decide here.
    if (g_stdoutWasClosed && g_printed) {
        std::fprintf(stderr, "ilanguage: cannot write the output: standard output is closed\n");
        return false;
    }
    return true;
}

std::string WithoutControls(std::string_view utf8) {
    static const char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(utf8.size());
    auto escaped = [&](unsigned code) {
        if (code == '\n')
            out += "\\n";
        else if (code == '\t')
            out += "\\t";
        else if (code == '\r')
            out += "\\r";
        else
            out.append("\\x").append(1, kHex[code >> 4]).append(1, kHex[code & 0xF]);
    };
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        auto byte = static_cast<unsigned char>(utf8[i]);
        // Zero after the last byte, so a C2 that ends the text is copied as it is and nothing is
        // read past the end.
        auto next = i + 1 < utf8.size() ? static_cast<unsigned char>(utf8[i + 1]) : 0u;
        if (byte < 0x20 || byte == 0x7F) {
            escaped(byte);
        } else if (byte == 0xC2 && next >= 0x80 && next < 0xA0) {  // U+0080 to U+009F
            escaped(next);
            ++i;
        } else {
            out.push_back(static_cast<char>(byte));
        }
    }
    return out;
}

std::string ShownText(std::u16string_view text, std::size_t limit) {
    std::size_t characters = 0;
    std::size_t end = 0;
    for (; end < text.size() && characters < limit; ++end) {
        // The first half of a surrogate pair is not counted, so the loop always goes on to the
        // second half and the cut never splits a pair.
        if (!qelsys::IsPairAt(text, end)) ++characters;
    }
    // Cutting comes before escaping, so limit counts the text's own characters and no \x1b is cut
    // in two.
    std::string out = WithoutControls(CString(text.substr(0, end)).ToUtf8());
    return end < text.size() ? out + "..." : out;
}

namespace {

// Standard input, copied once into a file of the command's own.
class StandardInputCopy {
public:
    ~StandardInputCopy() {
        if (!m_path.empty()) RemoveStandardInputCopy(m_path);
    }
    // The copy's name; empty when it could not be made. Made once, also
    // when two files are read at once (compare).
    const std::string& Path() {
        std::lock_guard<std::mutex> lock(m_making);
        if (!m_made) m_path = CopyStandardInput();
        // Set even when the copy failed: standard input is not read a second time, and later calls
        // get the same empty name.
        m_made = true;
        return m_path;
    }

    // The copy's name if one was made, without reading anything.
    const std::string& Made() const { return m_path; }

private:
    std::mutex m_making;
    bool m_made = false;
    std::string m_path;
};

// Being static, it removes the copy on return from main or on exit; _exit and abort skip the
// destructor.
StandardInputCopy g_standardInput;

}  // namespace

std::string ReadableFile(const std::string& operand) { return operand == "-" ? g_standardInput.Path() : operand; }

CString FileArgument(const std::string& operand) {
    std::string name = ReadableFile(operand);
    // No copy: a name that names nothing, so the file is reported unreadable.
    return Argument(name.empty() ? std::string("/nonexistent/-") : name);
}

std::string ShownFileName(const std::string& native) {
    const std::string& copy = g_standardInput.Made();
    // Without the empty check, an empty name would match a copy not yet made and show as "-".
    return !copy.empty() && native == copy ? "-" : native;
}

}  // namespace ilanguage
