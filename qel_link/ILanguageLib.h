// The host framework's language library interface, as this stand-in of the
// framework's link library supplies it.
#pragma once

#include <cstdint>

// Exported by libQEL_link alone (CMake defines QEL_link_EXPORTS for its own
// sources), imported by everything else that includes this.
#if defined(_WIN32) && defined(QEL_link_EXPORTS)
#define QEL_LINK_API __declspec(dllexport)
#elif defined(_WIN32)
#define QEL_LINK_API __declspec(dllimport)
#else
#define QEL_LINK_API __attribute__((visibility("default")))
#endif

namespace qel::link {

class QEL_LINK_API ILanguageLib {
public:
    // Forgets the object, if it is the one the framework knows.
    virtual ~ILanguageLib();
    virtual std::int32_t Invoke(std::int32_t nParam1, std::int32_t nParam2) = 0;

protected:
    // Makes the object known to the framework.
    ILanguageLib();
    ILanguageLib(const ILanguageLib&) = delete;
    ILanguageLib& operator=(const ILanguageLib&) = delete;
};

// The framework side: the language library object made known last and not
// yet forgotten, or null.
QEL_LINK_API ILanguageLib* GetLanguageLib();

// Told about every object the framework learns of (bKnown true, from inside
// the ILanguageLib constructor) and forgets (bKnown false, from inside the
// destructor). A host sets it to follow a language library's load and
// unload; null stops the calls. The object is not whole while it is told:
// the listener may keep or compare the pointer, but must not call the
// object (Invoke included) from inside the call; call it afterwards.
using LanguageLibListener = void (*)(ILanguageLib* pLib, bool bKnown);
QEL_LINK_API void SetLanguageLibListener(LanguageLibListener listener);

}  // namespace qel::link
