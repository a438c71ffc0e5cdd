/*
 * Maps each service state to its status-pane text, button enablement and stop caption: start is
 * enabled only when idle or stopped, stop only while running or stopping.
 */
#include "bridge/rules/ServiceStates.h"

namespace pb {

ServiceStateLook lookOf(ServiceState state) {
    switch (state) {
    case ServiceState::Idle:
        return {"状态：等待启动服务", true, false, "结束服务"};
    case ServiceState::Running:
        return {"状态：正在服务", false, true, "结束服务"};
    case ServiceState::Stopping:
        return {"状态：结束服务中", false, true, "结束服务中"};
    case ServiceState::Stopped:
        return {"状态：已结束服务", true, false, "已结束服务"};
    }
    return lookOf(ServiceState::Idle);
}

} // namespace pb
