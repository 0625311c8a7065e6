# SPDX-FileCopyrightText: 2026 pikodane developers
# SPDX-License-Identifier: MIT
# pikodane_qt_catalog_files(<out-var> <folder> <catalog>): the .qm files that loading
# <catalog> (such as qt_ja) from <folder> reads: the file itself and, recursively, the
# catalogs it names as its dependencies (Qt's qt_ja.qm is such a meta catalog). QTranslator
# refuses the whole catalog when one of them is missing: then the list is empty, with a
# warning.
function(pikodane_qt_catalog_files out_var folder catalog)
    set(files)
    set(pending ${catalog})
    while(pending)
        list(POP_FRONT pending name)
        set(file "${folder}/${name}.qm")
        if(file IN_LIST files)
            continue()
        endif()
        if(NOT EXISTS "${file}")
            message(WARNING "Qt's catalog ${file} is missing: ${catalog} cannot be loaded, "
                            "and Qt's own texts stay English")
            set(${out_var} "" PARENT_SCOPE)
            return()
        endif()
        list(APPEND files "${file}")
        # A .qm file: a 16-byte magic number, then blocks of a tag byte, a 32-bit big-endian
        # length and the data. The dependencies block (tag 0x96) holds names, each a 32-bit
        # length and UTF-16 big-endian text.
        file(READ "${file}" hex HEX)
        string(LENGTH "${hex}" end)
        set(at 32)
        while(at LESS end)
            string(SUBSTRING "${hex}" ${at} 2 tag)
            math(EXPR at "${at} + 2")
            string(SUBSTRING "${hex}" ${at} 8 length)
            math(EXPR length "0x${length} * 2")
            math(EXPR at "${at} + 8")
            math(EXPR block_end "${at} + ${length}")
            if(tag STREQUAL "96")
                set(name_at ${at})
                while(name_at LESS block_end)
                    string(SUBSTRING "${hex}" ${name_at} 8 name_length)
                    math(EXPR name_length "0x${name_length} * 2")
                    math(EXPR name_at "${name_at} + 8")
                    math(EXPR name_end "${name_at} + ${name_length}")
                    set(dependency)
                    while(name_at LESS name_end)
                        string(SUBSTRING "${hex}" ${name_at} 4 unit)
                        math(EXPR unit "0x${unit}")
                        string(ASCII ${unit} character)
                        string(APPEND dependency "${character}")
                        math(EXPR name_at "${name_at} + 4")
                    endwhile()
                    list(APPEND pending "${dependency}")
                endwhile()
            endif()
            set(at ${block_end})
        endwhile()
    endwhile()
    set(${out_var} ${files} PARENT_SCOPE)
endfunction()
