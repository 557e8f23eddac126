// SPDX-License-Identifier: GPL-3.0-or-later
// The few file-system services the game needs beyond reading its assets:
// reading a small file without being stalled by what stands in its place,
// making a folder chain, and where the program itself lives.
#pragma once

#include <cstddef>
#include <string>

// Opens a regular file for reading: the descriptor, or -1 when nothing
// regular can be opened there. The open never blocks, so a FIFO left under
// the name cannot hang the game.
int OpenRegularFile(const char* path);

// Reads up to size bytes of a regular file; the count read, or -1 when
// nothing regular can be read there (missing, a folder, a FIFO, a device).
long ReadRegularFile(const char* path, void* buffer, size_t size);

// Writes the whole buffer, retrying short and interrupted writes.
bool WriteWholeBuffer(int fd, const void* data, size_t size);

// Makes every missing folder of path, each with the given mode (folders
// already there keep theirs); true when the whole chain exists as folders
// afterwards.
bool MakeFolderChain(const std::string& path, unsigned mode);

// The folder holding the running program, from /proc/self/exe; empty when
// it cannot be read.
std::string ProgramFolder();

// True when path names a folder.
bool IsFolder(const std::string& path);

// The player's own folders for this game, by the XDG base directory rules:
// $XDG_DATA_HOME/orbiant3d (else ~/.local/share/orbiant3d) for what the game
// keeps, $XDG_CONFIG_HOME/orbiant3d (else ~/.config/orbiant3d) for what the
// player sets. A variable that is unset, empty or relative counts as unset;
// the home folder is HOME when absolute, else the user database's. Empty
// when no home folder is known.
std::string PlayerDataFolder();
std::string PlayerConfigFolder();

// The pictures folder named by the XDG_PICTURES_DIR line of a
// user-dirs.dirs text, "$HOME/..." with the home folder given, or an
// absolute path; the last such line counts, as in the shell that reads the
// file. Empty when no line names a folder other than the home folder
// itself. No other variable is expanded.
std::string PicturesFolderFromUserDirs(const std::string& text, const std::string& home);
// Where screenshots go: the player's pictures folder (from user-dirs.dirs
// beside PlayerConfigFolder(), else ~/Pictures) with /orbiant3d; empty when
// no home folder is known.
std::string ScreenshotFolder();
// Creates a file that did not exist, stem + extension in the folder, or
// stem-2 + extension and so on when taken; never through a symbolic link,
// neither the file nor the folder's last part. The open descriptor and its
// path; -1 when no file can be made.
int CreateNewFile(const std::string& folder, const std::string& stem, const char* extension, std::string& path);
