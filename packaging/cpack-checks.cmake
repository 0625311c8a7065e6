# SPDX-FileCopyrightText: 2026 pikodane developers
# SPDX-License-Identifier: MIT
# Read by cpack before it builds a package. Without dpkg-shlibdeps, CPack would build a
# Debian package without its library dependencies, and say so only in passing; without
# file, it stops with a message that does not say what to install. Both stop here instead.
if(CPACK_GENERATOR STREQUAL "DEB")
    find_program(SHLIBDEPS_EXECUTABLE dpkg-shlibdeps)
    find_program(FILE_EXECUTABLE file)
    set(missing)
    if(NOT SHLIBDEPS_EXECUTABLE)
        list(APPEND missing "dpkg-shlibdeps (package dpkg-dev)")
    endif()
    if(NOT FILE_EXECUTABLE)
        list(APPEND missing "file (package file)")
    endif()
    if(missing)
        list(JOIN missing " and " missing)
        message(FATAL_ERROR
            "pikodane: the Debian package needs ${missing} to find the libraries it "
            "depends on; install them (sudo apt-get install dpkg-dev file) or run "
            "./scripts/package, which does.")
    endif()
endif()
