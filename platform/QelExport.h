// Export macro for every symbol a host may link against.
#pragma once

#if defined(_WIN32)
#  define QEL_MSG_API __declspec(dllexport)
#else
#  define QEL_MSG_API __attribute__((visibility("default")))
#endif
