// One client per settings folder. Two clients on the same settings would
// share the note of the numbers left online (the second one's login would
// take the first one's live numbers offline) and, both running the service,
// send every SMS twice. The lock is a file in the folder that names the
// process holding it; a lock left by a client that was killed is taken over.
#pragma once

#include <QLockFile>

#include <memory>

namespace pb {

class InstanceLock {
public:
    // Tries to take the lock of the settings folder (made when missing).
    InstanceLock();
    // Another client holds it. (A folder that cannot be written at all
    // holds no settings to share: that client runs, unlocked.)
    bool heldByAnother() const { return heldByAnother_; }

private:
    std::unique_ptr<QLockFile> file_;
    bool heldByAnother_ = false;
};

} // namespace pb
