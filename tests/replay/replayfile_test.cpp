// SPDX-License-Identifier: GPL-3.0-or-later
// The replay reader against every damaged form a file can take.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "game/replayfile.h"
#include "math/pcg32.h"

namespace {

// A game's worth of input as a player makes it: long runs held, a few
// things changing at a time.
REPLAY MadeUpReplay(uint32_t steps)
{
    REPLAY replay;
    // DecodeReplay refuses a file whose build id differs from its own ("was recorded by another
    // build"), so the made-up replay has to carry the running one.
    replay.build = ReplayBuildId();
    replay.seed = 0x1234567890ABCDEFULL;
    replay.startTime = 1798800000;
    replay.score = 4200;
    std::strcpy(replay.name, "ACE");
    PCG32 draw(3);
    STEPINPUT input;
    // One untouched input goes in ahead of the loop, so `inputs` ends with steps + 1 entries: 1200
    // steps give 1201.
    replay.inputs.push_back(input);
    for (uint32_t s = 0; s < steps; ++s) {
        // `input` lives across the steps, so whatever is not redrawn stays held. The turn is a
        // whole number from -15 to 15.
        if (draw.Next() % 8 == 0)
            input.motion[0] = float(int(draw.Next() % 31) - 15);
        if (draw.Next() % 30 == 0)
            input.mouseButtons ^= uint8_t(1 << (draw.Next() % 3));
        // 32 bytes of 8 bits make 256 keys; the XOR presses a key that is up and releases one that
        // is down.
        if (draw.Next() % 200 == 0)
            input.keys[draw.Next() % 32] ^= uint8_t(1 << (draw.Next() % 8));
        replay.inputs.push_back(input);
        // A hash follows each full interval, and a last part interval gets none. The values are
        // random, not taken from any world, so a successful decode says nothing about whether a
        // game would match them.
        if ((s + 1) % HASH_INTERVAL == 0)
            replay.hashes.push_back(uint64_t(draw.Next()) << 32 | draw.Next());
    }
    return replay;
}

// Where the header's fields lie: after the magic, the version and the
// build id with its length.
size_t HeaderField(const std::vector<uint8_t>& bytes, int field)
{
    // Byte 12 holds the build id's length. With an id of 10 characters the seed starts at 8 + 4 +
    // 1 + 10 = 23.
    size_t build = 8 + 4 + 1 + bytes[12];
    // seed 8, options 4, start 8, score 4, name 32, steps 4, hashes 4, payload 4, packed 4
    const size_t sizes[] = {8, 4, 8, 4, 32, 4, 4, 4, 4};
    size_t at = build;
    // Adds up the fields before the one asked for: field 5 lies 8 + 4 + 8 + 4 + 32 = 56 bytes past
    // the build id. Field 9 adds up all nine and gives the header's end.
    for (int i = 0; i < field; ++i)
        at += sizes[i];
    return at;
}
constexpr int STEPS_FIELD = 5, HASHES_FIELD = 6, PAYLOAD_FIELD = 7;

void Put32(std::vector<uint8_t>& bytes, size_t at, uint32_t value)
{
    // Lowest byte first, written in place: 1260 (0x04EC) becomes EC 04 00 00. The caller makes
    // sure that four bytes exist at `at`.
    for (int i = 0; i < 4; ++i)
        bytes[at + size_t(i)] = uint8_t(value >> (8 * i));
}

bool Decodes(const std::vector<uint8_t>& bytes, REPLAYERROR* error = nullptr)
{
    REPLAY replay;
    REPLAYERROR ignored;
    return DecodeReplay(bytes, replay, error ? *error : ignored);
}

TEST(ReplayFile, AReplayComesBackAsItWasWritten)
{
    REPLAY replay = MadeUpReplay(3 * 60 * 60);
    std::vector<uint8_t> bytes = EncodeReplay(replay);
    REPLAY back;
    REPLAYERROR error;
    ASSERT_TRUE(DecodeReplay(bytes, back, error)) << error.what;
    EXPECT_EQ(back.build, replay.build);
    EXPECT_EQ(back.seed, replay.seed);
    EXPECT_EQ(back.startTime, replay.startTime);
    EXPECT_EQ(back.score, replay.score);
    EXPECT_STREQ(back.name, "ACE");
    ASSERT_EQ(back.inputs.size(), replay.inputs.size());
    // The size assertion above has to come first, or memcmp could read past the shorter array.
    EXPECT_EQ(std::memcmp(back.inputs.data(), replay.inputs.data(), replay.inputs.size() * sizeof(STEPINPUT)), 0);
    EXPECT_EQ(back.hashes, replay.hashes);
}

TEST(ReplayFile, EveryTruncationIsRefused)
{
    std::vector<uint8_t> bytes = EncodeReplay(MadeUpReplay(1200));
    // Starts at the empty file and stops one byte short of the whole one, which is valid.
    for (size_t size = 0; size < bytes.size(); ++size)
        ASSERT_FALSE(Decodes({bytes.begin(), bytes.begin() + long(size)})) << "cut at " << size;
}

TEST(ReplayFile, DamagedFilesAreRefusedWithTheirReason)
{
    std::vector<uint8_t> good = EncodeReplay(MadeUpReplay(1200));
    struct CASE {
        const char* what;
        void (*damage)(std::vector<uint8_t>&);
        const char* reason;
    };
    const CASE cases[] = {
        {"a later format version", [](std::vector<uint8_t>& b) { Put32(b, 8, REPLAY_FORMAT_VERSION + 1); },
         "is of another replay format version"},
        {"the format before the menus' mouse was kept", [](std::vector<uint8_t>& b) { Put32(b, 8, 1); },
         "is of another replay format version"},
        {"another build", [](std::vector<uint8_t>& b) { b[13] ^= 1; }, "was recorded by another build"},
        {"more steps than the hashes", [](std::vector<uint8_t>& b) { Put32(b, HeaderField(b, STEPS_FIELD), 1260); },
         "has a damaged header"},
        {"steps and hashes past the data",
         [](std::vector<uint8_t>& b) {
             // Both counts are raised together so that they still agree with each other; the
             // refusal then has to come from the data, not from the header.
             Put32(b, HeaderField(b, STEPS_FIELD), 6000);
             Put32(b, HeaderField(b, HASHES_FIELD), 100);
         },
         "is damaged"},
        {"a count past any file", [](std::vector<uint8_t>& b) { Put32(b, HeaderField(b, STEPS_FIELD), 0xFFFFFFFF); },
         "has a damaged header"},
        {"more unpacked bytes", [](std::vector<uint8_t>& b) { Put32(b, HeaderField(b, PAYLOAD_FIELD), 70000); },
         "is damaged"},
        {"a byte past the end", [](std::vector<uint8_t>& b) { b.push_back(0); }, "has bytes past its end"},
        {"the packed data altered", [](std::vector<uint8_t>& b) { b[b.size() - 20] ^= 0x40; }, "is damaged"},
        {"not a replay at all", [](std::vector<uint8_t>& b) { b[0] = 'X'; }, "is not a replay"},
    };
    for (const CASE& c : cases) {
        // The damage edits its argument, so each case starts from a fresh copy and carries nothing
        // over from the case before.
        std::vector<uint8_t> bytes = good;
        c.damage(bytes);
        REPLAYERROR error;
        EXPECT_FALSE(Decodes(bytes, &error)) << c.what;
        // Checking the reason as well shows that the intended check refused the file, not an
        // earlier one.
        EXPECT_EQ(error.what, c.reason) << c.what;
    }
}

// Whatever the bytes, the reader answers: random files, and a true header
// over random data.
TEST(ReplayFile, RandomBytesNeverCrashOrHang)
{
    std::vector<uint8_t> good = EncodeReplay(MadeUpReplay(600));
    size_t header = HeaderField(good, 9);
    PCG32 draw(17);
    for (int round = 0; round < 2000; ++round) {
        // Lengths run from 0 to 599, so empty input is covered too.
        std::vector<uint8_t> bytes(draw.Next() % 600);
        for (uint8_t& b : bytes)
            b = uint8_t(draw.Next());
        // Odd rounds put the true header in front, which takes the reader past the magic, version
        // and build checks and into the random data.
        if (round % 2)
            bytes.insert(bytes.begin(), good.begin(), good.begin() + long(header));
        EXPECT_FALSE(Decodes(bytes)) << "round " << round;
    }
    for (size_t at = 0; at < good.size(); ++at) {
        std::vector<uint8_t> bytes = good;
        // The mask is 1 to 255, never 0, so the byte really changes.
        bytes[at] ^= uint8_t(1 + draw.Next() % 255);
        // The answer is ignored: the loop asks only that the reader returns, whichever byte was
        // changed.
        Decodes(bytes);
    }
}

} // namespace
