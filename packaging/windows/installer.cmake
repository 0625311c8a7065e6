# SPDX-FileCopyrightText: 2026 pikodane developers
# SPDX-License-Identifier: MIT
# Makes the installer of the Windows folder with NSIS:
#   cmake -DMAKENSIS=<makensis> -DFOLDER=<folder> -DLISTS=<folder> -DVERSION=<version>
#         -DSCRIPT=pikodane.nsi -DOUTPUT=<setup.exe> -P installer.cmake
# The installer installs the folder's files one by one and its uninstaller removes exactly
# those, so that nothing the user put there goes with them: LISTS gets install.nsh (a
# SetOutPath for each folder, then a File for each of its files) and uninstall.nsh (a Delete
# for each file, then an RMDir for each folder, each after the folders in it). data\ is the
# working folder's copy of the sample, which the installer puts into the user's own working
# folder instead.
if(NOT MAKENSIS)
    message(FATAL_ERROR "The installer needs NSIS's makensis (sudo apt-get install nsis)")
endif()
file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE "${FOLDER}" "${FOLDER}/*")
list(FILTER files EXCLUDE REGEX "^data/")
list(SORT files)
set(install "")
set(uninstall "")
set(folders "")
set(current "-")
foreach(file ${files})
    string(REPLACE "/" "\\" path "${file}")
    get_filename_component(above "${file}" DIRECTORY)
    string(REPLACE "/" "\\" folder "${above}")
    if(NOT folder STREQUAL current)
        set(current "${folder}")
        if(folder STREQUAL "")
            string(APPEND install "SetOutPath \"$INSTDIR\"\n")
        else()
            string(APPEND install "SetOutPath \"$INSTDIR\\${folder}\"\n")
        endif()
    endif()
    string(APPEND install "File \"\${DIST}\\${path}\"\n")
    string(APPEND uninstall "Delete \"$INSTDIR\\${path}\"\n")
    # Each folder that holds files, and each folder above it.
    while(NOT above STREQUAL "")
        string(REPLACE "/" "\\" name "${above}")
        list(APPEND folders "${name}")
        get_filename_component(above "${above}" DIRECTORY)
    endwhile()
endforeach()
list(REMOVE_DUPLICATES folders)
list(SORT folders ORDER DESCENDING)
foreach(folder ${folders})
    string(APPEND uninstall "RMDir \"$INSTDIR\\${folder}\"\n")
endforeach()
file(MAKE_DIRECTORY "${LISTS}")
file(WRITE "${LISTS}/install.nsh" "${install}")
file(WRITE "${LISTS}/uninstall.nsh" "${uninstall}")

execute_process(COMMAND "${MAKENSIS}" -V2 -INPUTCHARSET UTF8 "-DVERSION=${VERSION}"
        "-DDIST=${FOLDER}" "-DLISTS=${LISTS}" "-DOUTFILE=${OUTPUT}" "${SCRIPT}"
    OUTPUT_FILE "${LISTS}/makensis.log" ERROR_FILE "${LISTS}/makensis.log" RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    file(READ "${LISTS}/makensis.log" log)
    message(FATAL_ERROR "makensis failed:\n${log}")
endif()
