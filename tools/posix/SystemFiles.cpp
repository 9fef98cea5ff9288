// The command's files on POSIX: TMPDIR (or /tmp), and file descriptors.
#include "SystemFiles.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ilanguage {

namespace {

// Temporary files are made under one base folder, and an empty TMPDIR counts as unset. Standard
// input and named scratch files each get a private mkdtemp folder, removed after the file in it,
// since rmdir takes only empty folders. A failed step undoes what came before it and is reported
// as an empty name or a null pointer.
std::string temporaryFolder() {
    const char* base = std::getenv("TMPDIR");
    return base != nullptr && *base != 0 ? base : "/tmp";
}

}  // namespace

bool PrepareStandardOutput() {
    if (::fcntl(STDOUT_FILENO, F_GETFD) >= 0) return true;
    int placeholder = ::open("/dev/null", O_WRONLY);
    // open takes the lowest free number: 1 if only output was closed, but 0 if input was closed
    // too, and then the descriptor is moved to 1.
    if (placeholder >= 0 && placeholder != STDOUT_FILENO) {
        ::dup2(placeholder, STDOUT_FILENO);
        ::close(placeholder);
    }
    return false;
}

// Copied into a folder only this command can use, as the file "-".
std::string CopyStandardInput() {
    std::string folder = temporaryFolder() + "/ilanguage-stdin-XXXXXX";
    if (::mkdtemp(folder.data()) == nullptr) return "";
    std::string path = folder + "/-";
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    bool copied = fd >= 0;
    char block[65536];
    // End of input ends the loop with copied still true, so empty input gives an empty file.
    for (ssize_t got; copied && (got = ::read(STDIN_FILENO, block, sizeof block)) != 0;) {
        if (got < 0 && errno == EINTR) continue;
        // A short write counts as failure, so a truncated copy is never returned.
        copied = got > 0 && ::write(fd, block, static_cast<std::size_t>(got)) == got;
    }
    // close can still report a delayed write error.
    if (fd >= 0 && ::close(fd) != 0) copied = false;
    if (copied) return path;
    RemoveStandardInputCopy(path);
    return "";
}

void RemoveStandardInputCopy(const std::string& name) {
    ::unlink(name.c_str());
    ::rmdir(name.substr(0, name.rfind('/')).c_str());
}

// A file with no name, or one unlinked at once where the file system
// cannot make those.
std::FILE* OpenScratchFile() {
    std::string folder = temporaryFolder();
    int fd = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd < 0) {
        std::string name = folder + "/ilanguage-check-XXXXXX";
        fd = ::mkostemp(name.data(), O_CLOEXEC);
        // The open descriptor keeps the unlinked file's data alive until it is closed.
        if (fd >= 0) ::unlink(name.c_str());
    }
    std::FILE* file = fd >= 0 ? ::fdopen(fd, "w+b") : nullptr;
    // When fdopen fails, the descriptor is still ours to close.
    if (file == nullptr && fd >= 0) ::close(fd);
    return file;
}

NamedScratchFile::NamedScratchFile() {
    const char* base = std::getenv("TMPDIR");
    std::string folder = std::string(base != nullptr && *base != 0 ? base : "/tmp") + "/ilanguage-po-XXXXXX";
    if (::mkdtemp(folder.data()) == nullptr) return;
    // Set only once the folder exists; the destructor takes an empty m_folder to mean there is
    // nothing to remove.
    m_folder = folder;
    m_name = folder + "/file";
}

NamedScratchFile::~NamedScratchFile() {
    if (m_folder.empty()) return;
    ::unlink(m_name.c_str());
    ::rmdir(m_folder.c_str());
}

bool IsRegularOrMissing(const std::string& native) {
    struct stat info {};
    // Without O_NONBLOCK, opening a FIFO would wait for a writer.
    int fd = ::open(native.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    bool regular = fd >= 0 && ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    if (fd >= 0) ::close(fd);
    return regular || fd < 0;
}

std::int64_t LastChangeTime(const std::string& native) {
    struct stat info {};
    return ::stat(native.c_str(), &info) == 0 ? static_cast<std::int64_t>(info.st_mtime) : 0;
}

// fopen takes a name's bytes as they are.
std::string NameForFopen(const std::string& native, NamedScratchFile&) { return native; }

}  // namespace ilanguage
