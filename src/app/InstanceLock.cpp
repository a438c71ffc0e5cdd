#include "app/InstanceLock.h"

#include "app/Credentials.h"

namespace pb {

InstanceLock::InstanceLock() {
    if (!ensureSettingsDirectory()) return;
    file_ = std::make_unique<QLockFile>(
        QString::fromStdString(settingsDirectory() + "/PoolBridge.lock"));
    // Only a lock whose process is gone is stale, however old it is: a
    // client may run for months.
    file_->setStaleLockTime(0);
    if (!file_->tryLock(0)) heldByAnother_ = file_->error() == QLockFile::LockFailedError;
}

} // namespace pb
