// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/replayfile.h"

#include <zlib.h>

#include <cstring>

#ifndef ORB_VERSION
#define ORB_VERSION "unknown"
#endif
#ifndef ORB_BUILD_FLAGS
#define ORB_BUILD_FLAGS ""
#endif
#ifndef ORB_ODE_VERSION
#define ORB_ODE_VERSION "unknown"
#endif

namespace {

constexpr char MAGIC[8] = {'O', 'R', 'B', 'R', 'P', 'L', 'A', 'Y'};
// The struct's raw bytes are what gets coded, so its layout is part of the file format. It must
// stay at 255 bytes or fewer: the count of changed bytes takes one byte, and 256 would wrap to 0
// and read back as RUN_TOKEN.
constexpr size_t RECORD_BYTES = sizeof(STEPINPUT);
// A run token, then a count of steps like the last one; any other token is
// the number of (offset, value) pairs that follow.
constexpr uint8_t RUN_TOKEN = 0;
// The most a step can take coded: a token and every byte changed.
constexpr size_t MAX_CODED_STEP = 1 + 2 * RECORD_BYTES;
// The length is stored in one byte, so the buffer of this size in ReadHeader holds whatever length
// a file claims.
constexpr size_t MAX_BUILD_ID = 255;

class WRITER {
public:
    void Bytes(const void* data, size_t size)
    {
        auto* p = static_cast<const uint8_t*>(data);
        out.insert(out.end(), p, p + size);
    }
    // Lowest byte first, whatever the machine's own order. The width follows T, so the type passed
    // here must be as wide as the one READER::Number fills.
    template <class T> void Number(T value)
    {
        uint8_t b[sizeof(T)];
        for (size_t i = 0; i < sizeof(T); ++i)
            b[i] = uint8_t(uint64_t(value) >> (8 * i));
        Bytes(b, sizeof b);
    }
    // Seven bits a byte, lowest first, with the high bit set while more follow: 300 becomes AC 02.
    // The do loop gives zero its one byte.
    void Count(uint32_t value)
    {
        do {
            uint8_t b = value & 0x7F;
            value >>= 7;
            Number<uint8_t>(uint8_t(b | (value ? 0x80 : 0)));
        } while (value);
    }
    std::vector<uint8_t> out;
};

// Every read is checked against the end; a failed read leaves ok false and
// every later read fails too.
class READER {
public:
    READER(const uint8_t* data, size_t size) : p(data), end(data + size) {}
    bool Bytes(void* data, size_t size)
    {
        // Compares sizes instead of advancing p first, so a huge size cannot carry the pointer
        // past the end.
        if (!ok || size_t(end - p) < size)
            return ok = false;
        std::memcpy(data, p, size);
        p += size;
        return true;
    }
    template <class T> bool Number(T& value)
    {
        uint8_t b[sizeof(T)];
        if (!Bytes(b, sizeof b))
            return false;
        uint64_t v = 0;
        for (size_t i = 0; i < sizeof(T); ++i)
            v |= uint64_t(b[i]) << (8 * i);
        value = T(v);
        return true;
    }
    bool Count(uint32_t& value)
    {
        value = 0;
        // Five bytes carry 35 bits, enough for a uint32_t; a fifth byte that still announces
        // another fails the reader.
        for (int shift = 0; shift < 35; shift += 7) {
            uint8_t b;
            if (!Number(b))
                return false;
            value |= uint32_t(b & 0x7F) << shift;
            if (!(b & 0x80))
                return true;
        }
        return ok = false;
    }
    size_t Left() const { return size_t(end - p); }
    const uint8_t* Here() const { return p; }
    bool ok = true;

private:
    const uint8_t* p;
    const uint8_t* end;
};

struct HEADER {
    uint32_t version = 0;
    uint32_t steps = 0;
    uint32_t hashCount = 0;
    uint32_t payloadBytes = 0;
    uint32_t packedBytes = 0;
};

// Codes each entry against the one before, the first against an all-zero one. Three repeats become
// 00 03; a single change of byte 5 to 1 becomes 01 05 01.
void WriteSteps(WRITER& w, const std::vector<STEPINPUT>& inputs)
{
    STEPINPUT last{};
    uint32_t run = 0;
    for (const STEPINPUT& input : inputs) {
        if (std::memcmp(&input, &last, RECORD_BYTES) == 0) {
            ++run;
            continue;
        }
        // The pending run has to go out before the change, since the reader repeats whatever entry
        // it holds at that point.
        if (run) {
            w.Number(RUN_TOKEN);
            w.Count(run);
            run = 0;
        }
        auto* now = reinterpret_cast<const uint8_t*>(&input);
        auto* before = reinterpret_cast<const uint8_t*>(&last);
        uint8_t changed = 0;
        for (size_t i = 0; i < RECORD_BYTES; ++i)
            changed += now[i] != before[i];
        w.Number(changed);
        for (size_t i = 0; i < RECORD_BYTES; ++i)
            if (now[i] != before[i]) {
                w.Number(uint8_t(i));
                w.Number(now[i]);
            }
        last = input;
    }
    // Entries that repeat up to the end are still only counted and would be lost without this.
    if (run) {
        w.Number(RUN_TOKEN);
        w.Count(run);
    }
}

// Rebuilds exactly count entries and leaves the reader at the first hash. On failure, inputs keeps
// what was decoded so far, from which DecodeReplay works out the step to report.
bool ReadSteps(READER& r, size_t count, std::vector<STEPINPUT>& inputs)
{
    STEPINPUT last{};
    while (inputs.size() < count) {
        uint8_t token;
        if (!r.Number(token))
            return false;
        if (token == RUN_TOKEN) {
            uint32_t run;
            // The subtraction cannot wrap, as the loop runs only while entries are wanting. The
            // limit keeps a damaged count from growing inputs past count.
            if (!r.Count(run) || run == 0 || run > count - inputs.size())
                return false;
            inputs.insert(inputs.end(), run, last);
            continue;
        }
        if (token > RECORD_BYTES)
            return false;
        auto* bytes = reinterpret_cast<uint8_t*>(&last);
        for (uint8_t k = 0; k < token; ++k) {
            uint8_t offset, value;
            if (!r.Number(offset) || !r.Number(value) || offset >= RECORD_BYTES)
                return false;
            bytes[offset] = value;
        }
        inputs.push_back(last);
    }
    return true;
}

bool ReadHeader(READER& r, REPLAY& replay, HEADER& h)
{
    char magic[sizeof MAGIC];
    if (!r.Bytes(magic, sizeof magic) || std::memcmp(magic, MAGIC, sizeof MAGIC) != 0)
        return false;
    if (!r.Number(h.version))
        return false;
    uint8_t buildLength;
    char build[MAX_BUILD_ID];
    if (!r.Number(buildLength) || !r.Bytes(build, buildLength))
        return false;
    replay.build.assign(build, buildLength);
    // These reads go unchecked one by one: the first to fail makes the rest fail, and r.ok at the
    // end tells.
    r.Number(replay.seed);
    r.Number(replay.playOptions);
    r.Number(replay.startTime);
    r.Number(replay.score);
    r.Bytes(replay.name, sizeof replay.name);
    // The name comes straight from the file and is later compared as a C string, so its end is
    // forced.
    replay.name[sizeof replay.name - 1] = 0;
    r.Number(h.steps);
    r.Number(h.hashCount);
    r.Number(h.payloadBytes);
    r.Number(h.packedBytes);
    return r.ok;
}

} // namespace

