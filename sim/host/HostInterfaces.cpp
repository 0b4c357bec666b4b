/*
 * Plays the script extender towards plugins: it fills the interface records with static callbacks,
 * hands them out by number and logs what plugins ask for. The callbacks carry no context, so they
 * reach the state through the one process-wide Host, which Start must have built. Around each
 * plugin's load, begin_plugin_load sets the handle that the plugin then reads back, and
 * end_plugin_load reports the pool blocks granted under it. Listeners registered on the way are
 * called later by deliver_messages. The lock guards the handle, the registrations and the grants;
 * the records are filled in the constructor and only handed out afterwards.
 */
#include "host/HostInterfaces.h"

#include "run/Console.h"

#include <cstring>
#include <stdexcept>

namespace EVTSim::host {

namespace {

Host* activeHost = nullptr;

constexpr const char* kHostSender = "SFSE";

// What current host builds report; the menu interface has grown a second version.
constexpr std::uint32_t kFirstInterfaceVersion = 1;
constexpr std::uint32_t kCurrentMenuVersion = 2;

// A null pointer prints as null without quotes, which tells it from the text "null", and is kept
// away from std::string, which must not be built from one.
std::string Quoted(const char* text) {
    return text == nullptr ? std::string("null") : "\"" + std::string(text) + "\"";
}

} // namespace

Host& Host::Start(const HostOptions& options, REL::Version gameVersion) {
    // Later calls get the existing host and their arguments are ignored. No lock guards this
    // check, so the first call must finish before other threads use the host.
    if (activeHost == nullptr) {
        activeHost = new Host(options, gameVersion);
    }
    return *activeHost;
}

Host& Host::Instance() {
    if (activeHost == nullptr) {
        throw std::logic_error("host not started");
    }
    return *activeHost;
}

Host::Host(const HostOptions& options, REL::Version gameVersion)
    : options_(options), game_version_(options.gameVersion.value_or(gameVersion)) {
    const REL::Version& reported = game_version_;
    load_interface_.hostVersion = options.hostVersion.Packed();
    load_interface_.gameVersion = reported.Packed();
    load_interface_.queryInterface = &Host::QueryInterface;
    load_interface_.getPluginHandle = &Host::GetPluginHandle;
    load_interface_.pluginInfoByName = &Host::PluginInfoByName;

    // The most specific option wins. With none set, messaging and trampoline report 1 and menu 2;
    // with only interfaceVersion 3, all three report 3; a menuVersion of 5 beside it changes the
    // menu alone.
    const std::uint32_t common = options.interfaceVersion.value_or(kFirstInterfaceVersion);
    messaging_.interfaceVersion = options.messagingVersion.value_or(common);
    messaging_.registerListener = &Host::RegisterListener;
    messaging_.dispatch = &Host::Dispatch;

    trampoline_.interfaceVersion = common;
    trampoline_.allocateFromBranchPool = &Host::AllocateFromBranchPool;
    trampoline_.allocateFromLocalPool = &Host::AllocateFromLocalPool;

    menu_.interfaceVersion =
        options.menuVersion.value_or(options.interfaceVersion.value_or(kCurrentMenuVersion));
    menu_.registerCallback = &Host::RegisterMenuCallback;

    console::Line(Format("host: version %s (0x%08X), game version %s (0x%08X) in the load interface",
                         options.hostVersion.text(".").c_str(), load_interface_.hostVersion,
                         reported.text(".").c_str(), load_interface_.gameVersion));
}

void Host::begin_plugin_load(PluginHandle handle) {
    const std::lock_guard guard(lock_);
    current_handle_ = handle;
}

void Host::end_plugin_load() {
    const std::lock_guard guard(lock_);
    bool any = false;
    // Grants are kept across plugins, so the handle picks out those of the plugin that has just
    // loaded.
    for (const PoolGrant& grant : grants_) {
        if (grant.handle == current_handle_) {
            console::Line("host pool block: " + grant.block.describe());
            any = true;
        }
    }
    if (!any) {
        console::Line("host pool block: none");
    }
}

void Host::deliver_messages(const std::vector<std::uint32_t>& types, const Timeline& timeline) {
    std::vector<Registration> registrations;
    {
        const std::lock_guard guard(lock_);
        // Listeners run on this copy without the lock: one that registers another listener would
        // otherwise lock the mutex twice on the same thread. A listener added during delivery gets
        // nothing from this call.
        registrations = registrations_;
    }
    for (const std::uint32_t type : types) {
        for (const Registration& registration : registrations) {
            if (registration.sender != kHostSender) {
                continue;
            }
            timeline.event_now(
                Format("host: message type %u -> plugin handle %u", type, registration.handle));
            // The message lives on the stack and carries no data, so a listener must not keep the
            // pointer.
            Message message{kHostSender, type, 0, nullptr};
            registration.listener(&message);
        }
    }
}

void* Host::QueryInterface(std::uint32_t number) {
    Host& host = Instance();
    void* answer = nullptr;
    const char* name = "unknown";
    std::uint32_t version = 0;
    // An interface switched off by the options still sets name and version, but the null answer
    // selects the log line that shows neither.
    const auto offer = [&](const char* what, bool offered, auto& record) {
        name = what;
        answer = offered ? &record : nullptr;
        version = record.interfaceVersion;
    };
    switch (static_cast<InterfaceNumber>(number)) {
    case InterfaceNumber::messaging:
        offer("messaging", host.options_.messaging, host.messaging_);
        break;
    case InterfaceNumber::trampoline:
        offer("trampoline", host.options_.trampoline, host.trampoline_);
        break;
    case InterfaceNumber::menu:
        offer("menu", host.options_.menu, host.menu_);
        break;
    default:
        break;
    }
    console::Line(answer != nullptr ? Format("host: query interface %u -> %s v%u", number, name, version)
                                    : Format("host: query interface %u -> null", number));
    return answer;
}

PluginHandle Host::GetPluginHandle() {
    Host& host = Instance();
    const std::lock_guard guard(host.lock_);
    return host.current_handle_;
}

void* Host::PluginInfoByName(const char* name) {
    console::Line("host: load interface function at 0x20 called with " + Quoted(name));
    return nullptr;
}

bool Host::RegisterListener(PluginHandle handle, const char* sender, MessageListener listener) {
    Host& host = Instance();
    const bool accepted = !host.options_.refuseListener && listener != nullptr;
    console::Line(Format("host: register listener, plugin handle %u, sender %s -> %s", handle,
                         Quoted(sender).c_str(), accepted ? "accepted" : "refused"));
    if (accepted) {
        const std::lock_guard guard(host.lock_);
        // A null sender is stored as an empty string, which deliver_messages does not match, so
        // such a listener is accepted but gets no messages. One registered twice is called twice.
        host.registrations_.push_back({handle, sender == nullptr ? std::string() : sender, listener});
    }
    return accepted;
}

// Nothing is passed on to other plugins: the request is logged, and the caller is told that it
// failed.
bool Host::Dispatch(PluginHandle handle, std::uint32_t type, void*, std::uint32_t length,
                    const char* receiver) {
    console::Line(Format("host: dispatch from plugin handle %u, type %u, %u bytes, receiver %s -> false",
                         handle, type, length, Quoted(receiver).c_str()));
    return false;
}

void* Host::AllocateFromBranchPool(PluginHandle handle, std::uint64_t size) {
    return Instance().grant("branch", handle, size);
}

void* Host::AllocateFromLocalPool(PluginHandle handle, std::uint64_t size) {
    return Instance().grant("local", handle, size);
}

void Host::RegisterMenuCallback(void*) {
    console::Line("host: menu function called");
}

void* Host::grant(const char* pool, PluginHandle handle, std::uint64_t size) {
    void* answer = nullptr;
    if (!options_.poolNull) {
        HostPoolBlock block(static_cast<std::size_t>(size));
        // The pointer is taken before the block moves into grants_, and the vector may move it
        // again as it grows, so HostPoolBlock must keep its data address across moves.
        answer = block.data();
        if (answer != nullptr) {
            const std::lock_guard guard(lock_);
            // Nothing is removed from grants_, so the block outlives the plugin's load and
            // end_plugin_load can still describe it.
            grants_.push_back({handle, std::move(block)});
        }
    }
    console::Line(Format("host: trampoline %s pool request, plugin handle %u, %llu bytes -> %s", pool, handle,
                         static_cast<unsigned long long>(size), answer != nullptr ? "block" : "null"));
    return answer;
}

} // namespace EVTSim::host
