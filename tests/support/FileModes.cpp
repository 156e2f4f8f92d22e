// File modes that bind root too: capabilities are per thread on Linux, so the test's
// thread lowers its effective set and raises it again from the permitted set.
#include "tests/support/FileModes.h"

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <stdexcept>

namespace parlune::test {
namespace {

// The capabilities that let a process read, write and search past a file's mode.
constexpr unsigned kOverrides = (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH);

struct Capabilities {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[2]{};
};

Capabilities current() {
    Capabilities caps;
    if (::syscall(SYS_capget, &caps.header, caps.data) != 0) throw std::runtime_error("capget failed");
    return caps;
}

void setEffective(bool overrides) {
    Capabilities caps = current();
    if (overrides)
        caps.data[0].effective |= caps.data[0].permitted & kOverrides;
    else
        caps.data[0].effective &= ~kOverrides;
    if (::syscall(SYS_capset, &caps.header, caps.data) != 0) throw std::runtime_error("capset failed");
}

}  // namespace

FileModesBind::FileModesBind() {
    if ((current().data[0].effective & kOverrides) != 0) {
        setEffective(false);
        m_droppedOverride = true;
    }
}

FileModesBind::~FileModesBind() {
    try {
        if (m_droppedOverride) setEffective(true);
    } catch (...) {
        // Raising back what the permitted set holds does not fail; nothing more to do.
    }
}

UnwritableFolder::UnwritableFolder(std::filesystem::path folder) : m_folder(std::move(folder)) {
    std::filesystem::permissions(m_folder, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
}

UnwritableFolder::~UnwritableFolder() {
    std::error_code ignored;
    std::filesystem::permissions(m_folder, std::filesystem::perms::owner_all, ignored);
}

}  // namespace parlune::test
