// For a test that needs what is set up once per process and never again (GIO reads the
// folders of installed settings schemas at its first use), or that ends something for
// good (the application's loop): the test's body runs in a new run of the test program
// made for that test alone.
#pragma once

namespace parlune::test {

// True in the run made for the current test, whose body then goes on. Anywhere else it
// starts that run, waits for its end, fails the current test with the run's output
// unless it passed (skips it when it skipped), and answers false: the caller returns.
bool inProcessOfItsOwn();

}  // namespace parlune::test
