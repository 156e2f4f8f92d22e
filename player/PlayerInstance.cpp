// The single-instance lock over flock(2).
#include "player/PlayerInstance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "platform/root/DataRoot.h"

namespace parlune::player {

// LOCK_NB makes a second instance fail at once rather than wait; on that failure, or when open
// fails, descriptor_ stays -1 and held() is false.
PlayerInstanceLock::PlayerInstanceLock() {
    const auto path = parlune::platform::runtimeFolder() / "parlune-player.lock";
    descriptor_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (descriptor_ >= 0 && ::flock(descriptor_, LOCK_EX | LOCK_NB) != 0) {
        ::close(descriptor_);
        descriptor_ = -1;
    }
}

PlayerInstanceLock::~PlayerInstanceLock() {
    // Closing the descriptor releases the flock.
    if (descriptor_ >= 0) ::close(descriptor_);
}

}  // namespace parlune::player
