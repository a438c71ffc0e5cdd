// Linux: the programs run under Wine, reached through the helper.
#include "platform/SystemModemPoolHost.h"
#include "platform/wine/WineModemPoolHost.h"

namespace pb {

std::shared_ptr<ModemPoolHost> makeSystemModemPoolHost() {
    return std::make_shared<WineModemPoolHost>();
}

} // namespace pb
