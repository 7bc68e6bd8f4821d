# Read by cpack before it packs: every entry of the zip gets the time of the commit being packed
# (SOURCE_DATE_EPOCH, which CPack's archive writer honours), not the time of the build. A
# caller's own SOURCE_DATE_EPOCH wins; a tree without git history gets a fixed time.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
    execute_process(COMMAND git -C ${CPACK_DEMO_SOURCE_DIR} log -1 --format=%ct
        OUTPUT_VARIABLE commit_time OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    if(NOT commit_time MATCHES "^[0-9]+$")
        set(commit_time 315532800) # 1980-01-01, the earliest time a zip entry can hold
    endif()
    set(ENV{SOURCE_DATE_EPOCH} ${commit_time})
endif()
