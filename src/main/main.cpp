#include "SFSE/Logger.h"

extern "C" __declspec(dllexport) bool SFSEPlugin_Load(const void*) {
    SFSE::log::start_logging();
    return false;
}
