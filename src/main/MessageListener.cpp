#include "MessageListener.h"

#include "FuelKeeper.h"
#include "SFSE/Logger.h"
#include "SFSE/Windows/ErrorText.h"
#include "SFSE/Windows/Process.h"
#include "SFSE/Windows/Threads.h"

namespace EVTProcess {

using SFSE::log::emit;
using SFSE::log::Level;

void MessageListener(SFSE::MessagingInterface::Message* message) {
    if (message->type != 0) {
        return;
    }
    // The worker runs until the process ends and nothing ever waits for it, so its handle is not kept.
    if (SFSE::windows::start_detached_thread(BoostpackThread, 4096)) {
        return;
    }
    const std::uint32_t error = SFSE::windows::last_error();
    const std::string text = SFSE::windows::error_text(error);
    emit(Level::info, "Worker thread not started, error code {}{}{}", error, text.empty() ? "" : ": ", text);
}

} // namespace EVTProcess
