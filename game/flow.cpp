// SPDX-License-Identifier: GPL-3.0-or-later
// Game flow: the per-step update and the game's states.
#include "app/application.h"
#include "game/freshworld.h"
#include "game/game.h"
#include "game/highscores.h"
#include "game/hud.h"
#include "game/nameentry.h"
#include "game/menu.h"
#include "game/replay.h"
#include "game/state.h"
#include "input/input.h"
#include "render/renderer.h"
#include "game/world.h"
#include "scene/mesh.h"

bool g_GameOver = true;
bool g_NameEntry = false;
bool g_LevelComplete = false;
float g_LevelCompleteTime = 0;
int32_t g_Level = 1;
float g_TitleScroll = 0;
float g_PlayTime = 0;

namespace {

constexpr int SCAN_ESCAPE = 1;
constexpr int SCAN_O = 24;
constexpr int SCAN_P = 25;
constexpr int SCAN_F1 = 59;
constexpr int PAD_Y = 3;
constexpr float NEW_GAME_START_X = -5000;

// A sequence cut short brings neither its bonus nor its wave.
void EndLevelComplete()
{
    g_LevelComplete = false;
    g_LevelCompleteTime = 0;
}

// An empty entry holds 0, so a game that scored nothing has no place.
bool EarnsAPlaceInTheTable(int32_t score) { return score > 0 && score >= g_HighScores.scores[HIGHSCORE_ENTRIES - 1]; }

// Taken before the next wave is placed, which recounts the pods.
int64_t LevelBonus() { return int64_t(g_Pods) * g_Level * 1000; }

void StartNewGame(CGAME& game)
{
    MakeWorldFresh(game);
    RecordingStarts();
    g_GameOver = false;
    EndLevelComplete();
    // The wave's guns are set for the level, so the level comes first.
    g_Level = 1;
    game.SetupPods();
    game.SetupStations();
    if (C3DOBJECT* player = PlayerObject())
        player->position.x = NEW_GAME_START_X;
    game.RespawnPlayer();
    // The view starts on the ship, wherever the attract screen left it.
    game.UpdateCamera(0, 0);
    g_Score = 0;
    g_Ships = 4;
    g_ClusterBombs = 5;
    g_Bombs = 5;
    g_Fuel = 100;
    g_NextShipScore = FIRST_SHIP_SCORE;
    g_Weapon = 0;
}

// Only a fresh press starts a game, so a fire button still held from the
// last one does not.
bool StartPressed() { return ControllerButtonPressed(0, 0) || MouseButtonPressed(1); }

// Escape or start in play opens the menu, F1 the help card; on the attract
// screen O or the pad's Y opens the options. A name being typed takes its
// keys for the name.
void OpenRequestedScreen()
{
    if (g_GameOver && g_NameEntry)
        return;
    bool start = ControllerButtonPressed(0, PAD_START) && !ControllerButtonDown(0, PAD_BACK);
    if (!g_GameOver && (KeyPressed(SCAN_ESCAPE) || start))
        OpenPauseMenu();
    else if (KeyPressed(SCAN_F1))
        OpenHelp();
    else if (g_GameOver && (KeyPressed(SCAN_O) || ControllerButtonPressed(0, PAD_Y)))
        OpenOptions();
}

// A screen over the attract screen takes its place and its fire button.
void AttractStep(CGAME& game, float dt, bool covered)
{
    if (covered)
        return;
    DrawGameOverTexts();
    AttractScreenStep();
    if (StartPressed())
        StartNewGame(game);
    game.ShowTitleScreen(dt);
}

void NameEntryStep(CGAME& game)
{
    const char* name = game.EnterName();
    if (!name)
        return;
    InsertHighScore(g_Score, name);
    RecordingNamed(name);
    g_NameEntry = false;
    // The table shows first; the help text starts below the band.
    g_TitleScroll = float(g_Renderer->screenHeight + 120);
}

void LevelCompleteStep(CGAME& game, float dt)
{
    g_LevelCompleteTime += dt;
    DrawLevelCompleteTexts(g_LevelCompleteTime, LevelBonus());
    if (g_LevelCompleteTime <= 10)
        return;
    g_LevelComplete = false;
    int64_t bonus = LevelBonus();
    game.SetupPods();
    game.SetupStations();
    AddScore(bonus);
    g_Level += 1;
}

void RunEntityPasses(CGAME& game, float dt)
{
    game.UpdateRadar(dt);
    game.UpdateStations(dt);
    game.UpdatePods(dt);
    game.UpdateWeapons(dt);
    game.UpdateParticles(dt);
    game.UpdatePlayer(dt);
}

}  // namespace

