# Run by cpack once the zip is written (CPACK_POST_BUILD_SCRIPTS). CPack 3.25 stores the builder's
# user and group ids in each entry; strip-nondeterminism sets them to 0 (and every time to
# SOURCE_DATE_EPOCH), so that who builds does not change the bytes either. Then writes SHA256SUMS
# beside the zip, for the zip and each program as unpacked from it: `sha256sum -c SHA256SUMS`
# there checks both the download and, once unpacked, the programs.
list(GET CPACK_PACKAGE_FILES 0 zip) # the one package, still in CPack's staging folder
execute_process(COMMAND strip-nondeterminism --type zip --timestamp $ENV{SOURCE_DATE_EPOCH} ${zip}
    COMMAND_ERROR_IS_FATAL ANY)

get_filename_component(zip_name ${zip} NAME)
file(SHA256 ${zip} sum)
set(sums "${sum}  ${zip_name}\n")
set(unpacked ${CPACK_TOPLEVEL_DIRECTORY}/unpacked)
file(REMOVE_RECURSE ${unpacked})
file(ARCHIVE_EXTRACT INPUT ${zip} DESTINATION ${unpacked})
file(GLOB_RECURSE programs LIST_DIRECTORIES false RELATIVE ${unpacked} ${unpacked}/*.exe)
list(SORT programs)
foreach(program ${programs})
    file(SHA256 ${unpacked}/${program} sum)
    string(APPEND sums "${sum}  ${program}\n")
endforeach()
file(REMOVE_RECURSE ${unpacked})
file(WRITE ${CPACK_PACKAGE_DIRECTORY}/SHA256SUMS ${sums})
