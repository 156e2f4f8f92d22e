/*
 * Probes the test root by making a throwaway folder, asking statx for its birth time and removing
 * the folder again.
 */
#include "tests/support/BirthTimes.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <filesystem>

#include "tests/support/TestEnvironment.h"

namespace parlune::test {

bool testRootKeepsBirthTimes() {
    const std::filesystem::path folder = freshFolder("birth-time-probe");
    struct statx info {};
    // Both the mask bit and a nonzero time are needed; either one alone counts as no birth time.
    const bool kept = ::statx(AT_FDCWD, folder.c_str(), AT_STATX_SYNC_AS_STAT, STATX_BTIME, &info) == 0 &&
                      (info.stx_mask & STATX_BTIME) != 0 && (info.stx_btime.tv_sec != 0 || info.stx_btime.tv_nsec != 0);
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    return kept;
}

}  // namespace parlune::test