// g_Player's class has no definition yet, so there is no ship to move or
// show; once it has, this returns g_Player.
C3DOBJECT* PlayerObject() { return g_Player; }

// The attract screen's wave can lose its stations too: its fanfare is
// followed by the sequence and a fresh wave, as in play.
void StartLevelComplete()
{
    g_LevelCompleteTime = 0;
    g_LevelComplete = true;
}

void CGAME::Shutdown()
{
    // The program can end at the prompt (Escape, a logout's SIGTERM, Ctrl+C,
    // a hang-up, a closed window): the score was earned, so it keeps its
    // place under the name entered so far, and its recording takes that name.
    if (g_GameOver && g_NameEntry) {
        InsertHighScore(g_Score, NameSoFar());
        RecordingNamed(NameSoFar());
    }
    g_NameEntry = false;
    CAPPLICATION::Shutdown();
}

void CGAME::Update(float dt)
{
    if (!g_PhysicsEnabled) {
        // Single-step mode freezes the game and its HUD; a name being typed
        // still takes its keys, so that Enter can confirm it.
        if (typingText) {
            NameEntryStep(*this);
            typingText = g_GameOver && g_NameEntry;
        }
        return;
    }
    CAPPLICATION::Update(dt);
    DrawHud();
    PlaceLogo();
    // A screen opened in this step shows from the next, so the press that
    // opened it does not also work it.
    bool covered = ScreenOpen();
    if (covered)
        ScreenStep(*this);
    else
        OpenRequestedScreen();
    if (!covered && !g_GameOver && KeyPressed(SCAN_P))
        SetPaused(!g_Paused);
    // And the press that closed one in this step was the screen's: play goes
    // on from the next, so that the ship does not take it too (a click on
    // Resume fired the gun).
    const bool closed = covered && !ScreenOpen();
    covered = covered || ScreenOpen();
    if (!g_Paused && !closed) {
        g_PlayTime += dt;
        RunEntityPasses(*this, dt);
    }
    if (g_LevelComplete)
        LevelCompleteStep(*this, dt);
    if (g_GameOver) {
        if (g_NameEntry)
            NameEntryStep(*this);
        else
            AttractStep(*this, dt, covered);
    } else if (AttractReplayPlaying()) {
        DrawGameOverTexts();
        ShowTitleScreen(dt);
    }
    typingText = g_GameOver && g_NameEntry;
    g_Input->keyboardFlying = !typingText && !ScreenOpen();
}

void CGAME::SetPaused(bool paused) { CAPPLICATION::SetPaused(paused || (ScreenOpen() && !g_GameOver)); }

// On the attract screen and in name entry Escape ends the program, as it
// always did; in play it opens the menu, and on a screen it goes back. A
// replay's screens are the recording's: the live Escape ends it (and
// behind the attract screen, the program).
bool CGAME::EscapeEndsProgram() const { return ReplayPlaying() || (g_GameOver && !ScreenTakesEscape()); }

bool CGAME::ScreenTakesKeys() const { return ScreenOpen(); }

void EnterGameOver()
{
    EndLevelComplete();
    LoadHighScores(g_HighScores);
    RecordingEnds(EarnsAPlaceInTheTable(g_Score));
    if (EarnsAPlaceInTheTable(g_Score)) {
        if (g_Game)
            g_Game->ClearNameEntry();
        g_NameEntry = true;
    }
    g_TitleScroll = float(g_Renderer->screenHeight - 50);
    g_SoundManager->StartSound("snd/gameoverrobot.wav");
    g_GameOver = true;
}
