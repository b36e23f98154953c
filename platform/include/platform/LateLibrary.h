// The shape of a library that the program opens when first needed rather than
// links: its header lists the functions the program calls, by their own
// names, and a table of pointers holds them once the library is open.
#pragma once

// One member of a library's table: a pointer of the function's own type.
#define TENNIS_LATE_POINTER(name) decltype(&::name) name = nullptr;
// One entry of a library's loading, inside `loadFunctions`' callback.
#define TENNIS_LATE_RESOLVE(name) resolve(functions.name, #name);
// A library's name for the loader from its stem and the version its header
// gives, so that the library opened is the one the program was built with.
#define TENNIS_LATE_TEXT(value) #value
#define TENNIS_LATE_SONAME(stem, version) stem TENNIS_LATE_TEXT(version)
