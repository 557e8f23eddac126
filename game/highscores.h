// SPDX-License-Identifier: GPL-3.0-or-later
// The ten best scores, kept in "hiscore.dat" in the working directory or in
// the folder SetHighScoreFolder names. The table in memory is the file's
// byte image.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>

constexpr int HIGHSCORE_ENTRIES = 10;
constexpr int HIGHSCORE_NAME_SIZE = 32;  // at most 31 characters and a terminator
constexpr int CHECK_RECORD_SIZE = 13;    // 12 capital letters and a terminator
constexpr const char* HIGHSCORE_FILE = "hiscore.dat";
constexpr const char* HIGHSCORE_TEMP_FILE = "hiscore.dat.tmp";

// An entry whose score is 0 is empty; entry 0 is the best.
struct HIGHSCORETABLE {
    char names[HIGHSCORE_ENTRIES][HIGHSCORE_NAME_SIZE];
    char checks[HIGHSCORE_ENTRIES][CHECK_RECORD_SIZE];
    uint8_t zero[2];
    int32_t scores[HIGHSCORE_ENTRIES];  // little-endian in the file
};

static_assert(sizeof(HIGHSCORETABLE) == 492);
static_assert(offsetof(HIGHSCORETABLE, checks) == 320);
static_assert(offsetof(HIGHSCORETABLE, zero) == 450);
static_assert(offsetof(HIGHSCORETABLE, scores) == 452);
static_assert(std::endian::native == std::endian::little, "the table is read and written as its byte image");

struct CHECKRECORD {
    char letters[CHECK_RECORD_SIZE];
};

// The score's bytes are masked so that no score of zero or more encodes to
// the all-zero value a decoder rejects.
constexpr uint32_t CHECK_MASK = 0xA53C96E1u;

extern HIGHSCORETABLE g_HighScores;

constexpr int HELP_LINE_COUNT = 45;
extern const char* const HELP_LINES[HELP_LINE_COUNT];

// The table's folder, made with its parents on the first save; empty for
// the working directory.
void SetHighScoreFolder(const char* folder);
// A path beside the table: the name in the table's folder.
std::string BesideTable(const char* name);
// Reads only a regular file: a missing file, a folder or a FIFO leaves the
// table as it was; a short one fills only the bytes it holds.
void LoadHighScores(HIGHSCORETABLE& table);
// Replaces the file as a whole, so an interrupted save leaves the old table;
// where no temporary file can be made beside it, a writable table is
// overwritten in place, never through a symbolic link. A file or folder that
// cannot be written is left alone, and stderr says where: false then.
bool SaveHighScores(const HIGHSCORETABLE& table);
// Reads the file again and puts the score in above every entry it equals or
// beats, then saves; the best entry's name becomes the high-score holder.
// Until the next save, a table that could not be written shows "SCORE NOT
// SAVED" under it.
void InsertHighScore(int32_t score, const char* name);
// Starts from an empty table, reads the file and takes the best entry as the
// high score.
void InitHighScores();

CHECKRECORD EncodeCheck(int32_t score);
// The score, or 0 for a record that is short, altered or empty.
int32_t DecodeCheck(const char* record);

// An entry's name, at most 31 characters even when the file holds no
// terminator within its 32 bytes.
void CopyEntryName(char (&out)[HIGHSCORE_NAME_SIZE], const HIGHSCORETABLE& table, int entry);
