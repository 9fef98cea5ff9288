// File attributes as the Linux stand-in reads them from a file's status
// and name: a dot file is hidden, a file without write permission read-only.
#include "TestSupport.h"

#include "FileApi.h"

#include <filesystem>
#include <sys/stat.h>

namespace {

class FileApiAttributesTest : public testsupport::TempDirTest {};

TEST_F(FileApiAttributesTest, AttributesOfFilesAndFolders) {
    WriteBytes("file.txt", "x");
    WriteBytes(".hidden", "x");
    std::filesystem::create_directory(m_dir / "folder");
    EXPECT_EQ(GetFileAttributesW(Path("file.txt")), FILE_ATTRIBUTE_ARCHIVE);
    EXPECT_EQ(GetFileAttributesW(Path(".hidden")), FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_HIDDEN);
    EXPECT_EQ(GetFileAttributesW(Path("folder")), FILE_ATTRIBUTE_DIRECTORY);
    EXPECT_EQ(GetFileAttributesW(Backslashed("folder") + u"\\"), FILE_ATTRIBUTE_DIRECTORY);
    EXPECT_EQ(GetFileAttributesW(Path("missing")), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(GetFileAttributesW(Path("file.txt\\")), INVALID_FILE_ATTRIBUTES) << "a file is no folder";
    ASSERT_EQ(::chmod(Native("file.txt").c_str(), 0444), 0);
    EXPECT_EQ(GetFileAttributesW(Path("file.txt")), FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_READONLY);
}

}  // namespace
