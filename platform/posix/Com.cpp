// Per-thread initialisation and in-process creation of the shortcut classes.
#include "Com.h"

#include "ShellLink.h"

namespace {

// The model means something only while the count is above zero. Once the last initialisation is
// undone, the thread's next CoInitializeEx may choose the other model.
struct ThreadApartment {
    int initialisations = 0;  // successful CoInitialize(Ex) calls not yet undone
    DWORD model = COINIT_APARTMENTTHREADED;
};

thread_local ThreadApartment t_apartment;

// Only the threading-model bit decides the apartment.
DWORD modelOf(DWORD coInit) {
    return (coInit & COINIT_APARTMENTTHREADED) != 0 ? COINIT_APARTMENTTHREADED : COINIT_MULTITHREADED;
}

IUnknown* createObject(REFCLSID rclsid) {
    if (rclsid == CLSID_ShellLink) return CreateShellLinkObject();
    if (rclsid == CLSID_InternetShortcut) return CreateInternetShortcutObject();
    return nullptr;
}

}  // namespace

HRESULT CoInitialize(void* reserved) { return CoInitializeEx(reserved, COINIT_APARTMENTTHREADED); }

HRESULT CoInitializeEx(void* reserved, DWORD coInit) {
    if (reserved != nullptr) return E_INVALIDARG;
    ThreadApartment& apartment = t_apartment;
    if (apartment.initialisations == 0) {
        apartment.model = modelOf(coInit);
        apartment.initialisations = 1;
        return S_OK;
    }
    // The count is left alone here, so a refused call must not be paired with CoUninitialize;
    // doing so would undo an earlier success.
    if (apartment.model != modelOf(coInit)) return RPC_E_CHANGED_MODE;
    ++apartment.initialisations;
    return S_FALSE;
}

void CoUninitialize() {
    // Surplus calls stop at zero, so they cannot cancel a later initialisation.
    if (t_apartment.initialisations > 0) --t_apartment.initialisations;
}

HRESULT CoCreateInstance(REFCLSID rclsid, IUnknown* pUnkOuter, DWORD dwClsContext, REFIID riid, void** ppv) {
    if (ppv == nullptr) return E_POINTER;
    *ppv = nullptr;
    if (t_apartment.initialisations == 0) return CO_E_NOTINITIALIZED;
    if (pUnkOuter != nullptr) return CLASS_E_NOAGGREGATION;
    bool known = rclsid == CLSID_ShellLink || rclsid == CLSID_InternetShortcut;
    // Unknown classes are turned away before createObject runs, which lets a null from it be
    // reported as lack of memory.
    if (!known || (dwClsContext & CLSCTX_INPROC_SERVER) == 0) return REGDB_E_CLASSNOTREG;
    IUnknown* object = createObject(rclsid);
    if (object == nullptr) return E_OUTOFMEMORY;
    HRESULT hr = object->QueryInterface(riid, ppv);
    // Gives up the creation reference. After a successful QueryInterface the caller's own
    // reference keeps the object alive; after a failed one this release lets the object go.
    object->Release();
    return hr;
}
