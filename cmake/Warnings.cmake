# Every target of the project links this for its warnings. The presets the tests build (windows, native) turn
# them into errors, so code with a warning does not pass; the demo builds the same preset, so the two share one
# build.
option(EVERTHRUST_WARNINGS_AS_ERRORS "Treat compiler warnings as errors" OFF)

add_library(everthrust_warnings INTERFACE)
if(MSVC)
    target_compile_options(everthrust_warnings INTERFACE /W4 /permissive-)
    if(EVERTHRUST_WARNINGS_AS_ERRORS)
        target_compile_options(everthrust_warnings INTERFACE /WX)
    endif()
else()
    target_compile_options(everthrust_warnings INTERFACE -Wall -Wextra -Wpedantic)
    if(EVERTHRUST_WARNINGS_AS_ERRORS)
        target_compile_options(everthrust_warnings INTERFACE -Werror)
    endif()
endif()