std::string ReplayBuildId()
{
    // The ORB_ macros must be string literals, as they are joined to their neighbours here.
    // DecodeReplay wants an exact match, so a change of any part turns earlier recordings away.
    std::string id = "orbiant3d " ORB_VERSION;
#ifdef __clang__
    id += " clang ";
#else
    id += " g++ ";
#endif
    id += __VERSION__;
    id += " [" ORB_BUILD_FLAGS "] ode " ORB_ODE_VERSION;
    // Cut as EncodeReplay cuts it, so that a long id still equals its stored copy.
    return id.substr(0, MAX_BUILD_ID);
}

// The payload is packed first because the header, written ahead of it, holds both its sizes. An
// empty result means that compression failed. The fields must keep the order in which ReadHeader
// takes them.
std::vector<uint8_t> EncodeReplay(const REPLAY& replay)
{
    WRITER payload;
    WriteSteps(payload, replay.inputs);
    for (uint64_t hash : replay.hashes)
        payload.Number(hash);
    uLongf packedSize = compressBound(uLong(payload.out.size()));
    std::vector<uint8_t> packed(packedSize);
    if (compress2(packed.data(), &packedSize, payload.out.data(), uLong(payload.out.size()), Z_BEST_COMPRESSION) !=
        Z_OK)
        return {};
    // compress2 has replaced the worst-case bound with the size really used.
    packed.resize(packedSize);

    WRITER w;
    w.Bytes(MAGIC, sizeof MAGIC);
    w.Number(REPLAY_FORMAT_VERSION);
    std::string build = replay.build.substr(0, MAX_BUILD_ID);
    w.Number(uint8_t(build.size()));
    w.Bytes(build.data(), build.size());
    w.Number(replay.seed);
    w.Number(replay.playOptions);
    w.Number(replay.startTime);
    w.Number(replay.score);
    w.Bytes(replay.name, sizeof replay.name);
    w.Number(replay.Steps());
    w.Number(uint32_t(replay.hashes.size()));
    w.Number(uint32_t(payload.out.size()));
    w.Number(uint32_t(packed.size()));
    w.Bytes(packed.data(), packed.size());
    return w.out;
}

