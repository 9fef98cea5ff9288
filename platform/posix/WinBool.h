// TRUE and FALSE for the BOOL results of the stand-ins. Kept out of the
// installed headers, where they could meet a host's own macros of the same
// names; a host compares a BOOL with 0.
#pragma once

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif
