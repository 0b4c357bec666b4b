#include "MessageListener.h"

#include "FuelKeeper.h"
#include "SFSE/Windows/Process.h"

namespace EVTProcess {

void MessageListener(SFSE::MessagingInterface::Message* message) {
    if (message->type != 0) {
        return;
    }
    // The worker runs until the process ends and nothing ever waits for it, so its handle is not kept.
    SFSE::windows::start_detached_thread(BoostpackThread, 4096);
}

} // namespace EVTProcess
