#include "main/MessageListener.h"

#include "WindowsInclude.h"
#include "main/FuelKeeper.h"

void MessageListener(SFSE::MessagingInterface::Message* message) {
    if (message->type != 0) {
        return;
    }
    // The worker runs until the process ends and nothing ever waits for it, so its handle is not kept.
    const HANDLE worker = CreateThread(nullptr, 4096, EVTProcess::BoostpackThread, nullptr, 0, nullptr);
    if (worker != nullptr) {
        CloseHandle(worker);
    }
}
