// The shape of a library that the program opens when first needed rather than
// links: its header lists the functions the program calls, by their own
// names, and a table of pointers holds them once the library is open.
#pragma once

// One member of a library's table: a pointer of the function's own type.
#define TENNIS_LATE_POINTER(name) decltype(&::name) name = nullptr;
