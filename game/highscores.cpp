// SPDX-License-Identifier: GPL-3.0-or-later
// The high-score table, name entry and the attract screen.
#include "game/highscores.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "game/game.h"
#include "game/nameentry.h"
#include "game/state.h"
#include "math/colour.h"
#include "platform/files.h"
#include "render/renderer.h"
#include "render/text.h"

HIGHSCORETABLE g_HighScores = {};

const char* const HELP_LINES[HELP_LINE_COUNT] = {
    "O R B I A N T   3 D",
    "",
    "Programming and design by the ORBIANT 3D team",
    "Models, textures and sound by the ORBIANT 3D team",
    "",
    "Made for Linux with free software",
    "",
    "Your objective is to destroy the enemy stations using your ships",
    "available arsenal and preserving as many of the fuel pods as",
    "possible.  At the completion of each wave you are awarded bonus",
    "points for the remaining fuel pods.",
    "",
    "Use a mouse or a gamepad controller to manuever your ship.",
    "Avoid colliding with the ground or another object at excessive",
    "speeds.",
    "",
    "Left mouse button or button 1 on your controller will fire",
    "your primary weapon.",
    "",
    "Right mouse button or the right stick on your dual stick",
    "gamepad will activate the ships primary thruster.",
    "",
    "Mouse wheel up/down or the directional pad on your gamepad will",
    "select an alternate weapon.",
    "",
    "Press the mouse wheel or button 2 on your controller to fire",
    "the alternate weapon.",
    "",
    "The game ends when you run out of fuel or when you get destroyed",
    "and have no more ships remaining.  Bonus ships are earned",
    "when the \"next\" score is achieved.",
    "",
    "Your ships arsenal consists of the primary projectile weapon,",
    "wide area bombs, cluster bombs and the static gun.",
    "",
    "Fuel can be siphoned from fuel pods or enemy stations using the",
    "ships tractor beam which can be activated by your spacebar",
    "or button 4 on a gamepad controller.",
    "",
    "Thanks to everyone who flew the test builds",
    "",
    "Good luck out there, pilot!",
    "",
    "Thank you for playing ORBIANT 3D",
    "",
};

namespace {

constexpr int NAME_LENGTH_LIMIT = HIGHSCORE_NAME_SIZE - 1;

// The check record's letters: nibbles over two base letters, shifted by the
// byte's place so that equal bytes give different letters.
constexpr char LOW_BASE = 'A';
constexpr char HIGH_BASE = 'D';
constexpr int PLACE_OFFSET = 2;
constexpr int VALUE_LETTERS = 8;
constexpr int SUM_LETTERS = 4;

char Letter(int base, int nibble) { return static_cast<char>(base + nibble); }

// The nibble a letter stands for, or -1 when no encoder writes that letter.
int Nibble(char letter, int base)
{
    int nibble = letter - base;
    return nibble >= 0 && nibble < 16 ? nibble : -1;
}

uint16_t LetterSum(const char* letters)
{
    int sum = 0;
    for (int i = 0; i < VALUE_LETTERS; ++i)
        sum += static_cast<int8_t>(letters[i]);
    return static_cast<uint16_t>(sum);
}

// Where the table lives: the working directory, or a folder of the player's.
std::string g_TableFolder;

std::string TablePath(const char* name) { return g_TableFolder.empty() ? name : g_TableFolder + "/" + name; }

// Whether the last save wrote the table; while it did not, the table's
// screen says so.
bool g_ScoreNotSaved = false;

// Says where and why the table was not written, once for the player and
// once in the log; false, for the save to answer.
bool NotSaved(const std::string& path, const char* why)
{
    std::fprintf(stderr, "orbiant3d: SCORE NOT SAVED: %s: %s\n", path.c_str(), why);
    Log("SaveHighScores: %s not written: %s", path.c_str(), why);
    return false;
}

// A table the player has made read-only stays as it is.
bool TableWritable(const std::string& path)
{
    return access(path.c_str(), F_OK) != 0 || access(path.c_str(), W_OK) == 0;
}

// The replacement keeps the permissions of the file it replaces.
void KeepPermissions(int fd, const std::string& path)
{
    struct stat old;
    if (stat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode))
        fchmod(fd, old.st_mode & 07777);
}

