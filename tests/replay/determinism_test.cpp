// SPDX-License-Identifier: GPL-3.0-or-later
// A game is its seed and its input: the same scripted input gives the same
// world at any number of steps a frame, after an attract screen of any
// length, and as the second game of a run.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/application.h"
#include "game/state.h"
#include "game/worldstate.h"
#include "math/pcg32.h"
#include "support/gameharness.h"
#include "support/harness.h"

namespace {

constexpr int BLOCK_STEPS = 4; // input changes only between blocks
constexpr int SCAN_SPACE = 0x39;
constexpr int SCAN_ENTER = 28;

// One block's input: the mouse buttons held, the turn and the wheel, and a
// key tapped at its start.
struct BLOCK {
    uint32_t buttons = 0;
    float turn = 0;
    float wheel = 0;
    int key = 0;
};

// A random pilot that starts a game at once: thrust in bursts, turns, shots,
// bombs, weapon changes and the tractor beam.
std::vector<BLOCK> RandomScript(int blocks, uint64_t seed)
{
    PCG32 draw(seed);
    std::vector<BLOCK> script(static_cast<size_t>(blocks));
    script[0].buttons = 1;
    int thrustLeft = 0;
    for (size_t b = 2; b < script.size(); ++b) {
        BLOCK& block = script[b];
        if (thrustLeft == 0 && draw.Next() % 4 == 0)
            thrustLeft = int(draw.Next() % 12);
        if (thrustLeft > 0) {
            block.buttons |= 2;
            --thrustLeft;
        }
        block.turn = float(int(draw.Next() % 31) - 15);
        uint32_t act = draw.Next() % 40;
        if (act < 6 && !(script[b - 1].buttons & 1))
            block.buttons |= 1;
        else if (act == 6)
            block.buttons |= 4;
        else if (act == 7)
            block.wheel = draw.Next() % 2 ? 240 : -240;
        else if (act == 8)
            block.key = SCAN_SPACE;
    }
    return script;
}

struct FIELDLIST : WORLDFIELDS {
    void Field(const char* name, int index, double value) override
    {
        names.push_back(std::string(name) + "[" + std::to_string(index) + "]");
        values.push_back(value);
    }
    std::vector<std::string> names;
    std::vector<double> values;
};

struct RUN {
    int stepsPerFrame = 1;
    int attractSteps = 0;
    bool afterAGame = false;
};

// Ends a game the way a player's does: no fuel, so the next touch is the
// last; a name, if one is asked, is confirmed empty.
void PlayAGameToItsEnd(GAMEHARNESS& game)
{
    game.SetButtons(1);
    game.Run(2);
    game.SetButtons(0);
    g_Fuel = 0;
    for (int64_t end = game.steps + 120 * 60; game.steps < end && (!g_GameOver || g_NameEntry);) {
        if (g_NameEntry)
            game.KeyDown(SCAN_ENTER);
        game.Run(1);
        game.KeyUp(SCAN_ENTER);
    }
    ASSERT_TRUE(g_GameOver && !g_NameEntry) << "the first game did not end";
    game.Run(90);
}

// Plays the script's first `blocks` blocks from a fresh harness; the hash
// after each block goes into `hashes`, and the world at the end is answered.
FIELDLIST Play(const RUN& run, const std::vector<BLOCK>& script, size_t blocks, std::vector<uint64_t>* hashes)
{
    GAMEFOLDER folder(ORB_GAME_DIR);
    GAMEHARNESS game;
    if (run.afterAGame)
        PlayAGameToItsEnd(game);
    game.Run(run.attractSteps);
    for (size_t b = 0; b < blocks && b < script.size(); ++b) {
        const BLOCK& block = script[b];
        game.SetButtons(block.buttons);
        game.SetMotion(block.turn, block.wheel);
        if (block.key)
            game.KeyDown(block.key);
        for (int done = 0; done < BLOCK_STEPS; done += run.stepsPerFrame) {
            int64_t before = game.steps;
            game.Pass(run.stepsPerFrame * double(STEP_SECONDS));
            if (game.steps - before != run.stepsPerFrame) {
                ADD_FAILURE() << "a frame ran " << game.steps - before << " steps, not " << run.stepsPerFrame;
                return {};
            }
            if (block.key && done == 0)
                game.KeyUp(block.key);
        }
        if (hashes)
            hashes->push_back(WorldHash());
    }
    FIELDLIST fields;
    VisitWorld(fields);
    return fields;
}

// Where two worlds part, field by field.
std::string FirstDifferences(const FIELDLIST& a, const FIELDLIST& b)
{
    if (a.names != b.names)
        return "the worlds hold different fields";
    std::string out;
    int shown = 0;
    for (size_t i = 0; i < a.values.size() && shown < 8; ++i)
        if (a.values[i] != b.values[i]) {
            char line[160];
            std::snprintf(line, sizeof line, "\n  %s: %.9g against %.9g", a.names[i].c_str(), a.values[i], b.values[i]);
            out += line;
            ++shown;
        }
    return out;
}

// Runs each variant against the first and names the first block and fields
// where it parts from it.
void ExpectTheSameGame(const std::vector<RUN>& runs, const std::vector<BLOCK>& script)
{
    std::vector<uint64_t> reference;
    Play(runs[0], script, script.size(), &reference);
    ASSERT_EQ(reference.size(), script.size());
    for (size_t r = 1; r < runs.size(); ++r) {
        std::vector<uint64_t> hashes;
        Play(runs[r], script, script.size(), &hashes);
        ASSERT_EQ(hashes.size(), reference.size());
        size_t b = 0;
        while (b < hashes.size() && hashes[b] == reference[b])
            ++b;
        if (b == hashes.size())
            continue;
        FIELDLIST first = Play(runs[0], script, b + 1, nullptr);
        FIELDLIST other = Play(runs[r], script, b + 1, nullptr);
        ADD_FAILURE() << "run " << r << " (" << runs[r].stepsPerFrame << " steps a frame, " << runs[r].attractSteps
                      << " attract steps" << (runs[r].afterAGame ? ", second game" : "") << ") parts at block " << b
                      << FirstDifferences(first, other);
    }
}

TEST(Determinism, TheSameInputGivesTheSameWorldAtOneTwoAndFourStepsAFrame)
{
    ExpectTheSameGame({{1, 30, false}, {2, 30, false}, {4, 30, false}}, RandomScript(600, 7));
}

TEST(Determinism, EachGameStartsFromTheSameWorld)
{
    ExpectTheSameGame({{1, 60, false}, {1, 61, false}, {1, 500, false}, {1, 60, true}}, RandomScript(3000, 11));
}

} // namespace
