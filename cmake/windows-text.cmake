# SPDX-FileCopyrightText: 2026 pikodane developers
# SPDX-License-Identifier: MIT
# Writes a text file as Windows's Notepad reads it: UTF-8 with a byte order mark, CR LF.
#   cmake -DINPUT=<file> -DOUTPUT=<file> -P windows-text.cmake
string(ASCII 239 187 191 byte_order_mark)
file(READ "${INPUT}" text)
string(REGEX REPLACE "^${byte_order_mark}" "" text "${text}")
string(REPLACE "\r\n" "\n" text "${text}")
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE "${OUTPUT}" "${byte_order_mark}${text}")
