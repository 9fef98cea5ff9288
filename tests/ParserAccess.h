// The tests' one door to CQelMSGParser's private duplicated-string list.
#pragma once

#include "CQelMSGParser.h"

// Reaches the parser's private members on the tests' behalf, which takes friendship granted by the
// parser; List hands out a reference, valid while the parser lives.
class CQelMSGParserTestAccess {
public:
    static void Add(CQelMSGParser& parser, const CString& path, const CString& text1, const CString& text2) {
        parser.AddDuplicatedString(path, text1, text2);
    }
    static void Write(CQelMSGParser& parser) { parser.WriteDuplicatedString(); }
    static const CArray<DUP_STRING, DUP_STRING&>& List(const CQelMSGParser& parser) { return parser.m_arrDupString; }
};
