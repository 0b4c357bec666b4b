/*
 * Tests how Init takes the plugin handle and the interfaces from a host, here a fake one that
 * answers from a table of numbers. What Init stores lasts for the whole process and a second Init
 * leaves it alone, so each test that checks stored values needs a process in which no other test
 * has called Init.
 */
#include "SFSE/API.h"

#include "AddressLibraryLoadSupport.h"
#include "CapturedLog.h"
#include "FakeHost.h"

#include <gtest/gtest.h>

namespace {

using EVTTest::CapturedLog;
using EVTTest::FakeHost;

SFSE::MessagingInterface Messaging(std::uint32_t version) {
    return {version, nullptr, nullptr};
}

TEST(HostGlue, NothingIsStoredBeforeInit) {
    EXPECT_EQ(SFSE::StoredPluginHandle(), 0xFFFFFFFFu);
    EXPECT_EQ(SFSE::StoredMessagingInterface(), nullptr);
    EXPECT_EQ(SFSE::StoredTrampolineInterface(), nullptr);
    EXPECT_EQ(SFSE::StoredMenuInterface(), nullptr);
}

TEST(HostGlue, InitStoresTheHandleAndEachInterfaceByNumber) {
    const EVTTest::address_library_load::GameProcess game;
    SFSE::MessagingInterface messaging = Messaging(1);
    SFSE::MenuInterface menu{0, nullptr};
    // The trampoline interface is left out on purpose, so the host answers null for it.
    FakeHost::interfaces = {{1, &messaging}, {3, &menu}};

    const CapturedLog log;
    SFSE::Init(&FakeHost::load, false);
    EXPECT_EQ(SFSE::StoredPluginHandle(), 7u);
    EXPECT_EQ(SFSE::StoredMessagingInterface(), &messaging);
    EXPECT_EQ(SFSE::StoredTrampolineInterface(), nullptr) << "a missing interface stays null";
    EXPECT_EQ(SFSE::StoredMenuInterface(), &menu);
    EXPECT_TRUE(log.lines().empty()) << "versions 0 and 1 and a null answer pass without a word";
    EXPECT_EQ(FakeHost::load.GameVersion(), REL::Version(1, 14, 74, 0));
}

TEST(HostGlue, ASecondInitChangesNothing) {
    const EVTTest::address_library_load::GameProcess game;
    SFSE::MessagingInterface first = Messaging(1);
    SFSE::MessagingInterface second = Messaging(1);
    FakeHost::interfaces = {{1, &first}};
    SFSE::Init(&FakeHost::load, false);

    FakeHost::interfaces = {{1, &second}};
    // Both the handle and the messaging interface now differ from the first call, so a second
    // store of either would show below.
    FakeHost::handle = 8;
    SFSE::Init(&FakeHost::load, false);
    EXPECT_EQ(SFSE::StoredPluginHandle(), 7u);
    EXPECT_EQ(SFSE::StoredMessagingInterface(), &first);
}

TEST(HostGlue, ANewerInterfaceIsWarnedAboutOnceAndStillUsed) {
    const EVTTest::address_library_load::GameProcess game;
    // Version 2 is one above the version that passes silently in the test before last, so it
    // brings the warning. The interface is stored all the same.
    SFSE::MessagingInterface messaging = Messaging(2);
    FakeHost::interfaces = {{1, &messaging}};
    const CapturedLog log;
    SFSE::Init(&FakeHost::load, false);
    EXPECT_EQ(SFSE::StoredMessagingInterface(), &messaging);
    EXPECT_EQ(log.lines(), std::vector<std::string>{"[W] interface definition is out of date"});
}

TEST(HostGlueDeathTest, ANullLoadInterfaceIsFatal) {
    EXPECT_FATAL(SFSE::Init(nullptr, true), "interface is null");
}

} // namespace
