// SPDX-License-Identifier: GPL-3.0-or-later
// The high-score table and its file, the check record, name entry and the
// attract screen.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <random>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "game/gametest.h"
#include "game/highscores.h"
#include "math/colour.h"
#include "support/harness.h"

namespace {

// Scan codes sent with SendKeyDown and SendKeyUp. These two keys act by scan code, while printable
// characters reach the name entry through g_App->lastChar.
constexpr int SCAN_BACKSPACE = 14;
constexpr int SCAN_ENTER = 28;

using Bytes = std::vector<uint8_t>;

// Replaces whatever the file held, so a shorter content leaves no tail of the old one.
void WriteFile(const char* path, const Bytes& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A missing or unreadable file gives an empty vector, not an error, so a comparison with a full
// table then fails on the size alone.
Bytes ReadFile(const char* path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

// The raw memory of the table, padding included. The tests can compare this directly with the file
// because the file has the same layout and no header.
Bytes TableBytes(const HIGHSCORETABLE& table)
{
    const uint8_t* p = reinterpret_cast<const uint8_t*>(&table);
    return Bytes(p, p + sizeof table);
}

// Builds a consistent entry: the check record is encoded from the same score, so DecodeCheck gives
// that score back. Names longer than the field are cut and still terminated.
void SetEntry(HIGHSCORETABLE& table, int i, int32_t score, const char* name)
{
    std::snprintf(table.names[i], sizeof table.names[i], "%s", name);
    std::memcpy(table.checks[i], EncodeCheck(score).letters, CHECK_RECORD_SIZE);
    table.scores[i] = score;
}

// Ten entries P1 .. P10 from 1000 down to 100.
HIGHSCORETABLE FullTable()
{
    HIGHSCORETABLE table{};
    // Each score is 100 below the one before, so 950 belongs between P1 (1000) and P2 (900), and
    // 500 ties with P6.
    for (int i = 0; i < HIGHSCORE_ENTRIES; ++i)
        SetEntry(table, i, 1000 - 100 * i, ("P" + std::to_string(i + 1)).c_str());
    return table;
}

// Goes through CopyEntryName instead of reading table.names directly, because a name field loaded
// from a file may lack its terminator.
std::vector<std::string> Names(const HIGHSCORETABLE& table)
{
    std::vector<std::string> names;
    for (int i = 0; i < HIGHSCORE_ENTRIES; ++i) {
        char name[HIGHSCORE_NAME_SIZE];
        CopyEntryName(name, table, i);
        names.emplace_back(name);
    }
    return names;
}

// A record is twelve capital letters and a terminator. The scores include both sides of 16 and 256
// and the largest int32_t, to catch digits lost at a boundary.
TEST(CheckRecordTest, RoundTripsScores)
{
    for (int32_t score : {1, 2, 15, 16, 255, 256, 12345, 50000, 0x10000000, 0x7FFFFFFF}) {
        SCOPED_TRACE(score);
        CHECKRECORD record = EncodeCheck(score);
        for (int i = 0; i < 12; ++i) {
            EXPECT_GE(record.letters[i], 'A');
            EXPECT_LE(record.letters[i], 'Z');
        }
        EXPECT_EQ(record.letters[12], 0);
        EXPECT_EQ(DecodeCheck(record.letters), score);
    }
    // Zero is also what DecodeCheck returns for a rejected record, so a caller cannot tell a true
    // score of 0 from a damaged one.
    EXPECT_EQ(DecodeCheck(EncodeCheck(0).letters), 0);
}

// Each case starts from a valid record for 12345 and spoils it in one way. As the true score is
// not 0, a result of 0 can only mean that the record was refused.
TEST(CheckRecordTest, RejectsAlteredShortAndEmptyRecords)
{
    struct Case {
        const char* what;
        void (*alter)(CHECKRECORD&);
    };
    const Case cases[] = {
        {"value letter raised", [](CHECKRECORD& r) { r.letters[0] += 1; }},
        {"value letter lowered", [](CHECKRECORD& r) { r.letters[5] -= 1; }},
        {"sum letter raised", [](CHECKRECORD& r) { r.letters[9] += 1; }},
        {"eleven letters", [](CHECKRECORD& r) { r.letters[11] = 0; }},
        {"lower-case letter", [](CHECKRECORD& r) { r.letters[3] = static_cast<char>(r.letters[3] + 32); }},
        {"all zero, as an empty entry", [](CHECKRECORD& r) { std::memset(r.letters, 0, sizeof r.letters); }},
        {"masked value zero", [](CHECKRECORD& r) { r = EncodeCheck(static_cast<int32_t>(CHECK_MASK)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CHECKRECORD record = EncodeCheck(12345);
        c.alter(record);
        EXPECT_EQ(DecodeCheck(record.letters), 0);
    }
}

TEST(CheckRecordTest, ReadsNoFurtherThanTwelveLettersOfAnUnterminatedRecord)
{
    char record[CHECK_RECORD_SIZE];
    std::memcpy(record, EncodeCheck(777).letters, 12);
    // The thirteenth byte, where the terminator belongs, holds another letter. The score must
    // still come back as 777, which shows that the byte plays no part in decoding.
    record[12] = 'Q';
    EXPECT_EQ(DecodeCheck(record), 777);
}

using HighScoreTest = GameTest;

// Covers a tie in the middle, a tie with the last entry, a new top and a score too low. For
// example, 500 equals P6, so NEW takes the sixth place, P6 to P9 move down one and P10 drops out.
// 99 is under P10's 100 and changes nothing.
TEST_F(HighScoreTest, InsertionKeepsTheOrderAndPutsEqualScoresAbove)
{
    struct Case {
        int32_t score;
        const char* name;
        std::vector<std::string> names;
    };
    const Case cases[] = {
        {500, "NEW", {"P1", "P2", "P3", "P4", "P5", "NEW", "P6", "P7", "P8", "P9"}},
        {100, "LAST", {"P1", "P2", "P3", "P4", "P5", "P6", "P7", "P8", "P9", "LAST"}},
        {2000, "TOP", {"TOP", "P1", "P2", "P3", "P4", "P5", "P6", "P7", "P8", "P9"}},
        {99, "NONE", {"P1", "P2", "P3", "P4", "P5", "P6", "P7", "P8", "P9", "P10"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SaveHighScores(FullTable());
        // The table in memory is cleared after the save, so the expected names can only appear if
        // InsertHighScore loads the file again before it inserts.
        std::memset(&g_HighScores, 0, sizeof g_HighScores);
        g_HiScoreName[0] = 0;
        InsertHighScore(c.score, c.name);
        EXPECT_EQ(Names(g_HighScores), c.names);
        for (int i = 0; i < HIGHSCORE_ENTRIES; ++i) {
            // Scores and check records must move down together. If only one of the two arrays were
            // shifted, the rows would no longer decode to their own scores.
            EXPECT_EQ(DecodeCheck(g_HighScores.checks[i]), g_HighScores.scores[i]) << "entry " << i;
            if (i > 0) {
                EXPECT_GE(g_HighScores.scores[i - 1], g_HighScores.scores[i]);
            }
        }
        EXPECT_EQ(ReadFile(HIGHSCORE_FILE), TableBytes(g_HighScores));
        // The best player's name changes only when the new entry takes first place. In the other
        // cases it stays as cleared above.
        EXPECT_STREQ(g_HiScoreName, c.names[0] == "TOP" ? "TOP" : "");
    }
}

// Pins the file layout, so that a change to the struct cannot silently make existing files
// unreadable. Ten names of 32 bytes fill 0 to 319, ten check records of 13 bytes fill 320 to 449,
// two bytes pad to 452, and ten scores of 4 bytes end at 492.
TEST_F(HighScoreTest, FileIsTheTableByteForByte)
{
    InsertHighScore(0x01020304, "Zed");
    Bytes file = ReadFile(HIGHSCORE_FILE);
    ASSERT_EQ(file.size(), 492u);
    EXPECT_EQ(Bytes(file.begin(), file.begin() + 4), (Bytes{'Z', 'e', 'd', 0}));
    CHECKRECORD check = EncodeCheck(0x01020304);
    EXPECT_EQ(Bytes(file.begin() + 320, file.begin() + 333), Bytes(check.letters, check.letters + 13));
    EXPECT_EQ(Bytes(file.begin() + 333, file.begin() + 452), Bytes(119, 0));  // empty entries, padding
    // The score has four different bytes, so this also pins the byte order: the lowest byte comes
    // first.
    EXPECT_EQ(Bytes(file.begin() + 452, file.begin() + 456), (Bytes{4, 3, 2, 1}));
    EXPECT_FALSE(std::filesystem::exists(HIGHSCORE_TEMP_FILE));
}

TEST_F(HighScoreTest, LongNamesAreStoredToThirtyOneCharacters)
{
    // The field has 32 bytes and one is kept for the terminator, so 31 of the 40 letters remain,
    // both in the table and in the name shown as the best.
    std::string name(40, 'n');
    InsertHighScore(500, name.c_str());
    EXPECT_EQ(std::string(g_HighScores.names[0]), std::string(31, 'n'));
    EXPECT_EQ(std::string(g_HiScoreName), std::string(31, 'n'));
}

// LoadHighScores overwrites only as many bytes as the file supplies, and it neither clears the
// rest nor reads past the table. Callers that want an empty table when there is no file must clear
// it first.
TEST_F(HighScoreTest, ShortMissingAndOversizedFilesFillOnlyWhatTheyHold)
{
    struct Case {
        const char* what;
        void (*make)();
        size_t filled;  // bytes of the table taken from the file
    };
    const Case cases[] = {
        {"missing", [] {}, 0},
        {"empty", [] { WriteFile(HIGHSCORE_FILE, {}); }, 0},
        {"100 bytes", [] { WriteFile(HIGHSCORE_FILE, Bytes(100, 'A')); }, 100},
        {"oversized", [] { WriteFile(HIGHSCORE_FILE, Bytes(1000, 'A')); }, 492},
        {"a folder of that name", [] { std::filesystem::create_directory(HIGHSCORE_FILE); }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(HIGHSCORE_FILE);
        c.make();
        HIGHSCORETABLE table;
        // A filler that is neither 0 nor 'A' tells bytes left alone from bytes cleared and from
        // bytes read. With the 100-byte file, bytes 0 to 99 become 'A' and bytes 100 to 491 stay
        // 0x11.
        std::memset(&table, 0x11, sizeof table);
        LoadHighScores(table);
        Bytes got = TableBytes(table);
        Bytes want(492, 0x11);
        std::fill(want.begin(), want.begin() + static_cast<long>(c.filled), 'A');
        EXPECT_EQ(got, want);
    }
}

TEST_F(HighScoreTest, UnterminatedNamesReadAsTheirFirstThirtyOneCharacters)
{
    HIGHSCORETABLE table = FullTable();
    // Fills the whole field and leaves no terminator, as a damaged file might. Reading it as a
    // plain C string would run on into the next name.
    std::memset(table.names[0], 'N', HIGHSCORE_NAME_SIZE);
    std::memset(table.checks[0], 'Q', CHECK_RECORD_SIZE);
    SaveHighScores(table);
    InitHighScores();
    // The best score comes from the stored number, while the row on the title screen comes from
    // the check record. That record is invalid here, so the same entry counts as 1000 and shows as
    // 0.
    EXPECT_EQ(g_HiScore, 1000);
    EXPECT_EQ(std::string(g_HiScoreName), std::string(31, 'N'));
    game->ShowTitleScreen(0);
    EXPECT_NE(FindText("         0  " + std::string(31, 'N')), nullptr);
}

TEST_F(HighScoreTest, RandomFilesNeverBreakTheTableOrTheScreen)
{
    // The fixed seed makes each run use the same files, so a failure can be repeated. Sizes from 0
    // to 599 fall on both sides of the table's 492 bytes.
    std::mt19937 random(7);
    for (int run = 0; run < 50; ++run) {
        Bytes bytes(static_cast<size_t>(random() % 600));
        for (uint8_t& b : bytes)
            b = static_cast<uint8_t>(random());
        WriteFile(HIGHSCORE_FILE, bytes);
        InitHighScores();
        EXPECT_LE(std::strlen(g_HiScoreName), 31u);
        g_TextCount = 0;
        // 888 is 768 + 120, the scroll position at which the table is shown: one heading and ten
        // rows, whatever the file held.
        g_TitleScroll = 888;
        game->ShowTitleScreen(0);
        EXPECT_EQ(g_TextCount, 11);
        // At least 1: a game that scored nothing has no place in any table.
        g_Score = std::max(g_HighScores.scores[9], 1);
        EnterGameOver();
        EXPECT_TRUE(g_NameEntry);
        InsertHighScore(g_Score, "R");
    }
}

TEST_F(HighScoreTest, EditedScoreShowsZeroButKeepsItsPlace)
{
    InsertHighScore(5000, "EDIT");
    Bytes file = ReadFile(HIGHSCORE_FILE);
    int32_t edited = 9000;
    // Offset 452 is the first entry's score. Only the number is changed and its check record still
    // encodes 5000, so the two disagree and the row shows 0.
    std::memcpy(file.data() + 452, &edited, 4);
    WriteFile(HIGHSCORE_FILE, file);
    LoadHighScores(g_HighScores);
    game->ShowTitleScreen(0);
    EXPECT_EQ(Texts()[1], "         0  EDIT");

    // Places are decided by the stored numbers, not by the decoded ones. 8000 therefore goes below
    // the edited 9000, although that row shows 0.
    InsertHighScore(8000, "NEXT");
    EXPECT_EQ(Names(g_HighScores)[0], "EDIT");
    EXPECT_EQ(Names(g_HighScores)[1], "NEXT");
}

TEST_F(HighScoreTest, FailedSaveLeavesTheOldTableWhole)
{
    HIGHSCORETABLE old = FullTable();
    SaveHighScores(old);
    HIGHSCORETABLE changed = old;
    SetEntry(changed, 0, 5000, "NEWER");

    // A file size limit makes the write stop after 100 bytes.
    rlimit saved;
    getrlimit(RLIMIT_FSIZE, &saved);
    rlimit limit = saved;
    // Only the soft limit is lowered, so the process may raise it again afterwards. 100 bytes is
    // well short of the 492 a table needs.
    limit.rlim_cur = 100;
    // By default SIGXFSZ ends the process. With the signal ignored, the write past the limit
    // returns an error instead, which is the failure SaveHighScores has to handle.
    auto previous = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
    SaveHighScores(changed);
    // The limit applies to the whole process, so it goes back before the checks and before later
    // tests write files.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);

    EXPECT_EQ(ReadFile(HIGHSCORE_FILE), TableBytes(old));
    EXPECT_FALSE(std::filesystem::exists(HIGHSCORE_TEMP_FILE));
}

TEST_F(HighScoreTest, SaveReplacesALeftoverTemporaryFile)
{
    WriteFile(HIGHSCORE_TEMP_FILE, Bytes(7, 'x'));
    HIGHSCORETABLE table = FullTable();
    SaveHighScores(table);
    EXPECT_EQ(ReadFile(HIGHSCORE_FILE), TableBytes(table));
    EXPECT_FALSE(std::filesystem::exists(HIGHSCORE_TEMP_FILE));
}

// Root passes permission bits, so the save runs in a child that has become
// an ordinary user; what the child expects fails the test through its exit
// status.
template <typename F> void AsOrdinaryUser(const std::filesystem::path& folder, F save)
{
    // An ordinary user needs no child, so the save runs in this process and its failures are
    // recorded directly.
    if (geteuid() != 0) {
        save();
        return;
    }
    const uid_t nobody = 65534;
    // The child must own the folder and the table for the owner permission bits set by the tests
    // to apply to it. The table must therefore exist before the call, or the second chown fails.
    // That chown follows a symbolic link, so the child then owns the file the link names.
    ASSERT_EQ(chown(folder.c_str(), nobody, nobody), 0);
    ASSERT_EQ(chown((folder / HIGHSCORE_FILE).c_str(), nobody, nobody), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The group has to change first, since after setuid the process no longer has the right to
        // change it.
        if (setgid(nobody) != 0 || setuid(nobody) != 0)
            _exit(3);
        save();
        // _exit keeps the child from returning into the test runner and going on with the
        // remaining tests. Status 4 reports a failed expectation, and 3 above means that the
        // change of user failed.
        _exit(::testing::Test::HasFailure() ? 4 : 0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    // Memory changed by the child is lost with it, so callers check globals inside the lambda and
    // files after it. A failed ASSERT leaves only this helper, and the calling test goes on.
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
}

TEST_F(HighScoreTest, UnwritableTableShowsTheInsertionWithoutStoringIt)
{
    SaveHighScores(FullTable());
    Bytes before = ReadFile(HIGHSCORE_FILE);
    std::filesystem::permissions(HIGHSCORE_FILE, std::filesystem::perms::owner_read);
    // The expectation on g_HighScores stands inside the lambda because, under root, the insertion
    // happens only in the child's memory.
    AsOrdinaryUser(folder, [&] {
        InsertHighScore(950, "RO");
        EXPECT_EQ(Names(g_HighScores)[1], "RO");
    });
    EXPECT_EQ(ReadFile(HIGHSCORE_FILE), before);
}

TEST_F(HighScoreTest, UnwritableFolderShowsTheInsertionWithoutStoringIt)
{
    // Root passes permission bits; procfs takes no new files from anyone.
    std::filesystem::path place = folder;
    if (geteuid() == 0)
        place = "/proc";
    else
        std::filesystem::permissions(folder, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    // The table's name is relative, so moving into the folder is what directs the load and the
    // save there. The fixture's TearDown moves back out and restores the permissions before it
    // deletes the folder.
    std::filesystem::current_path(place);
    // There is no file to load here, and a load that finds nothing leaves the table as it is. The
    // insertion therefore works on this one, and 950 becomes the second entry.
    g_HighScores = FullTable();
    InsertHighScore(950, "RO");
    EXPECT_EQ(Names(g_HighScores)[1], "RO");
    EXPECT_FALSE(std::filesystem::exists(place / HIGHSCORE_FILE));
    EXPECT_FALSE(std::filesystem::exists(place / HIGHSCORE_TEMP_FILE));
}

TEST_F(HighScoreTest, FolderNamedLikeTheTableIsLeftAlone)
{
    std::filesystem::create_directory(HIGHSCORE_FILE);
    g_HighScores = FullTable();
    InsertHighScore(950, "DIR");
    EXPECT_EQ(Names(g_HighScores)[1], "DIR");
    EXPECT_TRUE(std::filesystem::is_directory(HIGHSCORE_FILE));
    EXPECT_FALSE(std::filesystem::exists(HIGHSCORE_TEMP_FILE));
}

// Left under the table's name, a FIFO would block a plain open until some
// writer came; a helper comes after two seconds, so a reader that waits is
// caught by the time it took, not left hanging.
TEST_F(HighScoreTest, FifoNamedLikeTheTableReadsAsNoTableAtOnce)
{
    ASSERT_EQ(mkfifo(HIGHSCORE_FILE, 0600), 0);
    std::atomic<bool> done{false};
    std::thread rescuer([&] {
        // Up to 200 waits of 10 ms make the two seconds, and checking done in between lets the
        // thread end early when the reader did not block.
        for (int i = 0; i < 200 && !done; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        while (!done) {
            // Without a reader, a non-blocking open for writing fails at once, so the loop tries
            // again. If a reader is waiting, the open succeeds and the close that follows gives it
            // the end of the file.
            int fd = open(HIGHSCORE_FILE, O_WRONLY | O_NONBLOCK);
            if (fd >= 0)
                close(fd);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    });
    auto start = std::chrono::steady_clock::now();
    InitHighScores();
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // This has to be set before the join, because the thread loops until it sees it.
    done = true;
    rescuer.join();
    // The bound lies between an immediate return and the two seconds after which the helper steps
    // in, so a blocked reader fails here even on a slow machine.
    EXPECT_LT(seconds, 1.0);
    EXPECT_EQ(TableBytes(g_HighScores), Bytes(492, 0));
}

TEST_F(HighScoreTest, ReadOnlyFolderWithAWritableTableStoresTheScoreInPlace)
{
    // Longer than a table on purpose: a save in place that did not shorten the file would leave
    // 108 old bytes at the end, and the comparison below would fail.
    WriteFile(HIGHSCORE_FILE, Bytes(600, 'x'));
    std::filesystem::permissions(HIGHSCORE_FILE,
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    // Without write permission the folder takes no new file, so a temporary file cannot be made
    // and the table has to be written directly.
    std::filesystem::permissions(folder, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    HIGHSCORETABLE table = FullTable();
    AsOrdinaryUser(folder, [&] { SaveHighScores(table); });
    EXPECT_EQ(ReadFile(HIGHSCORE_FILE), TableBytes(table));
    EXPECT_FALSE(std::filesystem::exists(HIGHSCORE_TEMP_FILE));
}

TEST_F(HighScoreTest, TableFolderIsMadePrivateOnTheFirstSaveAndReadBack)
{
    // None of these folders exists yet, so the first save has to create the whole chain. The
    // permissions are checked on the first, the third and the last of them.
    std::filesystem::path home = folder / "home" / ".local" / "share" / "orbiant3d";
    SetHighScoreFolder(home.c_str());
    InsertHighScore(700, "Far");
    // An empty name selects the working folder again. It is set back after each use, so that the
    // relative paths used by the checks and by later saves mean the test's own folder.
    SetHighScoreFolder("");
    Bytes file = ReadFile((home / HIGHSCORE_FILE).c_str());
    ASSERT_EQ(file.size(), 492u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(file.data())), "Far");
    for (auto made : {folder / "home", home.parent_path(), home})
        EXPECT_EQ(std::filesystem::status(made).permissions(), std::filesystem::perms::owner_all) << made;
    EXPECT_FALSE(std::filesystem::exists(HIGHSCORE_FILE));

    SetHighScoreFolder(home.c_str());
    InitHighScores();
    SetHighScoreFolder("");
    EXPECT_EQ(g_HiScore, 700);
    EXPECT_STREQ(g_HiScoreName, "Far");
}

// A link under the table's name may lead to any file of the player's: the
// save replaces the link or leaves it, and never writes the file it names.
TEST_F(HighScoreTest, ATableThatIsALinkIsNeverWrittenThrough)
{
    for (bool readOnlyFolder : {false, true}) {
        SCOPED_TRACE(readOnlyFolder ? "read-only folder" : "writable folder");
        // The second pass needs a writable folder to remove the old name and create the link,
        // before the permission is taken away again.
        std::filesystem::permissions(folder, std::filesystem::perms::owner_all);
        std::filesystem::remove(HIGHSCORE_FILE);
        // The content differs from a table in both length and bytes, so a write through the link
        // or a mere truncation would show.
        const Bytes other(600, 'o');
        WriteFile("other.dat", other);
        std::filesystem::create_symlink("other.dat", HIGHSCORE_FILE);
        if (readOnlyFolder)
            std::filesystem::permissions(folder,
                                         std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
        HIGHSCORETABLE table = FullTable();
        // The capture redirects the stderr descriptor itself, which a forked child inherits, so
        // messages from the child are collected as well.
        testing::internal::CaptureStderr();
        AsOrdinaryUser(folder, [&] { SaveHighScores(table); });
        std::string errors = testing::internal::GetCapturedStderr();
        EXPECT_EQ(ReadFile("other.dat"), other);
        // In a writable folder the link gives way to a regular file that holds the table. In a
        // read-only one the link stays, nothing is stored, and stderr says why.
        EXPECT_EQ(std::filesystem::is_symlink(HIGHSCORE_FILE), readOnlyFolder);
        if (readOnlyFolder)
            EXPECT_NE(errors.find("symbolic link"), std::string::npos) << errors;
        else
            EXPECT_EQ(ReadFile(HIGHSCORE_FILE), TableBytes(table));
    }
}

// A temporary file an interrupted save left in a folder that takes no new
// file cannot be removed; the table beside it is still written in place.
TEST_F(HighScoreTest, AStaleTemporaryFileInAReadOnlyFolderLeavesTheSaveInPlace)
{
    WriteFile(HIGHSCORE_FILE, Bytes(492, 'x'));
    std::filesystem::permissions(HIGHSCORE_FILE,
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    WriteFile(HIGHSCORE_TEMP_FILE, Bytes(7, 't'));
    std::filesystem::permissions(folder, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    HIGHSCORETABLE table = FullTable();
    AsOrdinaryUser(folder, [&] { SaveHighScores(table); });
    EXPECT_EQ(ReadFile(HIGHSCORE_FILE), TableBytes(table));
}

// Each way a save fails names the place once on stderr, and the table's
// screen says so until a save goes through.
TEST_F(HighScoreTest, AScoreNotSavedIsSaidOnStderrAndUnderTheTable)
{
    struct CASE {
        const char* what;
        std::string tableFolder;  // empty: the working folder
        std::string named;        // what stderr names
    };
    const std::string here = folder.string();
    // The first three cases fail because the table's folder cannot be created: a regular file
    // stands in the path, procfs takes no new entries, or one name has 300 characters. In the
    // last, the working folder is fine but a folder occupies the table's own name.
    const CASE cases[] = {
        {"a file where the folder would be", here + "/file/orbiant3d", here + "/file/orbiant3d"},
        {"a folder that takes no new folder", "/proc/orbiant3d", "/proc/orbiant3d"},
        {"a folder name too long", here + "/" + std::string(300, 'n'), std::string(300, 'n')},
        {"a folder under the table's name", "", HIGHSCORE_FILE},
    };
    WriteFile("file", Bytes(3, 'f'));
    // Draws the title screen at the scroll position where the table shows and looks for the exact
    // text. The queue is emptied first, so a match cannot come from an earlier drawing.
    auto tableShows = [this](const char* text) {
        g_TextCount = 0;
        g_TitleScroll = float(g_Renderer->screenHeight + 120);
        game->ShowTitleScreen(0);
        return FindText(text) != nullptr;
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.tableFolder.empty())
            std::filesystem::create_directory(HIGHSCORE_FILE);
        SetHighScoreFolder(c.tableFolder.c_str());
        g_HighScores = {};
        testing::internal::CaptureStderr();
        InsertHighScore(950, "Lost");
        std::string errors = testing::internal::GetCapturedStderr();
        // Back to the working folder before the next save, which is meant to succeed and so clear
        // the message.
        SetHighScoreFolder("");
        EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
        EXPECT_NE(errors.find("SCORE NOT SAVED"), std::string::npos) << errors;
        EXPECT_NE(errors.find(c.named), std::string::npos) << errors;
        EXPECT_TRUE(tableShows("SCORE NOT SAVED"));

        // In the last case this removes the empty folder that blocked the table. In the others
        // there is nothing under the name, and the call does nothing.
        std::filesystem::remove(HIGHSCORE_FILE);
        InsertHighScore(900, "Kept");
        EXPECT_FALSE(tableShows("SCORE NOT SAVED")) << "a saved table still said it was not";
        // The last case creates a folder under this name, so the table just saved must not remain.
        std::filesystem::remove(HIGHSCORE_FILE);
    }
}

// Drives the name entry one call at a time, without the rest of the game. Each helper empties the
// text queue first, since EnterName adds its lines on every call, and passes on its result: null
// while the player is typing, the finished name once Enter is pressed.
class NameEntry : public GameTest {
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        game->ClearNameEntry();
    }

    const char* Type(int8_t c)
    {
        g_App->lastChar = c;
        g_TextCount = 0;
        return game->EnterName();
    }

    // The key is released after the call, so that the next PressKey of the same key counts as a
    // new press.
    const char* PressKey(int scanCode)
    {
        SendKeyDown(scanCode);
        g_TextCount = 0;
        const char* name = game->EnterName();
        SendKeyUp(scanCode);
        return name;
    }

    // Calls EnterName once more without new input and takes the third line, the name with its
    // cursor. The three lines stay in the queue, so a test can go on to check their positions and
    // colours.
    std::string Shown()
    {
        g_TextCount = 0;
        game->EnterName();
        return g_TextCount == 3 ? g_TextQueue[2].text : "";
    }
};

// Includes the space and '~', the first and last printable ASCII characters. The underscore on the
// screen is only the cursor and is not part of the name returned.
TEST_F(NameEntry, StoresPrintableCharactersAsTyped)
{
    for (char c : std::string("Ace 7-!~"))
        EXPECT_EQ(Type(c), nullptr);
    EXPECT_EQ(g_App->lastChar, 0);
    EXPECT_EQ(Shown(), "Ace 7-!~_");
    ASSERT_EQ(g_TextCount, 3);
    EXPECT_EQ(std::string(g_TextQueue[0].text), "N E W   H I G H   S C O R E");
    EXPECT_EQ(g_TextQueue[0].y, 384 - 32);
    EXPECT_EQ(std::string(g_TextQueue[1].text), "enter your codename below");
    EXPECT_EQ(g_TextQueue[1].y, 384 - 10);
    EXPECT_EQ(g_TextQueue[2].y, 384 + 16);
    EXPECT_EQ(g_TextQueue[2].colour, PackColour(0, 1, 0, 1));
    const char* name = PressKey(SCAN_ENTER);
    ASSERT_NE(name, nullptr);
    EXPECT_STREQ(name, "Ace 7-!~");
}

TEST_F(NameEntry, StopsAtThirtyOneCharactersAndBackspaceRemovesTheLast)
{
    std::string typed;
    for (int i = 0; i < 35; ++i) {
        // The letters run on from a to z and start again, so a wrong cut or a lost character
        // changes the expected text, which a row of equal letters would hide.
        typed += static_cast<char>('a' + i % 26);
        Type(typed.back());
    }
    EXPECT_EQ(Shown(), typed.substr(0, 31) + "_");
    // One press arrives both as character 8 and as a scan code, yet it must remove a single
    // letter, 31 down to 30, and leave no character pending.
    g_App->lastChar = 8;  // Backspace also arrives as a character
    PressKey(SCAN_BACKSPACE);
    EXPECT_EQ(g_App->lastChar, 0);
    EXPECT_EQ(Shown(), typed.substr(0, 30) + "_");
    Type('!');
    EXPECT_EQ(Shown(), typed.substr(0, 30) + "!_");
}

TEST_F(NameEntry, BackspaceOnAnEmptyNameAndOtherCharactersDoNothing)
{
    PressKey(SCAN_BACKSPACE);
    EXPECT_EQ(Shown(), "_");
    // 31 and 127 lie just outside the printable range, and 9 and 13 are tab and carriage return.
    // -61 is byte 195 as a signed value, which a check for an upper limit alone would let through.
    for (int8_t c : {int8_t(31), int8_t(127), int8_t(9), int8_t(13), int8_t(-61)}) {
        Type(c);
        EXPECT_EQ(g_App->lastChar, 0);  // passed over, so the next one is read
    }
    EXPECT_EQ(Shown(), "_");
    const char* name = PressKey(SCAN_ENTER);
    ASSERT_NE(name, nullptr);  // an empty name is accepted
    EXPECT_STREQ(name, "");
}

using TitleScreenTest = GameTest;

TEST(HelpText, FortyFiveLinesWithCreditsAndBlanksInTheirPlaces)
{
    // These line numbers count from 1, while HELP_LINES is indexed from 0, hence the line - 1
    // below.
    const std::vector<int> blank = {2, 5, 7, 12, 16, 19, 22, 25, 28, 32, 35, 39, 41, 43, 45};
    for (int line = 1; line <= HELP_LINE_COUNT; ++line) {
        SCOPED_TRACE(line);
        ASSERT_NE(HELP_LINES[line - 1], nullptr);
        bool isBlank = std::find(blank.begin(), blank.end(), line) != blank.end();
        EXPECT_EQ(HELP_LINES[line - 1][0] == 0, isBlank);
        // Strictly less, so that the terminator also fits into a queued text.
        EXPECT_LT(std::strlen(HELP_LINES[line - 1]), size_t(SCREEN_TEXT_LENGTH));
    }
    EXPECT_STREQ(HELP_LINES[30], "when the \"next\" score is achieved.");
}

TEST_F(TitleScreenTest, TableShowsForEighteenSecondsBeforeTheHelpText)
{
    g_TitleScroll = 768 + 120;
    game->ShowTitleScreen(STEP_SECONDS);
    ASSERT_EQ(g_TextCount, 11);
    EXPECT_EQ(std::string(g_TextQueue[0].text), "H I G H    S C O R E S");
    EXPECT_EQ(g_TextQueue[0].y, 384);
    for (int row = 0; row < 10; ++row) {
        const SCREENTEXT& text = g_TextQueue[row + 1];
        EXPECT_EQ(std::string(text.text), "         0  -empty-");
        EXPECT_EQ(text.x, 512 - 120);
        EXPECT_EQ(text.y, 384 + 40 + 20 * row);
        EXPECT_EQ(text.colour, PackColour(1, 1, 1, 1));  // every empty row matches a score of 0
    }
    // Starts at one step because the call above has already moved the screen once.
    float seconds = STEP_SECONDS;
    // The condition looks at the lines of the previous call, so the queue is emptied only inside
    // the loop. The limit of 30 seconds ends the test if the table never goes away.
    while (FindText("H I G H    S C O R E S") && seconds < 30) {
        g_TextCount = 0;
        game->ShowTitleScreen(STEP_SECONDS);
        seconds += STEP_SECONDS;
    }
    // The help text starts when the scroll falls from 888 to the band's lower edge at 708. Those
    // 180 pixels in 18 seconds make 10 pixels a second.
    EXPECT_NEAR(seconds, 18, 0.05);
    EXPECT_NE(FindText(HELP_LINES[0]), nullptr);
}

TEST_F(TitleScreenTest, HelpLinesFadeInAndOutAtTheBandEdges)
{
    g_TitleScroll = 390;
    game->ShowTitleScreen(0);
    ASSERT_EQ(g_TextCount, 22);  // 390 to 705 lie between 384 and 708
    for (int k = 0; k < 22; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(std::string(g_TextQueue[k].text), HELP_LINES[k]);
        EXPECT_EQ(g_TextQueue[k].x, CENTRED);
        EXPECT_EQ(g_TextQueue[k].y, 390 + 15 * k);
    }
    // The top byte of the colour is its alpha. Lines fade over the 15 pixels next to each edge:
    // the first stands 6 pixels inside, 6 / 15 = 0.4, and the last stands 708 - 705 = 3 pixels
    // inside, 3 / 15 = 0.2.
    auto alpha = [](int k) { return double(g_TextQueue[k].colour >> 24) / 255; };
    for (int k = 0; k < 22; ++k)
        EXPECT_EQ(g_TextQueue[k].colour & 0xFFFFFF, PackColour(0, 1, 0, 0)) << k;
    EXPECT_NEAR(alpha(0), 0.4, 0.005);  // 9 of 15 pixels below the fade's end
    EXPECT_EQ(alpha(1), 1);
    EXPECT_EQ(alpha(20), 1);
    EXPECT_NEAR(alpha(21), 0.2, 0.005);
}

TEST_F(TitleScreenTest, TableReturnsOnceTheLastLineLeavesTheBand)
{
    // The last line stands 15 * 44 = 660 pixels below the first. At this scroll it is at 384.5,
    // still just inside the band, so nothing wraps. A time step of 0 keeps the position exact.
    g_TitleScroll = 384 - 15 * 44 + 0.5f;
    game->ShowTitleScreen(0);
    EXPECT_EQ(g_TitleScroll, 384 - 15 * 44 + 0.5f);
    EXPECT_EQ(std::string(g_TextQueue[g_TextCount - 1].text), HELP_LINES[44]);

    g_TextCount = 0;
    // One pixel further the last line is at 383.5, above the band. The scroll then returns to 888,
    // and the table is drawn in the same call, so no frame is left blank.
    g_TitleScroll = 384 - 15 * 44 - 0.5f;
    game->ShowTitleScreen(0);
    EXPECT_EQ(g_TitleScroll, 768 + 120);
    EXPECT_NE(FindText("H I G H    S C O R E S"), nullptr);
}

TEST_F(TitleScreenTest, RowOfTheCurrentScoreIsWhite)
{
    g_HighScores = FullTable();
    // Equal to P3's score, so the third row, text 3 after the heading, is the white one, and the
    // first row must have another colour.
    g_Score = 800;
    g_App->runTime = 1;
    game->ShowTitleScreen(0);
    ASSERT_EQ(g_TextCount, 11);
    EXPECT_EQ(std::string(g_TextQueue[1].text), "      1000  P1");
    EXPECT_NE(g_TextQueue[1].colour, PackColour(1, 1, 1, 1));
    EXPECT_EQ(std::string(g_TextQueue[3].text), "       800  P3");
    EXPECT_EQ(g_TextQueue[3].colour, PackColour(1, 1, 1, 1));
}

}  // namespace
