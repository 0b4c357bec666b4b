#pragma once

#include "host/HostPoolBlock.h"
#include "host/HostRecords.h"
#include "run/Options.h"
#include "run/Timeline.h"

#include <mutex>
#include <string>
#include <vector>

namespace EVTSim::host {

// The simulated script extender's side of the records: the load interface and the three interfaces it hands
// out by number, shaped by the options. Plugins call back through plain function pointers that carry no
// context, so there is one process-wide host.
class Host {
public:
    // Builds the process-wide host once; it is never destroyed, since plugin threads may call it until the
    // end.
    static Host& Start(const HostOptions& options, REL::Version gameVersion);
    static Host& Instance();

    const LoadInterface* load_interface() const { return &load_interface_; }
    // The game version the host reports, and checks the address library for.
    REL::Version game_version() const { return game_version_; }

    // The handle that the load interface reports while this plugin's SFSEPlugin_Load runs.
    void begin_plugin_load(PluginHandle handle);
    // Prints the state of every pool block the plugin was handed during its load.
    void end_plugin_load();

    // Sends one message of each type, in order, to every listener registered for sender "SFSE", each one an
    // event of the timeline.
    void deliver_messages(const std::vector<std::uint32_t>& types, const Timeline& timeline);

private:
    struct Registration {
        PluginHandle handle;
        std::string sender;
        MessageListener listener;
    };
    struct PoolGrant {
        PluginHandle handle;
        HostPoolBlock block;
    };

    Host(const HostOptions& options, REL::Version gameVersion);

    // The callbacks, named after the records' slots they fill (queryInterface: QueryInterface), as the test
    // kit's FakeHost names its own.
    static void* QueryInterface(std::uint32_t number);
    static PluginHandle GetPluginHandle();
    static void* PluginInfoByName(const char* name);
    static bool RegisterListener(PluginHandle handle, const char* sender, MessageListener listener);
    static bool Dispatch(PluginHandle handle, std::uint32_t type, void* data, std::uint32_t length,
                         const char* receiver);
    static void* AllocateFromBranchPool(PluginHandle handle, std::uint64_t size);
    static void* AllocateFromLocalPool(PluginHandle handle, std::uint64_t size);
    static void RegisterMenuCallback(void* callback);

    void* grant(const char* pool, PluginHandle handle, std::uint64_t size);

    HostOptions options_;
    REL::Version game_version_;
    LoadInterface load_interface_{};
    MessagingInterface messaging_{};
    TrampolineInterface trampoline_{};
    MenuInterface menu_{};

    std::mutex lock_;
    PluginHandle current_handle_ = 0;
    std::vector<Registration> registrations_;
    std::vector<PoolGrant> grants_;
};

} // namespace EVTSim::host
