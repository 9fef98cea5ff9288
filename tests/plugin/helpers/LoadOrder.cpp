// plugin_load_order LIBRARY MESSAGE_FILE: loads libILanguage.so with dlopen,
// unloads it with dlclose, and prints what the framework stand-in saw. It
// does not link the library, so dlopen really loads it and dlclose really
// unloads it. The state of the message table is read through the library's
// exported CQelMSGFunction calls, from inside the framework's notifications.
#include "ILanguageLib.h"

#include <cstdio>
#include <dlfcn.h>
#include <string>

namespace {

using IsEmptyMapFn = bool (*)();
using AddFileFn = void (*)(const char16_t*);
using LoadFileFn = bool (*)();

const char* g_library = nullptr;
std::u16string g_messageFile;
IsEmptyMapFn g_isEmptyMap = nullptr;
qel::link::ILanguageLib* g_known = nullptr;

// The library is still being loaded here, so it is found by name, not by handle.
bool ResolveTableCalls(AddFileFn& addFile, LoadFileFn& loadFile) {
    void* self = dlopen(g_library, RTLD_NOW | RTLD_NOLOAD);
    if (self == nullptr) return false;
    g_isEmptyMap = reinterpret_cast<IsEmptyMapFn>(dlsym(self, "_ZN15CQelMSGFunction10IsEmptyMapEv"));
    addFile = reinterpret_cast<AddFileFn>(dlsym(self, "_ZN15CQelMSGFunction7AddFileEPKDs"));
    loadFile = reinterpret_cast<LoadFileFn>(dlsym(self, "_ZN15CQelMSGFunction8LoadFileEv"));
    dlclose(self);
    return g_isEmptyMap != nullptr && addFile != nullptr && loadFile != nullptr;
}

const char* TableState() { return g_isEmptyMap() ? "empty" : "filled"; }

void OnLanguageLib(qel::link::ILanguageLib* lib, bool known) {
    if (known) {
        g_known = lib;
        AddFileFn addFile = nullptr;
        LoadFileFn loadFile = nullptr;
        if (!ResolveTableCalls(addFile, loadFile)) {
            std::printf("made known: table calls not found\n");
            return;
        }
        std::printf("made known: table %s\n", TableState());
        addFile(g_messageFile.c_str());
        loadFile();
        std::printf("made known: table %s after loading\n", TableState());
    } else {
        std::printf("forgotten: %s object, table %s\n", lib == g_known ? "same" : "another", TableState());
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: plugin_load_order LIBRARY MESSAGE_FILE\n");
        return 2;
    }
    std::setvbuf(stdout, nullptr, _IONBF, 0);  // what was seen survives a crash
    g_library = argv[1];
    for (const char* p = argv[2]; *p != '\0'; ++p) g_messageFile.push_back(static_cast<unsigned char>(*p));
    qel::link::SetLanguageLibListener(OnLanguageLib);

    void* library = dlopen(g_library, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        std::printf("dlopen failed: %s\n", dlerror());
        return 1;
    }
    std::printf("loaded: framework knows %s, table %s\n",
                qel::link::GetLanguageLib() == g_known && g_known != nullptr ? "it" : "another", TableState());
    dlclose(library);
    bool gone = dlopen(g_library, RTLD_NOW | RTLD_NOLOAD) == nullptr;
    std::printf("unloaded: library %s, framework knows %s\n", gone ? "gone" : "still loaded",
                qel::link::GetLanguageLib() == nullptr ? "none" : "one");
    return 0;
}
