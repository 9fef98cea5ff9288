// What Microsoft's static runtime gives a program and a host built here on
// Wine's C runtime alone lacks: the entry that fetches the arguments and
// calls main, array new and delete, and the terminate handler compiled
// code calls when an exception escapes a destructor.
#include <stdlib.h>

int main(int argc, char** argv);

extern "C" int __cdecl __getmainargs(int* argc, char*** argv, char*** env, int expand, int* startup);

extern "C" int mainCRTStartup() {
    int argc = 0;
    int startup = 0;
    char** argv = nullptr;
    char** env = nullptr;
    __getmainargs(&argc, &argv, &env, 0, &startup);
    exit(main(argc, argv));
}

extern "C" void __std_terminate() { abort(); }

// No std::bad_alloc without a standard library: a test host ends instead.
void* operator new[](size_t bytes) {
    void* block = malloc(bytes != 0 ? bytes : 1);
    if (block == nullptr) abort();
    return block;
}
void operator delete[](void* block) noexcept { free(block); }

// The vtable RTTI's type descriptors name, which Wine's runtime DLLs do not
// export; the link points ??_7type_info@@6B@ here (/alternatename). Matching
// a thrown type to a catch compares the descriptors' names, not this.
extern "C" const void* const ilang_type_info_vtable[2] = {nullptr, nullptr};
