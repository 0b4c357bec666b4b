// Stands in for the Steam client library: the plugin only checks whether a module of this name is loaded.

extern "C" __declspec(dllexport) const char* SimPlatformName() {
    return "steam";
}
