#pragma once
// ENG_ASSERT(condition): an invariant of the engine's own bookkeeping that no input can
// break, only a fault in the code: a reference count, a draw command opened inside another.
// The sanitizer build (ROLLVEX_SANITIZE, which defines ROLLVEX_CHECKED) checks them and stops
// at the first broken one, naming it and where it is, so the tests show it; other builds
// compile them out and carry on as the code around them says.

#ifdef ROLLVEX_CHECKED
#include <cstdio>
#include <cstdlib>

namespace eng {
[[noreturn]] inline void assertionFailed(const char* condition, const char* file, int line) {
    std::fprintf(stderr, "%s:%d: engine invariant broken: %s\n", file, line, condition);
    std::abort();
}
}  // namespace eng

#define ENG_ASSERT(condition) \
    ((condition) ? static_cast<void>(0) : ::eng::assertionFailed(#condition, __FILE__, __LINE__))
#else
#define ENG_ASSERT(condition) static_cast<void>(sizeof(condition))
#endif
