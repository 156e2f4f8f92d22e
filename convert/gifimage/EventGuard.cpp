// The exception display behind the guarded events, replaceable by the program (and by
// tests that count what was shown).
#include "convert/gifimage/EventGuard.h"

#include <cstdio>

namespace parlune::gifimage {
namespace {
ExceptionDisplay& display() {
    static ExceptionDisplay current;
    return current;
}
}  // namespace

void setExceptionDisplay(ExceptionDisplay newDisplay) { display() = std::move(newDisplay); }

void showException(const Exception& error) {
    if (display()) {
        display()(error);
        return;
    }
    std::fprintf(stderr, "%s\n", error.what());
}

}  // namespace parlune::gifimage