// A temporary file an interrupted save of ours left behind: a regular file
// of this user's. Anything else under that name is not ours to remove.
void RemoveStaleTempFile(const std::string& temp)
{
    struct stat info;
    if (lstat(temp.c_str(), &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == geteuid())
        unlink(temp.c_str());
}

enum class TEMPFILE { WRITTEN, NOT_CREATED, FAILED };

// Written whole and flushed to disk before it takes the table's name, so a
// crash leaves either the old table or the new one. NOT_CREATED when the
// folder takes no new file, or something that is not ours holds the name;
// error is set when it is not WRITTEN.
TEMPFILE WriteTempFile(const HIGHSCORETABLE& table, const std::string& temp, const std::string& path, int& error)
{
    int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) {
        error = errno;
        bool refused = error == EACCES || error == EPERM || error == EEXIST || error == EROFS;
        return refused ? TEMPFILE::NOT_CREATED : TEMPFILE::FAILED;
    }
    KeepPermissions(fd, path);
    bool ok = WriteWholeBuffer(fd, &table, sizeof table) && fsync(fd) == 0;
    error = errno;
    return close(fd) == 0 && ok ? TEMPFILE::WRITTEN : TEMPFILE::FAILED;
}

// A folder the player may not add files to can still hold a writable
// table: it is overwritten where it stands, as long as it is a regular file.
// A link is never written through: it could lead to any file of the player's.
bool WriteInPlace(const HIGHSCORETABLE& table, const std::string& path)
{
    int fd = open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        int error = errno;
        return NotSaved(path, error == ELOOP ? "a symbolic link, not written through" : std::strerror(error));
    }
    struct stat info;
    bool regular = fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    // A longer file is cut to the table, so what is read back is the table.
    bool written = regular && WriteWholeBuffer(fd, &table, sizeof table) && ftruncate(fd, sizeof table) == 0 &&
                   fsync(fd) == 0;
    int error = errno;
    close(fd);
    if (!regular)
        return NotSaved(path, "not a regular file");
    return written || NotSaved(path, std::strerror(error));
}

void MoveEntryDown(HIGHSCORETABLE& table, int entry)
{
    std::memcpy(table.names[entry + 1], table.names[entry], HIGHSCORE_NAME_SIZE);
    std::memcpy(table.checks[entry + 1], table.checks[entry], CHECK_RECORD_SIZE);
    table.scores[entry + 1] = table.scores[entry];
}

// The first entry the score equals or beats, or -1.
int InsertPosition(const HIGHSCORETABLE& table, int32_t score)
{
    for (int i = 0; i < HIGHSCORE_ENTRIES; ++i) {
        if (table.scores[i] <= score)
            return i;
    }
    return -1;
}

void CopyName(char (&out)[HIGHSCORE_NAME_SIZE], const char* name)
{
    std::memset(out, 0, sizeof out);
    std::snprintf(out, sizeof out, "%.*s", NAME_LENGTH_LIMIT, name);
}

float HelpLineAlpha(float y, float mid, float bottom)
{
    if (y > bottom - 15)
        return 1 - (y - (bottom - 15)) / 15;
    if (y < mid + 15)
        return 1 - ((mid + 15) - y) / 15;
    return 1;
}

void DrawHelpText(float mid, float bottom)
{
    for (int k = 0; k < HELP_LINE_COUNT; ++k) {
        float y = g_TitleScroll + 15.0f * k;
        if (y > mid && y < bottom)
            g_Renderer->DrawText(CENTRED, static_cast<int16_t>(y), 0, 1, 0, HelpLineAlpha(y, mid, bottom), "%s",
                                 HELP_LINES[k]);
        // The last line has left the band: the table shows again, then the text.
        if (k == HELP_LINE_COUNT - 1 && y < mid)
            g_TitleScroll = float(g_Renderer->screenHeight + 120);
    }
}

