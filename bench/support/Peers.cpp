// Peers: Qt's and ICU's catalogues, compiled by their own tools.
#include "Peers.h"

#include "BenchSupport.h"

#include <unicode/ures.h>

#include <filesystem>

namespace bench {

void CompileQtCatalogue(const std::string& poPath, const std::string& qmPath) {
    Require(RunProgram({"lconvert", "-i", poPath, "-o", qmPath}) == 0, "lconvert failed on " + poPath);
}

void CompileIcuBundle(const std::string& sourcePath, const std::string& folder) {
    std::filesystem::create_directories(folder);
    Require(RunProgram({"genrb", "-q", "-e", "UTF-8", "-d", folder, sourcePath}) == 0, "genrb failed on " + sourcePath);
}

QtCatalogue::QtCatalogue(const std::string& qmPath) {
    Require(m_translator.load(QString::fromStdString(qmPath)), "QTranslator cannot load " + qmPath);
}

IcuBundle::IcuBundle(const std::string& folder) {
    UErrorCode status = U_ZERO_ERROR;
    // A path that ends in a separator names a folder of .res files; ICU 72
    // finds none by a relative one, so it is made absolute.
    std::string path = std::filesystem::absolute(folder).string() + "/";
    m_bundle = ures_openDirect(path.c_str(), "root", &status);
    Require(U_SUCCESS(status), std::string("ICU cannot open the bundle in ") + folder + ": " + u_errorName(status));
}

IcuBundle::~IcuBundle() { ures_close(m_bundle); }

const char16_t* IcuBundle::Text(const char* key, int& length) const {
    UErrorCode status = U_ZERO_ERROR;
    int32_t units = 0;
    const UChar* text = ures_getStringByKey(m_bundle, key, &units, &status);
    length = units;
    return U_SUCCESS(status) ? text : nullptr;
}

}  // namespace bench
