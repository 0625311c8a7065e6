# SPDX-FileCopyrightText: 2026 pikodane developers
# SPDX-License-Identifier: MIT
# pikodane_mingw_runtime_dlls(<variable>): the MinGW-w64 compiler's own DLLs that every program
# it builds needs (its C++ library, libgcc's unwinder and POSIX threads), as paths from where
# the compiler takes them. The Windows folder ships them; the tests under Wine find them there.
function(pikodane_mingw_runtime_dlls variable)
    set(paths)
    foreach(dll libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
        execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll}
            OUTPUT_VARIABLE path OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
        if(NOT IS_ABSOLUTE "${path}" OR NOT EXISTS "${path}")
            message(FATAL_ERROR "${CMAKE_CXX_COMPILER} does not know where ${dll} is")
        endif()
        list(APPEND paths "${path}")
    endforeach()
    set(${variable} ${paths} PARENT_SCOPE)
endfunction()
