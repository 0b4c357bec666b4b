#pragma once

#include "SFSE/Interfaces.h"

namespace EVTProcess {

// Starts a fuel keeper for every message of type 0 the host sends, and logs a start that failed; remembers
// nothing between messages.
void MessageListener(SFSE::MessagingInterface::Message* message);

} // namespace EVTProcess
