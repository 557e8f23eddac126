// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/replay.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "app/application.h"
#include "game/freshworld.h"
#include "game/menu.h"
#include "game/state.h"
#include "game/worldstate.h"
#include "input/input.h"
#include "platform/files.h"

namespace {

constexpr int KEPT_LAST_GAMES = 20;
constexpr size_t MAX_REPLAY_FILE = 16 << 20;
constexpr size_t HEADER_READ = 512;
constexpr int SCAN_P = 25;
constexpr int SCAN_RIGHT = 77;
constexpr int PAD_RIGHT_SHOULDER = 5;
constexpr int FAST_STEPS = 4;
constexpr int SCAN_R = 19;
constexpr int SCAN_O = 24;
constexpr int SCAN_F1 = 59;
constexpr int PAD_X = 2;
constexpr int PAD_Y = 3;
constexpr uint8_t MOUSE_ACQUIRED = 1;
constexpr int DEVICE_SHIFT = 1;
constexpr uint8_t POINTER_MOVED = 8;
constexpr int64_t ATTRACT_IDLE_STEPS = 20 * 60;

void CaptureKeys(STEPINPUT& input)
{
    for (int k = 0; k < 256; ++k) {
        uint8_t bit = uint8_t(1 << (k & 7));
        input.keys[k >> 3] = uint8_t(g_App->keys[k] ? input.keys[k >> 3] | bit : input.keys[k >> 3] & ~bit);
        input.taps[k >> 3] = uint8_t(g_App->taps[k] ? input.taps[k >> 3] | bit : input.taps[k >> 3] & ~bit);
    }
    input.lastChar = g_App->lastChar;
    input.paused = g_Paused;
}

void ApplyKeys(const STEPINPUT& input)
{
    for (int k = 0; k < 256; ++k) {
        g_App->keys[k] = (input.keys[k >> 3] >> (k & 7)) & 1;
        g_App->taps[k] = (input.taps[k >> 3] >> (k & 7)) & 1;
    }
    g_App->lastChar = input.lastChar;
    if (g_Paused != bool(input.paused))
        g_App->SetPaused(input.paused);
}

void CaptureDevices(STEPINPUT& input)
{
    input.motion[0] = g_Input->mouseMotion.x;
    input.motion[1] = g_Input->mouseMotion.y;
    input.motion[2] = g_Input->mouseMotion.z;
    input.mouseButtons = uint8_t(g_Input->mouseButtons);
    input.sticks[0] = g_Input->controllerSticks[0][0].x;
    input.sticks[1] = g_Input->controllerSticks[0][0].y;
    input.sticks[2] = g_Input->controllerSticks[0][1].x;
    input.sticks[3] = g_Input->controllerSticks[0][1].y;
    input.padButtons = 0;
    for (int b = 0; b < CONTROLLER_BUTTONS; ++b)
        input.padButtons |= uint32_t(g_Input->controllerButtons[0][b] != 0) << b;
    input.hat = g_Input->hatDirection[0];
    input.pointedRow = g_Input->pointedRow;
    input.devices = uint8_t((g_Input->mouseAcquired ? MOUSE_ACQUIRED : 0) | int(g_Input->lastDevice) << DEVICE_SHIFT |
                            (g_Input->pointerMoved ? POINTER_MOVED : 0));
}

void PutPadButtons(uint8_t* buttons, uint32_t bits)
{
    for (int b = 0; b < CONTROLLER_BUTTONS; ++b)
        buttons[b] = (bits >> b) & 1;
}

// The step's state, with the step before as the "previous" state that
// presses are told from.
void ApplyDevices(const STEPINPUT& input, const STEPINPUT& before)
{
    g_Input->mouseMotion = {input.motion[0], input.motion[1], input.motion[2]};
    g_Input->mouseButtons = input.mouseButtons;
    g_Input->previousMouseButtons = before.mouseButtons;
    g_Input->controllerSticks[0][0] = {input.sticks[0], input.sticks[1], 0};
    g_Input->controllerSticks[0][1] = {input.sticks[2], input.sticks[3], 0};
    PutPadButtons(g_Input->controllerButtons[0], input.padButtons);
    PutPadButtons(g_Input->previousControllerButtons[0], before.padButtons);
    g_Input->hatDirection[0] = input.hat;
    g_Input->previousHatDirection[0] = before.hat;
    g_Input->pointedRow = input.pointedRow;
    g_Input->pointerMoved = input.devices & POINTER_MOVED;
    g_Input->mouseAcquired = input.devices & MOUSE_ACQUIRED;
    g_Input->lastDevice = INPUTDEVICE(input.devices >> DEVICE_SHIFT & 3);
}

struct RECORDER {
    STEPINPUT current{};
    STEPINPUT previous{};
    REPLAY replay;
    bool recording = false;
    bool ending = false;
    bool nameFollows = false;
    bool awaitingName = false;
    // A live key ended the attract screen's replay as this step began.
    bool takesLiveStep = false;
};

struct PLAYER {
    REPLAY replay;
    std::string path;
    // On the attract screen a replay ends back on the attract screen, and
    // fire starts a real game; from the command line it ends the program.
    bool onAttractScreen = false;
    uint64_t (*liveSeed)() = ClockSeed;
    uint32_t played = 0;
    bool active = false;
    bool ended = false;
    bool paused = false;
    bool fast = false;
    bool inFrame = false;
    // Started during a live step, which is not one of the replay's.
    bool startsNextStep = false;
    uint8_t liveKeys[256] = {};
    uint8_t liveTaps[256] = {};
    int8_t liveChar = 0;
    // What the recording's devices replace for one step, put back after it.
    bool devicesApplied = false;
    bool liveMouseAcquired = false;
    INPUTDEVICE liveDevice = INPUTDEVICE::MOUSE;
};

RECORDER g_Recorder;
PLAYER g_Player;
int64_t g_IdleSteps = 0;

uint64_t ReplaySeed() { return g_Player.replay.seed; }

bool ReadWholeFile(const char* path, std::vector<uint8_t>& bytes, size_t limit)
{
    bytes.resize(limit + 1);
    long got = ReadRegularFile(path, bytes.data(), bytes.size());
    if (got < 0)
        return false;
    bytes.resize(size_t(got));
    return true;
}

std::string FileName(int64_t startTime, int attempt)
{
    std::time_t t = std::time_t(startTime);
    std::tm local{};
    localtime_r(&t, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d_%H-%M-%S", &local);
    char name[64];
    if (attempt > 1)
        std::snprintf(name, sizeof name, "%s_%d%s", stamp, attempt, REPLAY_EXTENSION);
    else
        std::snprintf(name, sizeof name, "%s%s", stamp, REPLAY_EXTENSION);
    return name;
}

// Written aside and renamed, so a crash never leaves half a replay under a
// replay's name; an existing replay is never replaced. The folders made
// for it are private, as the score table's are: the first replay may come
// before the first score and make the player's data folder.
bool WriteNewFile(const std::string& folder, const REPLAY& replay)
{
    std::vector<uint8_t> bytes = EncodeReplay(replay);
    if (bytes.empty() || !MakeFolderChain(folder, 0700))
        return false;
    // Named for this process: another desktop's game may share the folder.
    std::string temp = folder + "/.recording-" + std::to_string(getpid()) + ".tmp";
    unlink(temp.c_str());
    int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    bool ok = WriteWholeBuffer(fd, bytes.data(), bytes.size()) && fsync(fd) == 0;
    ok = close(fd) == 0 && ok;
    for (int attempt = 1; ok && attempt < 100; ++attempt) {
        std::string path = folder + "/" + FileName(replay.startTime, attempt);
        if (link(temp.c_str(), path.c_str()) == 0) {
            unlink(temp.c_str());
            return true;
        }
        if (errno != EEXIST)
            break;
    }
    unlink(temp.c_str());
    return false;
}

bool InTable(const REPLAY& replay)
{
    for (int i = 0; i < HIGHSCORE_ENTRIES; ++i) {
        char name[HIGHSCORE_NAME_SIZE];
        CopyEntryName(name, g_HighScores, i);
        if (g_HighScores.scores[i] > 0 && g_HighScores.scores[i] == replay.score && std::strcmp(name, replay.name) == 0)
            return true;
    }
    return false;
}

// Every replay in the folder, the newest first.
std::vector<std::string> ListReplays(const std::string& folder)
{
    std::vector<std::string> names;
    if (DIR* dir = opendir(folder.c_str())) {
        size_t suffix = std::strlen(REPLAY_EXTENSION);
        while (dirent* entry = readdir(dir)) {
            std::string name = entry->d_name;
            if (name.size() > suffix && name.compare(name.size() - suffix, std::string::npos, REPLAY_EXTENSION) == 0)
                names.push_back(folder + "/" + name);
        }
        closedir(dir);
    }
    std::sort(names.rbegin(), names.rend());
    return names;
}

// The newest games and those of the table's entries stay; names sort by
// start time.
void PruneReplays(const std::string& folder)
{
    std::vector<std::string> paths = ListReplays(folder);
    for (size_t i = KEPT_LAST_GAMES; i < paths.size(); ++i) {
        std::vector<uint8_t> header;
        REPLAY replay;
        if (ReadWholeFile(paths[i].c_str(), header, HEADER_READ) && DecodeReplayHeader(header, replay) &&
            InTable(replay))
            continue;
        unlink(paths[i].c_str());
    }
}

void KeepRecording(const char* name)
{
    REPLAY& replay = g_Recorder.replay;
    replay.score = g_Score;
    std::snprintf(replay.name, sizeof replay.name, "%s", name);
    // A game ended before its first step has nothing to show.
    std::string folder = ReplayFolder();
    if (replay.Steps() > 0 && WriteNewFile(folder, replay))
        PruneReplays(folder);
    g_Recorder.recording = g_Recorder.awaitingName = false;
    replay = REPLAY{};
}

// Back to the attract screen as a game over leaves it, without a name to
// enter: the replayed score is already in the table, or never was.
// The replayed game's menus and pause go with it, and the rest of the frame
// reads the live keyboard.
void ReturnToAttractScreen()
{
    g_Player.active = false;
    g_NewGameSeed = g_Player.liveSeed;
    g_GameOver = true;
    g_NameEntry = false;
    g_LevelComplete = false;
    g_IdleSteps = 0;
    CloseAllScreens();
    g_App->SetPaused(false);
    g_Input->keyboardFlying = true;
    if (g_Player.inFrame) {
        g_Player.inFrame = false;
        std::memcpy(g_App->keys, g_Player.liveKeys, sizeof g_Player.liveKeys);
        std::memcpy(g_App->taps, g_Player.liveTaps, sizeof g_Player.liveTaps);
        g_App->lastChar = g_Player.liveChar;
    }
}

// The step in which a live press ends the attract screen's replay is the
// live player's: a game it starts is recorded from it, with the devices'
// previous state as this step found it.
void TakeLiveStepDevices()
{
    CaptureDevices(g_Recorder.current);
    g_Recorder.previous = g_Recorder.current;
    g_Recorder.previous.mouseButtons = uint8_t(g_Input->previousMouseButtons);
    g_Recorder.previous.padButtons = 0;
    for (int b = 0; b < CONTROLLER_BUTTONS; ++b)
        g_Recorder.previous.padButtons |= uint32_t(g_Input->previousControllerButtons[0][b] != 0) << b;
    g_Recorder.previous.hat = g_Input->previousHatDirection[0];
}

bool LiveKeyPressed(int scan) { return scan && (g_Player.liveKeys[scan] || g_Player.liveTaps[scan]); }

// The attract screen's own keys, read from the live keyboard: fire, O and
// F1 end its replay and act as they do on the attract screen.
bool LiveAttractKeyPressed()
{
    return LiveKeyPressed(g_Input->keyBindings.scan[KEY_FIRE]) || LiveKeyPressed(SCAN_O) || LiveKeyPressed(SCAN_F1);
}

// The same for the mouse and the pad, read before the recording replaces them.
bool LiveAttractButtonPressed()
{
    return MouseButtonDown(MOUSE_LEFT) || ControllerButtonDown(0, PAD_A) || ControllerButtonDown(0, PAD_Y);
}

// The recording's mouse state stays inside the replayed step.
void PutBackLiveDevices()
{
    if (!g_Player.devicesApplied)
        return;
    g_Player.devicesApplied = false;
    g_Input->mouseAcquired = g_Player.liveMouseAcquired;
    g_Input->lastDevice = g_Player.liveDevice;
}

void StopPlayer(int exitCode)
{
    if (g_Player.onAttractScreen) {
        ReturnToAttractScreen();
        return;
    }
    g_Player.active = false;
    g_Player.ended = true;
    g_ExitCode = exitCode;
    g_Running = false;
}

std::string BestEntryReplay()
{
    char best[HIGHSCORE_NAME_SIZE];
    CopyEntryName(best, g_HighScores, 0);
    for (const std::string& path : ListReplays(ReplayFolder())) {
        std::vector<uint8_t> header;
        REPLAY replay;
        if (ReadWholeFile(path.c_str(), header, HEADER_READ) && DecodeReplayHeader(header, replay) &&
            g_HighScores.scores[0] > 0 && replay.score == g_HighScores.scores[0] && std::strcmp(replay.name, best) == 0)
            return path;
    }
    return {};
}

std::string LastGameReplay()
{
    std::vector<std::string> all = ListReplays(ReplayFolder());
    return all.empty() ? std::string() : all.front();
}

// Any live input keeps the attract screen from starting its replay.
bool LiveInputSeen()
{
    if (g_Input->mouseButtons || g_Input->mouseMotion.x != 0 || g_Input->mouseMotion.y != 0 ||
        g_Input->mouseMotion.z != 0)
        return true;
    for (int b = 0; b < CONTROLLER_BUTTONS; ++b)
        if (g_Input->controllerButtons[0][b])
            return true;
    for (const VECTOR& stick : g_Input->controllerSticks[0])
        if (stick.x != 0 || stick.y != 0)
            return true;
    for (uint8_t key : g_App->keys)
        if (key)
            return true;
    return false;
}

// A file that cannot be played leaves today's attract screen as it is.
void PlayOnAttractScreen(const std::string& path)
{
    REPLAY replay;
    std::string message;
    if (path.empty() || !LoadReplay(path.c_str(), replay, message) || replay.Steps() == 0)
        return;
    uint64_t (*liveSeed)() = g_NewGameSeed;
    StartReplay(std::move(replay), path.c_str());
    g_Player.onAttractScreen = true;
    g_Player.liveSeed = liveSeed;
    // From the next step of this frame on, the keys are the recording's.
    std::memcpy(g_Player.liveKeys, g_App->keys, sizeof g_Player.liveKeys);
    std::memcpy(g_Player.liveTaps, g_App->taps, sizeof g_Player.liveTaps);
    g_Player.liveChar = g_App->lastChar;
    g_Player.inFrame = true;
    g_Player.startsNextStep = true;
}

void CheckWorld()
{
    uint32_t played = g_Player.played;
    if (played % HASH_INTERVAL != 0 || played / HASH_INTERVAL == 0)
        return;
    if (WorldHash() == g_Player.replay.hashes[played / HASH_INTERVAL - 1])
        return;
    if (!g_Player.onAttractScreen)
        std::fprintf(stderr, "orbiant3d: %s: the game parts from its recording at step %u\n", g_Player.path.c_str(),
                     unsigned(played));
    StopPlayer(REPLAY_FAILED);
}

} // namespace

void ReplayFrameBegins()
{
    if (!g_Player.active)
        return;
    // The replay's controls are the live keyboard's; the game's keys are
    // the recording's, and the live ones come back after the frame. Behind
    // the attract screen the replay is only a picture: its keys are the
    // attract screen's.
    if (!g_Player.onAttractScreen) {
        if (KeyPressed(SCAN_P))
            g_Player.paused = !g_Player.paused;
        g_Player.fast = KeyDown(SCAN_RIGHT) || g_Input->controllerButtons[0][PAD_RIGHT_SHOULDER];
    }
    std::memcpy(g_Player.liveKeys, g_App->keys, sizeof g_Player.liveKeys);
    std::memcpy(g_Player.liveTaps, g_App->taps, sizeof g_Player.liveTaps);
    g_Player.liveChar = g_App->lastChar;
    g_Player.inFrame = true;
}

void ReplayFrameEnds()
{
    if (!g_Player.inFrame)
        return;
    g_Player.inFrame = false;
    std::memcpy(g_App->keys, g_Player.liveKeys, sizeof g_Player.liveKeys);
    std::memcpy(g_App->taps, g_Player.liveTaps, sizeof g_Player.liveTaps);
    g_App->lastChar = g_Player.liveChar;
}

float ReplayFrameSeconds(float dt)
{
    if (!g_Player.active)
        return dt;
    if (g_Player.paused)
        return 0;
    return g_Player.fast ? dt + (FAST_STEPS - 1) * STEP_SECONDS : dt;
}

void StepInputBegins()
{
    if (g_Player.active && g_Player.onAttractScreen && LiveAttractKeyPressed()) {
        ReturnToAttractScreen();
        g_Recorder.takesLiveStep = true;
    }
    if (!g_Player.active) {
        CaptureKeys(g_Recorder.current);
        return;
    }
    ApplyKeys(g_Player.replay.inputs[g_Player.played + 1]);
    // The recording's devices replace what the input layer reads, so the
    // recorded keys fly nothing there: its mouse buttons stay the live hand's.
    g_Input->keyboardFlying = false;
}

void StepInputRead()
{
    g_Input->pointedRow = RowUnderPointer();
    if (!g_Player.active) {
        if (g_Recorder.takesLiveStep)
            TakeLiveStepDevices();
        else
            CaptureDevices(g_Recorder.current);
        g_Recorder.takesLiveStep = false;
        return;
    }
    // Fire on the attract screen's replay starts a real game: this step
    // keeps the live press for the attract screen to see.
    if (g_Player.onAttractScreen && LiveAttractButtonPressed()) {
        ReturnToAttractScreen();
        CaptureKeys(g_Recorder.current);
        TakeLiveStepDevices();
        return;
    }
    // The pad's shoulder is live too: read before the recording replaces it.
    if (!g_Player.onAttractScreen)
        g_Player.fast = g_Player.fast || g_Input->controllerButtons[0][PAD_RIGHT_SHOULDER];
    g_Player.liveMouseAcquired = g_Input->mouseAcquired;
    g_Player.liveDevice = g_Input->lastDevice;
    g_Player.devicesApplied = true;
    ApplyDevices(g_Player.replay.inputs[g_Player.played + 1], g_Player.replay.inputs[g_Player.played]);
}

void StepInputEnds()
{
    if (g_Player.active && g_Player.startsNextStep) {
        g_Player.startsNextStep = false;
        return;
    }
    PutBackLiveDevices();
    if (g_Player.active) {
        ++g_Player.played;
        CheckWorld();
        if (g_Player.active && g_Player.played >= g_Player.replay.Steps())
            StopPlayer(0);
        return;
    }
    RECORDER& r = g_Recorder;
    if (r.recording) {
        r.replay.inputs.push_back(r.current);
        if (r.replay.Steps() % HASH_INTERVAL == 0)
            r.replay.hashes.push_back(WorldHash());
        if (r.ending) {
            r.recording = false;
            r.ending = false;
            r.awaitingName = r.nameFollows;
            if (!r.awaitingName)
                KeepRecording("");
        }
    }
    r.previous = r.current;
}

bool StepInputAvailable() { return !g_Player.ended; }

void RecordingStarts()
{
    if (g_Player.active)
        return;
    RECORDER& r = g_Recorder;
    r.replay = REPLAY{};
    r.replay.build = ReplayBuildId();
    r.replay.seed = g_GameSeed;
    r.replay.startTime = int64_t(std::time(nullptr));
    r.replay.inputs.push_back(r.previous);
    r.recording = true;
    r.ending = false;
    r.awaitingName = false;
}

void RecordingEnds(bool nameFollows)
{
    if (!g_Recorder.recording)
        return;
    g_Recorder.ending = true;
    g_Recorder.nameFollows = nameFollows;
}

void RecordingNamed(const char* name)
{
    if (g_Recorder.awaitingName)
        KeepRecording(name);
}

void KeepUnfinishedRecording()
{
    if (g_Recorder.recording || g_Recorder.awaitingName)
        KeepRecording("");
}

std::string ReplayFolder() { return BesideTable("replays"); }

bool LoadReplay(const char* path, REPLAY& replay, std::string& message)
{
    std::vector<uint8_t> bytes;
    REPLAYERROR error;
    if (!ReadWholeFile(path, bytes, MAX_REPLAY_FILE))
        error = {"cannot be read", 0};
    else if (bytes.size() > MAX_REPLAY_FILE)
        error = {"is too large for a replay", 0};
    else if (DecodeReplay(bytes, replay, error))
        return true;
    message = std::string("orbiant3d: ") + path + ": " + error.what + " (step " + std::to_string(error.step) + ")";
    return false;
}

void StartReplay(REPLAY replay, const char* path)
{
    g_Player.replay = std::move(replay);
    g_Player.path = path;
    g_Player.played = 0;
    g_Player.paused = g_Player.fast = false;
    g_Player.ended = false;
    g_Player.onAttractScreen = false;
    // The game starts from the recording's screens: none.
    CloseAllScreens();
    g_Player.active = g_Player.replay.Steps() > 0;
    g_NewGameSeed = ReplaySeed;
    if (!g_Player.active)
        StopPlayer(0);
}

bool ReplayPlaying() { return g_Player.active; }

bool AttractReplayPlaying() { return g_Player.active && g_Player.onAttractScreen; }

void AttractScreenStep()
{
    if (g_Player.active)
        return;
    g_IdleSteps = LiveInputSeen() ? 0 : g_IdleSteps + 1;
    if (KeyPressed(SCAN_R) || ControllerButtonPressed(0, PAD_X))
        PlayOnAttractScreen(LastGameReplay());
    else if (g_IdleSteps >= ATTRACT_IDLE_STEPS) {
        g_IdleSteps = 0;
        PlayOnAttractScreen(BestEntryReplay());
    }
}
