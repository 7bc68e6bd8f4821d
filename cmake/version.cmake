# Reads the programs' version from Thread/common/version.h, the one place that holds it, into
# DEMO_VERSION ("1.0.0.1"). Included before project() so that project() can state it.
set(version_file ${CMAKE_CURRENT_LIST_DIR}/../Thread/common/version.h)
file(READ ${version_file} version_header)
# A new version there re-runs the configuration, so that the package's name and README follow.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${version_file})
set(numbers "")
foreach(part MAJOR MINOR PATCH TWEAK)
    if(NOT version_header MATCHES "#define DEMO_VERSION_${part} ([0-9]+)")
        message(FATAL_ERROR "Thread/common/version.h does not define DEMO_VERSION_${part}")
    endif()
    list(APPEND numbers ${CMAKE_MATCH_1})
endforeach()
list(JOIN numbers "." DEMO_VERSION)
