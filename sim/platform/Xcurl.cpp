// Stands in for the Game Pass build's network library: the plugin only checks whether a module of this name
// is loaded.

extern "C" __declspec(dllexport) const char* SimPlatformName() {
    return "gamepass";
}
