# The test sources of each program, listed so that a file joins a program only when it is named here. The pure
# list is shared with the native build.
set(everthrust_tests_dir "${CMAKE_CURRENT_LIST_DIR}")

set(pure_tests
    "${everthrust_tests_dir}/pure/AddressLibraryDecodePathsTest.cpp"
    "${everthrust_tests_dir}/pure/AddressLibraryEncoderTest.cpp"
    "${everthrust_tests_dir}/pure/AddressLibraryFileNameRuleTest.cpp"
    "${everthrust_tests_dir}/pure/AddressLibraryFormatTest.cpp"
    "${everthrust_tests_dir}/pure/AddressLibraryNamesTest.cpp"
    "${everthrust_tests_dir}/pure/AddressLibraryRealDataTest.cpp"
    "${everthrust_tests_dir}/pure/AddressLibrarySortTest.cpp"
    "${everthrust_tests_dir}/pure/ImageLayoutTest.cpp"
    "${everthrust_tests_dir}/pure/IniReaderTest.cpp"
    "${everthrust_tests_dir}/pure/ModuleSectionsTest.cpp"
    "${everthrust_tests_dir}/pure/PagePrefaultTest.cpp"
    "${everthrust_tests_dir}/pure/ProductVersionTextTest.cpp"
    "${everthrust_tests_dir}/pure/RefillTest.cpp"
    "${everthrust_tests_dir}/pure/SettingsReaderTest.cpp"
    "${everthrust_tests_dir}/pure/ShownFileNameTest.cpp"
    "${everthrust_tests_dir}/pure/ValueConversionTest.cpp"
    "${everthrust_tests_dir}/pure/VersionTest.cpp"
)

# The kit's address library load helpers reach into the plugin's layers, which the simulated game does not
# link, so they are built into the one program that uses them.
set(unit_tests
    "${everthrust_tests_dir}/support/AddressLibraryLoadSupport.cpp"
    "${everthrust_tests_dir}/unit/AddressLibraryFileNameTest.cpp"
    "${everthrust_tests_dir}/unit/AddressLibraryLoadTest.cpp"
    "${everthrust_tests_dir}/unit/AddressLibraryRealFileLoadTest.cpp"
    "${everthrust_tests_dir}/unit/AddressLibraryStreamTest.cpp"
    "${everthrust_tests_dir}/unit/FatalTest.cpp"
    "${everthrust_tests_dir}/unit/FuelKeeperWorkerTest.cpp"
    "${everthrust_tests_dir}/unit/HostGlueTest.cpp"
    "${everthrust_tests_dir}/unit/IdentifierResolutionTest.cpp"
    "${everthrust_tests_dir}/unit/ModuleTest.cpp"
    "${everthrust_tests_dir}/unit/PluginBinaryTest.cpp"
    "${everthrust_tests_dir}/unit/SettingsFileTest.cpp"
    "${everthrust_tests_dir}/unit/SettingsTest.cpp"
    "${everthrust_tests_dir}/unit/SettingsWatcherTest.cpp"
    "${everthrust_tests_dir}/unit/SharedTableLockTest.cpp"
    "${everthrust_tests_dir}/unit/TablePrefaultTest.cpp"
    "${everthrust_tests_dir}/unit/TrampolineTest.cpp"
)

set(log_tests
    "${everthrust_tests_dir}/log/LoggerTest.cpp"
)

set(e2e_tests
    "${everthrust_tests_dir}/e2e/FaultTableTest.cpp"
    "${everthrust_tests_dir}/e2e/FuelKeeperTest.cpp"
    "${everthrust_tests_dir}/e2e/PluginLoadTest.cpp"
    "${everthrust_tests_dir}/e2e/RealAddressLibraryTest.cpp"
    "${everthrust_tests_dir}/e2e/RealHostTest.cpp"
    "${everthrust_tests_dir}/e2e/SettingsEditTest.cpp"
    "${everthrust_tests_dir}/e2e/SharedLogTest.cpp"
)

# A test file that no list names would never run: say so rather than leave it out.
foreach(folder pure unit log e2e)
    file(GLOB present RELATIVE "${everthrust_tests_dir}" "${everthrust_tests_dir}/${folder}/*.cpp")
    foreach(file IN LISTS present)
        if(NOT "${everthrust_tests_dir}/${file}" IN_LIST ${folder}_tests)
            message(FATAL_ERROR "tests/${file} is in no list of tests/TestLists.cmake")
        endif()
    endforeach()
endforeach()