// What shows is the decoded score, and only while its record vouches for the
// stored one: a score edited in the file reads 0.
int32_t ShownScore(int row)
{
    int32_t decoded = DecodeCheck(g_HighScores.checks[row]);
    return decoded == g_HighScores.scores[row] ? decoded : 0;
}

void DrawTableRow(int row, int16_t x, int16_t y)
{
    float t = g_App->runTime;
    float shift = 0.1f * row;
    COLOUR c{std::fabs(std::sin(t + shift)), std::fabs(std::sin(2 * t + shift)), std::fabs(std::sin(3 * t + shift)), 1};
    if (g_HighScores.scores[row] == g_Score)
        c = {1, 1, 1, 1};
    long shown = ShownScore(row);
    if (g_HighScores.scores[row] == 0) {
        g_Renderer->DrawText(x, y, c.r, c.g, c.b, c.a, "%10ld  -empty-", shown);
        return;
    }
    char name[HIGHSCORE_NAME_SIZE];
    CopyEntryName(name, g_HighScores, row);
    g_Renderer->DrawText(x, y, c.r, c.g, c.b, c.a, "%10ld  %s", shown, name);
}

void DrawTable()
{
    int16_t mid = static_cast<int16_t>(g_Renderer->screenHeight / 2);
    int16_t x = static_cast<int16_t>(g_Renderer->screenWidth / 2 - 120);
    g_Renderer->DrawText(CENTRED, mid, 1, 1, 1, 1, "H I G H    S C O R E S");
    for (int row = 0; row < HIGHSCORE_ENTRIES; ++row)
        DrawTableRow(row, x, static_cast<int16_t>(mid + 40 + 20 * row));
    if (g_ScoreNotSaved)
        g_Renderer->DrawText(CENTRED, static_cast<int16_t>(mid + 50 + 20 * HIGHSCORE_ENTRIES), 1, 0.25f, 0.25f, 1,
                             "SCORE NOT SAVED");
}

}  // namespace

void SetHighScoreFolder(const char* folder) { g_TableFolder = folder; }

std::string BesideTable(const char* name) { return TablePath(name); }

void LoadHighScores(HIGHSCORETABLE& table)
{
    // Read aside first, so that only the bytes the file holds are replaced.
    uint8_t bytes[sizeof table];
    long got = ReadRegularFile(TablePath(HIGHSCORE_FILE).c_str(), bytes, sizeof bytes);
    if (got > 0)
        std::memcpy(&table, bytes, static_cast<size_t>(got));
}

bool SaveHighScores(const HIGHSCORETABLE& table)
{
    // The player's own folder is made on the first save, private to them.
    if (!g_TableFolder.empty() && !MakeFolderChain(g_TableFolder, 0700))
        return NotSaved(g_TableFolder, "the folder cannot be made");
    std::string path = TablePath(HIGHSCORE_FILE), temp = TablePath(HIGHSCORE_TEMP_FILE);
    if (!TableWritable(path))
        return NotSaved(path, "the file is read-only");
    RemoveStaleTempFile(temp);
    int error = 0;
    TEMPFILE written = WriteTempFile(table, temp, path, error);
    if (written == TEMPFILE::NOT_CREATED)
        return WriteInPlace(table, path);
    if (written == TEMPFILE::WRITTEN && std::rename(temp.c_str(), path.c_str()) == 0)
        return true;
    if (written == TEMPFILE::WRITTEN)
        error = errno;
    unlink(temp.c_str());
    return NotSaved(path, std::strerror(error));
}

