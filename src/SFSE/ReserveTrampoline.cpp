/*
 * Gives the default trampoline its block, from the host's pool if asked for and available,
 * otherwise from a reservation of its own.
 */
#include "SFSE/API.h"
#include "SFSE/Trampoline.h"

namespace SFSE {

void ReserveTrampoline(std::uint64_t size, bool tryHostPool) {
    Trampoline& trampoline = DefaultTrampoline();
    if (tryHostPool) {
        if (const TrampolineInterface* host = StoredTrampolineInterface()) {
            // A null block is no error here: control falls through to create.
            if (void* block = host->AllocateFromHostPool(size)) {
                trampoline.adopt(block, size);
                return;
            }
        }
    }
    trampoline.create(size);
}

} // namespace SFSE
