// ilang.h compiled as C++17, as a C++ host of that standard includes it.
#include "header_only.c"
