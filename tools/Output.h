// What the ilanguage command prints and how it reads names: every byte of
// standard output goes through Print, so that a failed write is noticed and
// turns the exit status into 1; names pass between the shell's bytes and the
// library's UTF-16 without loss.
#pragma once

#include "CString.h"

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>

namespace ilanguage {

void Print(std::string_view text);
void PrintLine(std::string_view text);
// text as UTF-16 LE bytes, as a message file holds it.
std::string Utf16LeBytes(std::u16string_view text);
void PrintUtf16(std::u16string_view text);
// value on one line, UTF-8, with every control character escaped.
void PrintJson(const nlohmann::json& value);
// UTF-8 text with every control character (C0, DEL, C1) written as \n, \t,
// \r or \xNN, so that nothing a file holds can add a line to what a command
// prints or move the terminal's cursor.
std::string WithoutControls(std::string_view utf8);
// A text of a message file for a message: at most limit characters (then
// "..."), in UTF-8, without controls.
std::string ShownText(std::u16string_view text, std::size_t limit = 60);

// An argument as the library sees it, byte for byte (CString::FromNativeName).
CString Argument(const std::string& argument);
// A name as the system knows it: the bytes it was read from.
std::string NativeName(const CString& name);
// The native name to read a file operand by: for "-", standard input,
// copied once into a file of the command's own (the library and
// libgettextpo read files by name), removed when the command ends, or ""
// when the copy cannot be made; any other operand as it is.
std::string ReadableFile(const std::string& operand);
// A message file operand as the library reads it: ReadableFile's name.
CString FileArgument(const std::string& operand);
// The name to show for a native file name the library was given: "-" for
// the copy of standard input.
std::string ShownFileName(const std::string& native);
// A name for JSON, which holds only Unicode text: "name" as UTF-8, and for a
// name that is not valid UTF-8 also "bytes", its bytes in hexadecimal.
void PutName(nlohmann::json& object, const char* field, const CString& name);

// Checked once at start: standard output closed is remembered, since the
// number 1 would otherwise be handed to the next file opened.
void StartOutput();
// Flushes and closes standard output; false, after one line on standard
// error, when anything printed was not written.
bool FinishOutput();

}  // namespace ilanguage
