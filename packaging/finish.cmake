# Run by cpack once the zip is written (CPACK_POST_BUILD_SCRIPTS). CPack 3.25 stores the builder's
# user and group ids in each entry; strip-nondeterminism sets them to 0 (and every time to
# SOURCE_DATE_EPOCH), so that who builds does not change the bytes either. Then writes SHA256SUMS
# beside the zip, for the zip alone (the programs' sums are inside it): `sha256sum -c SHA256SUMS`
# in the download folder checks the download.
list(GET CPACK_PACKAGE_FILES 0 zip) # the one package, still in CPack's staging folder
execute_process(COMMAND strip-nondeterminism --type zip --timestamp $ENV{SOURCE_DATE_EPOCH} ${zip}
    COMMAND_ERROR_IS_FATAL ANY)

get_filename_component(zip_name ${zip} NAME)
file(SHA256 ${zip} sum)
file(WRITE ${CPACK_PACKAGE_DIRECTORY}/SHA256SUMS "${sum}  ${zip_name}\n")
