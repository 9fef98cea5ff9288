// ilanguage pseudo: the pseudo-translation reads back as a message file with
// the base's keys, and compare finds nothing a program would show wrong.
#include "TestSupport.h"

#include "CQelMSGParser.h"
#include "RunIlanguage.h"

#include <string>

using testsupport::SameText;

namespace {

class CmdPseudoTest : public testsupport::TempDirTest {
protected:
    // The pseudo-translation of name, saved as name.pseudo and loaded.
    void Pseudo(const std::string& name, CQelMSGParser& table) {
        toolrun::Run run = toolrun::RunIlanguage({"pseudo", Native(name)});
        ASSERT_EQ(run.status, 0) << run.err;
        ASSERT_EQ(run.out.substr(0, 2), "\xFF\xFE") << "UTF-16 LE with its mark";
        WriteBytes(name + ".pseudo", run.out);
        table.AddPath(Path(name + ".pseudo"));
        table.Load();
    }
};

TEST_F(CmdPseudoTest, LettersAccentedTextsLongerAndBracketedTheRestKept) {
    WriteUtf16("base.txt",
               u"OPEN = \"Open\"\n"
               u"SAVE = \"&Save\\tCtrl+S\"\n"
               u"FILES = \"%s files\"\n"
               u"TWO = \"{0} of %1\\nR&&D \\\\ \"\"x\"\"\"\n"
               u"ENDS = \"\\r\\nHi\\n\\n\"\n"
               u"AMP = \"Tom &\"\n");
    CQelMSGParser pseudo;
    Pseudo("base.txt", pseudo);
    EXPECT_TRUE(SameText(u"[Óþéñ··]", pseudo.GetValue(u"OPEN")));
    EXPECT_TRUE(SameText(u"[&Sáṽé··]\tCtrl+S", pseudo.GetValue(u"SAVE")));
    EXPECT_TRUE(SameText(u"[%s ƒíĺéš···]", pseudo.GetValue(u"FILES")));
    EXPECT_TRUE(SameText(u"[{0} óƒ %1\nŔ&&Ď \\ \"ẋ\"·······]", pseudo.GetValue(u"TWO")));
    // Line ends at either end stay outside, where the host lays them out; a
    // lone & at the end stays last, where it marks nothing.
    EXPECT_TRUE(SameText(u"\r\n[Ĥí·]\n\n", pseudo.GetValue(u"ENDS")));
    EXPECT_TRUE(SameText(u"[Ţóɱ ··]&", pseudo.GetValue(u"AMP")));
}

// The sample files: the same keys, and compare sees no placeholder, escape,
// accelerator or shortcut that differs, nothing missing or extra.
TEST_F(CmdPseudoTest, SampleFilesPseudoTranslatedCompareClean) {
    std::filesystem::copy_file(ILANGUAGE_SOURCE_DIR "/examples/lang/en.txt", m_dir / "en.txt");
    CQelMSGParser base;
    base.AddPath(Path("en.txt"));
    base.Load();
    CQelMSGParser pseudo;
    Pseudo("en.txt", pseudo);
    CStringArray baseKeys;
    CStringArray pseudoKeys;
    base.GetKeys(baseKeys);
    pseudo.GetKeys(pseudoKeys);
    ASSERT_EQ(pseudoKeys.GetSize(), baseKeys.GetSize());
    for (int i = 0; i < baseKeys.GetSize(); ++i) EXPECT_TRUE(SameText(baseKeys[i].View(), pseudoKeys[i]));

    toolrun::Run compare = toolrun::RunIlanguage({"compare", Native("en.txt"), Native("en.txt.pseudo")});
    EXPECT_EQ(compare.status, 0);
    EXPECT_EQ(compare.out, "") << "every text changed, every part kept";
}

TEST_F(CmdPseudoTest, ABaseWithoutEntriesFails) {
    WriteUtf16("empty.txt", u"; nothing\n");
    toolrun::Run run = toolrun::RunIlanguage({"pseudo", Native("empty.txt")});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
}

}  // namespace
