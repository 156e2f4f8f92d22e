// The player's single-instance lock: an exclusive lock on a file in the data root's
// private run-time folder, released when the process ends however it ends.
#pragma once

namespace parlune::player {

class PlayerInstanceLock {
public:
    PlayerInstanceLock();
    ~PlayerInstanceLock();
    PlayerInstanceLock(const PlayerInstanceLock&) = delete;
    PlayerInstanceLock& operator=(const PlayerInstanceLock&) = delete;
    bool held() const { return descriptor_ >= 0; }

private:
    int descriptor_ = -1;
};

}  // namespace parlune::player
