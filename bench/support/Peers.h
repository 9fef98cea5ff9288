// The compiled peers a host could use instead, on the same entries: Qt's
// QTranslator on a .qm that lconvert compiles from the .po, and an ICU
// resource bundle that genrb compiles from its source. Both map what was
// compiled and look keys up in it.
#pragma once

#include <QString>
#include <QTranslator>

#include <string>

struct UResourceBundle;

namespace bench {

// poPath compiled into qmPath by lconvert; aborts when it fails.
void CompileQtCatalogue(const std::string& poPath, const std::string& qmPath);
// An ICU bundle's source compiled into folder/root.res by genrb; aborts when it fails.
void CompileIcuBundle(const std::string& sourcePath, const std::string& folder);

// Needs no application object: a host's translate() comes here.
class QtCatalogue {
public:
    explicit QtCatalogue(const std::string& qmPath);
    // Null when the catalogue lacks the key.
    QString Text(const char* key) const { return m_translator.translate("", key); }

private:
    QTranslator m_translator;
};

class IcuBundle {
public:
    explicit IcuBundle(const std::string& folder);
    ~IcuBundle();
    IcuBundle(const IcuBundle&) = delete;
    IcuBundle& operator=(const IcuBundle&) = delete;
    // The text in the mapped bundle (not a copy), or null when it lacks the key.
    const char16_t* Text(const char* key, int& length) const;

private:
    UResourceBundle* m_bundle = nullptr;
};

}  // namespace bench
