# SPDX-FileCopyrightText: 2026 pikodane developers
# SPDX-License-Identifier: MIT
# Installs the Windows folder afresh from the build's install rules:
#   cmake -DBUILD=<build folder> -DFOLDER=<folder> -P folder.cmake
# What the zip and the installer take from it is the same whoever makes it: folders
# rwxr-xr-x whatever the umask, and every file and folder with the time SOURCE_DATE_EPOCH
# (seconds since 1970) where it is set, as scripts/windows sets it.
file(REMOVE_RECURSE "${FOLDER}")
execute_process(COMMAND ${CMAKE_COMMAND} --install "${BUILD}" --prefix "${FOLDER}" --strip
    OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
file(GLOB_RECURSE entries LIST_DIRECTORIES true "${FOLDER}/*")
set(folders "${FOLDER}")
foreach(entry ${entries})
    if(IS_DIRECTORY "${entry}")
        list(APPEND folders "${entry}")
    endif()
endforeach()
file(CHMOD ${folders} DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
if(DEFINED ENV{SOURCE_DATE_EPOCH})
    execute_process(COMMAND touch -h -d "@$ENV{SOURCE_DATE_EPOCH}" ${entries} "${FOLDER}"
        COMMAND_ERROR_IS_FATAL ANY)
else()
    message(STATUS "SOURCE_DATE_EPOCH is not set: the folder's files keep the times of this build")
endif()
