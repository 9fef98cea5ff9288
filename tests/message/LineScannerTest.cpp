// The scanner fed a little at a time, as a reader feeds it a piece at a
// time: a line longer than any piece is searched once, so its cost grows
// with its length, not with its length squared.
#include "MessageSyntax.h"

#include "ChildProcess.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// 32M units in pieces of 64: searched again from its start for each
// piece, the line takes 128G steps (many minutes); searched once, a second.
TEST(LineScannerTest, ALineLongerThanEveryPieceIsSearchedOnce) {
    constexpr std::size_t kTextUnits = std::size_t{32} << 20;
    constexpr std::size_t kPiece = 64;
    std::u16string units = u"K = \"";
    units.append(kTextUnits, u'x').append(u"\"\nL = \"y\"");
    testsupport::ChildResult child = testsupport::RunInChild(
        [&](std::string& report) {
            qelmsg::LineScanner scanner(units.data());
            std::vector<qelmsg::ScannedLine> lines;
            qelmsg::ScannedLine line;
            for (std::size_t have = 0; have < units.size();) {
                have = std::min(have + kPiece, units.size());
                scanner.Extend(have, have == units.size());
                while (scanner.Next(line)) lines.push_back(line);
            }
            if (lines.size() != 2) return 1;
            report = std::to_string(lines[0].textLength) + " " + std::to_string(lines[1].start);
            return lines[0].IsEntry() && lines[0].keyLength == 1 && lines[1].keyLength == 1 ? 0 : 2;
        },
        std::chrono::seconds(60));
    ASSERT_TRUE(child.finished) << "the scan took more than 60 s";
    EXPECT_EQ(child.exitCode, 0);
    EXPECT_EQ(child.report, std::to_string(kTextUnits) + " " + std::to_string(kTextUnits + 7));
}

}  // namespace
