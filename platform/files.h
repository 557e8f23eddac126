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