void InsertHighScore(int32_t score, const char* name)
{
    LoadHighScores(g_HighScores);
    int entry = InsertPosition(g_HighScores, score);
    if (entry < 0)
        return;
    for (int i = HIGHSCORE_ENTRIES - 2; i >= entry; --i)
        MoveEntryDown(g_HighScores, i);
    CopyName(g_HighScores.names[entry], name);
    std::memcpy(g_HighScores.checks[entry], EncodeCheck(score).letters, CHECK_RECORD_SIZE);
    g_HighScores.scores[entry] = score;
    g_ScoreNotSaved = !SaveHighScores(g_HighScores);
    if (entry == 0)
        CopyName(g_HiScoreName, name);
}

void InitHighScores()
{
    g_ScoreNotSaved = false;
    std::memset(&g_HighScores, 0, sizeof g_HighScores);
    LoadHighScores(g_HighScores);
    g_HiScore = g_HighScores.scores[0];
    CopyEntryName(g_HiScoreName, g_HighScores, 0);
}

CHECKRECORD EncodeCheck(int32_t score)
{
    CHECKRECORD record{};
    uint32_t value = static_cast<uint32_t>(score) ^ CHECK_MASK;
    for (int i = 0; i < 4; ++i) {
        int byte = (value >> (8 * i)) & 0xFF;
        int offset = PLACE_OFFSET * i;
        record.letters[2 * i] = Letter(LOW_BASE + offset, byte & 0xF);
        record.letters[2 * i + 1] = Letter(HIGH_BASE + offset, byte >> 4);
    }
    uint16_t sum = LetterSum(record.letters);
    for (int i = 0; i < SUM_LETTERS; ++i)
        record.letters[VALUE_LETTERS + i] = Letter(LOW_BASE, (sum >> (4 * i)) & 0xF);
    return record;
}

int32_t DecodeCheck(const char* record)
{
    if (strnlen(record, VALUE_LETTERS + SUM_LETTERS) < VALUE_LETTERS + SUM_LETTERS)
        return 0;
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i) {
        int offset = PLACE_OFFSET * i;
        int low = Nibble(record[2 * i], LOW_BASE + offset);
        int high = Nibble(record[2 * i + 1], HIGH_BASE + offset);
        if (low < 0 || high < 0)
            return 0;
        value |= static_cast<uint32_t>(low | high << 4) << (8 * i);
    }
    int stored = 0;
    for (int i = 0; i < SUM_LETTERS; ++i) {
        int nibble = Nibble(record[VALUE_LETTERS + i], LOW_BASE);
        if (nibble < 0)
            return 0;
        stored |= nibble << (4 * i);
    }
    if (stored != LetterSum(record) || value == 0)
        return 0;
    return static_cast<int32_t>(value ^ CHECK_MASK);
}

void CopyEntryName(char (&out)[HIGHSCORE_NAME_SIZE], const HIGHSCORETABLE& table, int entry)
{
    std::snprintf(out, sizeof out, "%.*s", NAME_LENGTH_LIMIT, table.names[entry]);
}

void CGAME::ClearNameEntry()
{
    ForgetTypedChars();
    ResetName();
}

const char* CGAME::EnterName()
{
    int16_t mid = static_cast<int16_t>(g_Renderer->screenHeight / 2);
    g_Renderer->DrawText(CENTRED, mid - 32, 1, 1, 1, 1, "N E W   H I G H   S C O R E");
    g_Renderer->DrawText(CENTRED, mid - 10, 1, 1, 1, 1, "enter your codename below");
    g_Renderer->DrawText(CENTRED, mid + 16, 0, 1, 0, 1, "%s", ShownName());
    // Called once a fixed step.
    return EditName(STEP_SECONDS);
}

void CGAME::ShowTitleScreen(float dt)
{
    float mid = g_Renderer->screenHeight / 2.0f;
    float bottom = g_Renderer->screenHeight - 60.0f;
    g_TitleScroll -= 10 * dt;
    DrawHelpText(mid, bottom);
    if (g_TitleScroll > bottom)
        DrawTable();
}
