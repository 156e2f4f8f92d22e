// Whether the file system the tests run on records when a folder was made: a fact of the
// machine, asked of the kernel here and not through the code under test, so a test that
// needs birth times skips only where the machine keeps none, never because that code
// failed to read them.
#pragma once

namespace parlune::test {

// True when a folder made now in the test root has a birth time (statx reports one and it
// is not 0).
bool testRootKeepsBirthTimes();

}  // namespace parlune::test
