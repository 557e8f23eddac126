# SPDX-License-Identifier: GPL-3.0-or-later
# Run when installing: writes the menu entry from ORB_ENTRY_IN to
# ORB_ENTRY_OUT with the program's full path for the prefix installed to,
# quoted as the entry format asks, so a prefix with blanks still starts it.
set(program "${CMAKE_INSTALL_PREFIX}/${ORB_GAMES_FOLDER}/orbiant3d")
string(REPLACE "\\" "\\\\\\\\" program "${program}")
foreach(special "\"" "`" "$")
  string(REPLACE "${special}" "\\${special}" program "${program}")
endforeach()
set(ORB_EXEC "\"${program}\"")
configure_file("${ORB_ENTRY_IN}" "${ORB_ENTRY_OUT}" @ONLY)