// Works on just the start of a file, as the payload is not touched. The build is not compared, so
// a replay from another build can still be matched to the score table.
bool DecodeReplayHeader(const std::vector<uint8_t>& bytes, REPLAY& replay)
{
    READER r(bytes.data(), bytes.size());
    HEADER h;
    return ReadHeader(r, replay, h) && h.version == REPLAY_FORMAT_VERSION;
}

bool DecodeReplay(const std::vector<uint8_t>& bytes, REPLAY& replay, REPLAYERROR& error)
{
    READER r(bytes.data(), bytes.size());
    HEADER h;
    replay = REPLAY{};
    error = {};
    auto fail = [&error](const char* what, uint32_t step = 0) {
        error = {what, step};
        return false;
    };
    if (!ReadHeader(r, replay, h)) {
        bool magic = bytes.size() >= sizeof MAGIC && std::memcmp(bytes.data(), MAGIC, sizeof MAGIC) == 0;
        return fail(magic ? "has a damaged or truncated header" : "is not a replay");
    }
    if (h.version != REPLAY_FORMAT_VERSION)
        return fail("is of another replay format version");
    if (replay.build != ReplayBuildId())
        return fail("was recorded by another build");
    // Checked before anything is allocated from these numbers. The extra entry is the input state
    // before the first step. CheckWorld indexes one hash per full interval: at an interval of 100,
    // 250 steps would need exactly 2.
    if (h.steps > MAX_REPLAY_STEPS || h.hashCount != h.steps / HASH_INTERVAL ||
        h.payloadBytes > (size_t(h.steps) + 1) * MAX_CODED_STEP + size_t(h.hashCount) * 8)
        return fail("has a damaged header");
    if (r.Left() < h.packedBytes)
        return fail("is truncated");
    if (r.Left() > h.packedBytes)
        return fail("has bytes past its end");
    std::vector<uint8_t> payload(h.payloadBytes);
    uLongf size = h.payloadBytes;
    // size goes in as the room available and comes back as the bytes produced; a shorter result is
    // refused too.
    if (uncompress(payload.data(), &size, r.Here(), h.packedBytes) != Z_OK || size != h.payloadBytes)
        return fail("is damaged");
    READER steps(payload.data(), payload.size());
    replay.inputs.reserve(size_t(h.steps) + 1);
    if (!ReadSteps(steps, size_t(h.steps) + 1, replay.inputs)) {
        // Entry 0 precedes the first step, so 41 decoded entries mean that step 40 was the last
        // good one.
        uint32_t at = replay.inputs.empty() ? 0 : uint32_t(replay.inputs.size() - 1);
        return fail("is damaged", at);
    }
    replay.hashes.resize(h.hashCount);
    for (uint64_t& hash : replay.hashes)
        steps.Number(hash);
    // Catches a hash read that failed in the loop above, and payload bytes that nothing accounts
    // for.
    if (!steps.ok || steps.Left() != 0)
        return fail("is damaged", h.steps);
    return true;
}
