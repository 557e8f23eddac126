# SPDX-License-Identifier: GPL-3.0-or-later
# Run first when installing: notes each folder of ORB_FOLDERS (relative to
# the prefix) that does not exist yet, with its missing parents, in
# ORB_FOLDERS_RECORD, so that uninstalling can take away exactly the folders
# the install made. Folders noted by an earlier install into the same place
# stay noted.
set(root "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
set(made "")
if(EXISTS "${ORB_FOLDERS_RECORD}")
  file(STRINGS "${ORB_FOLDERS_RECORD}" made)
endif()
foreach(folder IN LISTS ORB_FOLDERS)
  set(path "${root}/${folder}")
  while(NOT EXISTS "${path}" AND NOT path STREQUAL root)
    list(APPEND made "${path}")
    get_filename_component(path "${path}" DIRECTORY)
  endwhile()
endforeach()
list(REMOVE_DUPLICATES made)
list(JOIN made "\n" lines)
file(WRITE "${ORB_FOLDERS_RECORD}" "${lines}\n")
