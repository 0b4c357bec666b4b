# Runs every command of the versionlib program on real address library files, natively or through the emulator,
# and checks exit codes and output. Arguments: VERSIONLIB, EMULATOR ("|"-separated, may be empty), REALDATA, WORK.
string(REPLACE "|" ";" emulator "${EMULATOR}")
# Wine takes a Unix command line in the locale's character set, so every run gets a UTF-8 one.
set(launcher env LC_ALL=C.UTF-8 ${emulator})
set(steam "${REALDATA}/versionlib-1-14-74-0.bin")
set(gamepass "${REALDATA}/versionlib-1-14-74-0-1.bin")
set(format5 "${REALDATA}/versionlib-1-15-222-0.bin")
foreach(file IN ITEMS "${steam}" "${gamepass}" "${format5}")
    if(NOT EXISTS "${file}")
        message("real address library files not found: ${file}")
        return()
    endif()
endforeach()
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")

# Runs versionlib with the arguments after the first two; its exit code must be `code` and its output, the
# standard error's after the standard output's, must match `pattern`.
function(expect code pattern)
    execute_process(COMMAND ${launcher} "${VERSIONLIB}" ${ARGN}
        RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
    if(NOT result STREQUAL "${code}" OR NOT "${out}${err}" MATCHES "${pattern}")
        message(FATAL_ERROR "versionlib ${ARGN}: exit code ${result}, expected ${code}; expected output matching "
                            "\"${pattern}\"; got:\n${out}${err}")
    endif()
endfunction()

function(dump library csv)
    execute_process(COMMAND ${launcher} "${VERSIONLIB}" dump "${library}" OUTPUT_FILE "${csv}" RESULT_VARIABLE result)
    if(NOT result STREQUAL "0")
        message(FATAL_ERROR "versionlib dump ${library}: exit code ${result}")
    endif()
endfunction()

expect(0 "Version: +1\\.14\\.74\\.0.*Entries: +904501.*Sorted by identifier: +yes.*Duplicate identifiers: none.*Platform: +Steam, for game 1\\.14\\.74\\.0" info "${steam}")
expect(0 "Platform: +Game Pass, for game 1\\.14\\.74\\.0" info "${gamepass}")
expect(0 "^86125,0x[0-9a-f]+\r?\n$" find "${steam}" 86125)
expect(1 "^86125,0x[0-9a-f]+\r?\n4000000000 not found\r?\n$" find "${steam}" 86125 4000000000)
expect(2 "unknown command \"frobnicate\"; the commands are info, dump, find, check, pack" frobnicate "${steam}")
expect(0 "Everthrust would load this file and find every identifier it uses\\." check "${gamepass}")
expect(1 "^File:[^\n]*\nFormat: +5\r?\nVersion: +1\\.15\\.222\\.0\r?\nName: +Starfield\\.exe\r?\nPlatform: +Steam, for game 1\\.15\\.222\\.0\r?\nversionlib: [^\n]*versionlib-1-15-222-0\\.bin: format 5, used by game 1\\.15\\.216 and later, is not supported\r?\n$" info "${format5}")
expect(1 "^ok  file name: Steam, for game 1\\.15\\.222\\.0\r?\nno  format 5; Everthrust reads only format 2\r?\n.*Everthrust would not load this file\\.\r?\nversionlib: [^\n]*versionlib-1-15-222-0\\.bin: format 5, used by game 1\\.15\\.216 and later, is not supported\r?\n$" check "${format5}")
expect(2 "is not a decimal or 0x hexadecimal number" find "${steam}" 86125x)

# A real table through dump, pack and dump again comes back line for line.
dump("${steam}" "${WORK}/table.csv")
set(packed "${WORK}/versionlib-1-14-74-0.bin")
expect(0 "904501 entries" pack "${WORK}/table.csv" "${packed}" --version 1.14.74.0)
dump("${packed}" "${WORK}/again.csv")
file(SHA256 "${WORK}/table.csv" before)
file(SHA256 "${WORK}/again.csv" after)
if(NOT before STREQUAL after)
    message(FATAL_ERROR "the packed table dumps differently: ${WORK}/table.csv, ${WORK}/again.csv")
endif()
expect(0 "Everthrust would load this file and find every identifier it uses\\." check "${packed}")

# A folder whose name no single-byte code page holds: the program reads its arguments and opens its files as
# Unicode.
set(unicode "${WORK}/Адресная библиотека")
file(MAKE_DIRECTORY "${unicode}")
file(COPY_FILE "${steam}" "${unicode}/versionlib-1-14-74-0.bin")
expect(0 "Everthrust would load this file and find every identifier it uses\\." check "${unicode}/versionlib-1-14-74-0.bin")
file(WRITE "${unicode}/таблица.csv" "86125,0x1534cd0\n173851,0x2db5434\n865059,0x66c53f8\n")
expect(0 "3 entries" pack "${unicode}/таблица.csv" "${unicode}/versionlib-1-15-0-0.bin" --version 1.15.0.0)
expect(0 "^86125,0x1534cd0\r?\n$" find "${unicode}/versionlib-1-15-0-0.bin" 86125)
