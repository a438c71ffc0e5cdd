// The modem-pool host of the machine this program runs on: in this process
// on Windows (platform/win32), through the Wine helper on Linux
// (platform/wine). The build links one of the two.
#pragma once

#include "bridge/ModemPoolHost.h"

#include <memory>

namespace pb {

std::shared_ptr<ModemPoolHost> makeSystemModemPoolHost();

} // namespace pb
