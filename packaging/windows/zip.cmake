# SPDX-FileCopyrightText: 2026 pikodane developers
# SPDX-License-Identifier: MIT
# Zips the Windows folder into one folder of the zip:
#   cmake -DZIP=<zip program> -DFOLDER=<folder> -DOUTPUT=<file.zip> -P zip.cmake
# The entries come in the order of their names, with the files' times (folder.cmake) in UTC,
# and without the owner's user and group (zip -X), so that the zip is the same bytes
# whatever the time zone and the user.
if(NOT ZIP)
    message(FATAL_ERROR "The zip needs the zip program (sudo apt-get install zip)")
endif()
get_filename_component(parent "${FOLDER}" DIRECTORY)
get_filename_component(name "${FOLDER}" NAME)
file(GLOB_RECURSE entries LIST_DIRECTORIES true RELATIVE "${parent}" "${FOLDER}/*")
list(APPEND entries "${name}")
list(SORT entries)
list(JOIN entries "\n" listing)
file(WRITE "${OUTPUT}.list" "${listing}\n")
file(REMOVE "${OUTPUT}")
execute_process(COMMAND ${CMAKE_COMMAND} -E env TZ=UTC LC_ALL=C "${ZIP}" -X -q "${OUTPUT}" -@
    WORKING_DIRECTORY "${parent}" INPUT_FILE "${OUTPUT}.list" COMMAND_ERROR_IS_FATAL ANY)
file(REMOVE "${OUTPUT}.list")
