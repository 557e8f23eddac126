// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/menu.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "app/application.h"
#include "app/timing.h"
#include "game/game.h"
#include "game/replay.h"
#include "game/ship.h"
#include "game/state.h"
#include "input/input.h"
#include "input/keynames.h"
#include "render/renderer.h"
#include "render/text.h"
#include "sound/soundmanager.h"

namespace {

constexpr int SCAN_ESCAPE = 1;
constexpr int SCAN_BACKSPACE = 14;
constexpr int SCAN_ENTER = 28;
constexpr int SCAN_SPACE = 57;
constexpr int SCAN_F1 = 59;
constexpr int SCAN_UP = 72;
constexpr int SCAN_LEFT = 75;
constexpr int SCAN_RIGHT = 77;
constexpr int SCAN_DOWN = 80;
constexpr const char* CHANGE_SOUND = "snd/sound8.wav";

enum class SCREEN { PAUSE_MENU, QUIT_QUESTION, OPTIONS, HELP, FIRST_START };

struct SHOWN {
    SCREEN screen;
    int selected;
};

std::vector<SHOWN> g_Screens;
// The game was running when a screen paused it, so closing the last one
// lets it run again.
bool g_PausedByScreens = false;
// Where the screen on top drew each of its rows in its last step, in
// back-buffer pixels, for the pointer to be matched with.
struct ROWBAND {
    int row;
    float left, top, right, bottom;
};
std::vector<ROWBAND> g_RowBands;
// The options row whose key waits for a press, or -1.
int g_CapturingAction = -1;

struct MENUINPUT {
    int move = 0;    // -1 up, 1 down
    int adjust = 0;  // -1 left, 1 right
    int wheel = 0;   // 1 a notch away from the player, -1 toward
    int point = -1;  // the row the pointer chose, or -1
    bool choose = false;
    bool back = false;
};

bool PadStart() { return ControllerButtonPressed(0, PAD_START) && !ControllerButtonDown(0, PAD_BACK); }

// The free pointer works the row it is over: moving it over a row chooses
// that row, and a click works it (off the rows a click works nothing).
// Where it rests as a screen opens, or as the rows scroll under it, chooses
// nothing. Without a pointer (no mouse), a click works the row chosen.
void ReadMouse(MENUINPUT& in)
{
    in.back = in.back || MouseButtonPressed(MOUSE_RIGHT);
    const bool click = MouseButtonPressed(MOUSE_LEFT);
    const int pointed = g_Input->pointedRow;
    if (pointed == NO_POINTER) {
        in.choose = in.choose || click;
        return;
    }
    in.wheel = g_Input->mouseMotion.z > 0 ? 1 : g_Input->mouseMotion.z < 0 ? -1 : 0;
    if (pointed < 0)
        return;
    if (g_Input->pointerMoved || click)
        in.point = pointed;
    in.choose = in.choose || click;
}

MENUINPUT ReadMenuInput()
{
    MENUINPUT in;
    if (KeyPressed(SCAN_UP) || ControllerButtonPressed(0, PAD_UP))
        in.move = -1;
    if (KeyPressed(SCAN_DOWN) || ControllerButtonPressed(0, PAD_DOWN))
        in.move = 1;
    if (KeyPressed(SCAN_LEFT) || ControllerButtonPressed(0, PAD_LEFT))
        in.adjust = -1;
    if (KeyPressed(SCAN_RIGHT) || ControllerButtonPressed(0, PAD_RIGHT))
        in.adjust = 1;
    in.choose = KeyPressed(SCAN_ENTER) || KeyPressed(SCAN_SPACE) || ControllerButtonPressed(0, PAD_A);
    in.back = KeyPressed(SCAN_ESCAPE) || KeyPressed(SCAN_BACKSPACE) || ControllerButtonPressed(0, PAD_B) || PadStart();
    ReadMouse(in);
    return in;
}

int16_t Width() { return static_cast<int16_t>(g_Renderer->screenWidth); }
// Distances between texts grow with the text size.
int16_t Scaled(float distance) { return static_cast<int16_t>(std::lround(distance * TextScale())); }
int16_t Height() { return static_cast<int16_t>(g_Renderer->screenHeight); }

// Wide enough for the longest label and value of the options and the card.
constexpr float WIDE_PANEL = 540;
constexpr float NARROW_PANEL = 260;

void DrawTitle(int16_t y, const char* title) { g_Renderer->DrawText(CENTRED, y, 0, 1, 1, 1, "%s", title); }

// The chosen row in yellow between marks, the others white.
void DrawItem(int16_t y, const char* text, bool selected)
{
    if (selected)
        g_Renderer->DrawText(CENTRED, y, 1, 1, 0, 1, "> %s <", text);
    else
        g_Renderer->DrawText(CENTRED, y, 1, 1, 1, 1, "%s", text);
}

// The row's band: as high as the rows are apart on the picture, around
// the row's text, and as wide as the panel.
void AddRowBand(int row, int16_t y, int16_t spacing, int16_t panelWidth)
{
    float top, height, nextTop;
    g_Renderer->TextRow(y, top, height);
    g_Renderer->TextRow(int16_t(y + spacing), nextTop, height);
    const float middle = top + height / 2, half = (nextTop - top) / 2;
    const float centre = float(Width()) / 2, across = float(std::min(panelWidth, Width())) / 2;
    g_RowBands.push_back({row, centre - across, middle - half, centre + across, middle + half});
}

void DrawRow(int16_t y, const char* label, const char* value, bool selected)
{
    float blue = selected ? 0 : 1;
    int16_t middle = Width() / 2;
    g_Renderer->DrawText(int16_t(middle - Scaled(230)), y, 1, 1, blue, 1, "%s%s", selected ? "> " : "  ", label);
    g_Renderer->DrawText(int16_t(middle + Scaled(60)), y, 1, 1, blue, 1, "%s", value);
}

// While a screen shows, the pointer is the player's, shown and free to
// point at its rows; in play the game holds the mouse for flying again. The
// rows of the screen that was on top are no longer there to point at. A
// replay's screens leave the live mouse as it is.
void ScreensChanged()
{
    g_RowBands.clear();
    if (g_App && !ReplayPlaying())
        g_App->ShowMouseCursor(!g_Screens.empty());
}

void Open(SCREEN screen)
{
    if (g_Screens.empty() && !g_GameOver && !g_Paused) {
        g_PausedByScreens = true;
        g_App->SetPaused(true);
    }
    g_Screens.push_back({screen, screen == SCREEN::QUIT_QUESTION ? 1 : 0});
    ScreensChanged();
}

void Close()
{
    g_Screens.pop_back();
    g_CapturingAction = -1;
    if (g_Screens.empty() && g_PausedByScreens) {
        g_PausedByScreens = false;
        g_App->SetPaused(false);
    }
    ScreensChanged();
}

void Resume()
{
    g_Screens.clear();
    g_CapturingAction = -1;
    g_PausedByScreens = false;
    g_App->SetPaused(false);
    ScreensChanged();
}

// The score counts as at any game over: name entry when it earns a place.
void EndGame(CGAME& game)
{
    Resume();
    RetireShip(game);
    EnterGameOver();
}

// The wheel away from the player goes up the rows, as the pointer would.
void Select(SHOWN& shown, const MENUINPUT& in, int rows)
{
    int move = in.move ? in.move : -in.wheel;
    if (in.point >= 0 && in.point < rows)
        shown.selected = in.point;
    else if (move)
        shown.selected = (shown.selected + move + rows) % rows;
}

// --- the pause menu and the quit question ---

constexpr const char* PAUSE_ITEMS[] = {"RESUME", "OPTIONS", "HELP", "END GAME", "QUIT"};
constexpr int PAUSE_ITEM_COUNT = 5;

void PauseMenuStep(CGAME& game, SHOWN& shown, const MENUINPUT& in)
{
    Select(shown, in, PAUSE_ITEM_COUNT);
    int16_t top = int16_t(Height() / 2 - Scaled(120));
    g_Renderer->DrawPanel(Scaled(NARROW_PANEL), top, int16_t(top + Scaled(50 + 30 * (PAUSE_ITEM_COUNT - 1))));
    DrawTitle(top, "- P A U S E D -");
    for (int i = 0; i < PAUSE_ITEM_COUNT; ++i) {
        DrawItem(int16_t(top + Scaled(50 + 30 * i)), PAUSE_ITEMS[i], i == shown.selected);
        AddRowBand(i, int16_t(top + Scaled(50 + 30 * i)), Scaled(30), Scaled(NARROW_PANEL));
    }
    if (in.back) {
        Resume();
        return;
    }
    if (KeyPressed(SCAN_F1)) {
        Open(SCREEN::HELP);
        return;
    }
    if (!in.choose)
        return;
    switch (shown.selected) {
    case 0: Resume(); break;
    case 1: Open(SCREEN::OPTIONS); break;
    case 2: Open(SCREEN::HELP); break;
    case 3: EndGame(game); break;
    default: Open(SCREEN::QUIT_QUESTION); break;
    }
}

void QuitQuestionStep(SHOWN& shown, const MENUINPUT& in)
{
    if (in.adjust)
        shown.selected = in.adjust < 0 ? 0 : 1;
    Select(shown, in, 2);
    int16_t top = int16_t(Height() / 2 - Scaled(60));
    g_Renderer->DrawPanel(Scaled(NARROW_PANEL), top, int16_t(top + Scaled(80)));
    DrawTitle(top, "Quit ORBIANT 3D?");
    DrawItem(int16_t(top + Scaled(50)), "YES", shown.selected == 0);
    DrawItem(int16_t(top + Scaled(80)), "NO", shown.selected == 1);
    AddRowBand(0, int16_t(top + Scaled(50)), Scaled(30), Scaled(NARROW_PANEL));
    AddRowBand(1, int16_t(top + Scaled(80)), Scaled(30), Scaled(NARROW_PANEL));
    if (in.back || (in.choose && shown.selected == 1))
        Close();
    else if (in.choose)
        g_Running = false;
}

// --- the options screen ---

enum OPTIONROW {
    ROW_VOLUME,
    ROW_MUTE,
    ROW_SENSITIVITY,
    ROW_FULLSCREEN,
    ROW_WINDOW_SIZE,
    ROW_WIDESCREEN,
    ROW_VSYNC,
    ROW_FRAME_RATE,
    ROW_QUALITY,
    ROW_TEXT_SIZE,
    ROW_FIRST_KEY,
    ROW_BACK = ROW_FIRST_KEY + KEY_ACTION_COUNT,
    ROW_COUNT
};

constexpr const char* KEY_LABELS[KEY_ACTION_COUNT] = {
    "KEY: TURN LEFT",   "KEY: TURN RIGHT",          "KEY: THRUST",
    "KEY: FIRE",        "KEY: ALTERNATE FIRE",      "KEY: PREVIOUS WEAPON",
    "KEY: NEXT WEAPON", "KEY: PREVIOUS WEAPON (2)", "KEY: NEXT WEAPON (2)"};
constexpr float SENSITIVITIES[] = {0.25f, 0.5f, 0.75f, 1, 1.25f, 1.5f, 2, 3, 4};
constexpr int SENSITIVITY_COUNT = 9;
constexpr float TEXT_SCALES[] = {1, 1.5f, 2};
struct WINDOWSIZE {
    int32_t width, height;
};
constexpr WINDOWSIZE WINDOW_SIZES[] = {{1024, 768}, {1280, 720}, {1280, 960}, {1600, 900}, {1920, 1080}};
constexpr int WINDOW_SIZE_COUNT = 5;
constexpr const char* QUALITY_LABELS[] = {"AUTO", "LOW", "MEDIUM", "HIGH"};

const char* OnOff(bool on) { return on ? "ON" : "OFF"; }

// The next value of a list in the direction asked, from the nearest one.
template <size_t N> float StepValue(const float (&values)[N], float now, int direction)
{
    size_t nearest = 0;
    for (size_t i = 1; i < N; ++i)
        if (std::abs(values[i] - now) < std::abs(values[nearest] - now))
            nearest = i;
    return values[(nearest + N + size_t(direction + int(N))) % N];
}

// The next size of the list from the one now set (a size from the settings
// file that is not in the list counts as the list's first).
void StepWindowSize(int direction)
{
    int32_t width, height;
    GetWindowSize(width, height);
    int now = 0;
    for (int i = 0; i < WINDOW_SIZE_COUNT; ++i)
        if (WINDOW_SIZES[i].width == width && WINDOW_SIZES[i].height == height)
            now = i;
    const WINDOWSIZE& next = WINDOW_SIZES[(now + direction + WINDOW_SIZE_COUNT) % WINDOW_SIZE_COUNT];
    SetWindowSize(next.width, next.height);
}

// Left and Right stop at the ends; choosing the row steps round.
int NextVolume(int volume, int direction, bool wrap)
{
    if (wrap)
        return (volume + direction + MAX_VOLUME + 1) % (MAX_VOLUME + 1);
    return std::clamp(volume + direction, 0, MAX_VOLUME);
}

// Choosing a row steps its value on, as Right does. A replay shows the
// recorded game's options screen without making its choices the player's.
void ChangeRow(int row, int direction, bool wrap)
{
    if (ReplayPlaying())
        return;
    CSOUNDMANAGER& sound = *g_SoundManager;
    switch (row) {
    case ROW_VOLUME: sound.SetVolume(NextVolume(sound.Volume(), direction, wrap), sound.Muted()); break;
    case ROW_MUTE: sound.SetVolume(sound.Volume(), !sound.Muted()); break;
    case ROW_SENSITIVITY:
        g_Input->mouseSensitivity = StepValue(SENSITIVITIES, g_Input->mouseSensitivity, direction);
        break;
    case ROW_FULLSCREEN: SetFullscreen(!Fullscreen()); break;
    case ROW_WINDOW_SIZE: StepWindowSize(direction); break;
    case ROW_WIDESCREEN: SetWidescreen(!Widescreen()); break;
    case ROW_VSYNC: SetVerticalSync(!VerticalSync()); break;
    case ROW_FRAME_RATE: OverlayFps = !OverlayFps; break;
    case ROW_QUALITY: SetGraphicsQuality(QUALITY((int(GraphicsQuality()) + direction + 4) % 4)); break;
    case ROW_TEXT_SIZE: SetTextScale(StepValue(TEXT_SCALES, TextScale(), direction)); break;
    default: return;
    }
    // Heard at the level just set.
    sound.StartSound(CHANGE_SOUND);
    g_App->SettingsChanged();
}

void RowValue(int row, char* value, size_t size)
{
    switch (row) {
    case ROW_VOLUME: std::snprintf(value, size, "< %d >", g_SoundManager->Volume()); break;
    case ROW_MUTE: std::snprintf(value, size, "%s", OnOff(g_SoundManager->Muted())); break;
    case ROW_SENSITIVITY: std::snprintf(value, size, "< %.2f >", double(g_Input->mouseSensitivity)); break;
    case ROW_FULLSCREEN: std::snprintf(value, size, "%s", Fullscreen() ? "FULL SCREEN" : "WINDOW"); break;
    case ROW_WINDOW_SIZE: {
        int32_t width, height;
        GetWindowSize(width, height);
        std::snprintf(value, size, "< %d x %d >", int(width), int(height));
        break;
    }
    case ROW_WIDESCREEN: std::snprintf(value, size, "%s", Widescreen() ? "WIDE" : "4:3"); break;
    case ROW_VSYNC: std::snprintf(value, size, "%s", OnOff(VerticalSync())); break;
    case ROW_FRAME_RATE: std::snprintf(value, size, "%s", OnOff(OverlayFps)); break;
    case ROW_QUALITY: std::snprintf(value, size, "%s", QUALITY_LABELS[int(GraphicsQuality())]); break;
    case ROW_TEXT_SIZE: std::snprintf(value, size, "%gx", double(TextScale())); break;
    case ROW_BACK: value[0] = 0; break;
    default: {
        int action = row - ROW_FIRST_KEY;
        const char* name = KeyName(g_Input->keyBindings.scan[action]);
        std::snprintf(value, size, "%s", action == g_CapturingAction ? "PRESS A KEY" : name ? name : "NONE");
    }
    }
}

const char* RowLabel(int row)
{
    static const char* const labels[] = {"EFFECTS VOLUME",  "MUTE",           "MOUSE SENSITIVITY", "DISPLAY",
                                         "WINDOW SIZE",     "PICTURE",        "VERTICAL SYNC",     "SHOW FRAME RATE",
                                         "GRAPHICS QUALITY", "TEXT SIZE"};
    if (row < ROW_FIRST_KEY)
        return labels[row];
    return row == ROW_BACK ? "BACK" : KEY_LABELS[row - ROW_FIRST_KEY];
}

// The key now bound to the action; one already bound elsewhere changes
// places with it, so no action is left without its key.
void Bind(int action, uint8_t scan)
{
    if (ReplayPlaying())
        return;
    KEYBINDINGS& keys = g_Input->keyBindings;
    for (uint8_t& other : keys.scan)
        if (other == scan)
            other = keys.scan[action];
    keys.scan[action] = scan;
    g_App->SettingsChanged();
}

void CaptureKey()
{
    if (ControllerButtonPressed(0, PAD_B) || MouseButtonPressed(MOUSE_RIGHT)) {
        g_CapturingAction = -1;
        return;
    }
    for (int scan = 1; scan < 256; ++scan) {
        if (!KeyPressed(scan))
            continue;
        if (scan == SCAN_ESCAPE) {
            g_CapturingAction = -1;
            return;
        }
        if (KeyName(uint8_t(scan)) && !KeyReserved(uint8_t(scan))) {
            Bind(g_CapturingAction, uint8_t(scan));
            g_CapturingAction = -1;
            return;
        }
    }
}

void DrawOptions(const SHOWN& shown)
{
    int16_t top = 110;
    DrawTitle(top, "O P T I O N S");
    // With large text the rows that do not fit scroll, the chosen one in view.
    int16_t first = int16_t(top + Scaled(40)), spacing = Scaled(24);
    int shownRows = std::clamp((Height() - 20 - first) / spacing, 1, int(ROW_COUNT));
    int start = std::clamp(shown.selected - shownRows / 2, 0, ROW_COUNT - shownRows);
    g_Renderer->DrawPanel(Scaled(WIDE_PANEL), top, int16_t(first + spacing * (shownRows - 1)));
    for (int row = start; row < start + shownRows; ++row) {
        char value[48];
        RowValue(row, value, sizeof value);
        DrawRow(int16_t(first + spacing * (row - start)), RowLabel(row), value, row == shown.selected);
        AddRowBand(row, int16_t(first + spacing * (row - start)), spacing, Scaled(WIDE_PANEL));
    }
}

// Rows whose value lies on a scale: there the wheel raises and lowers it,
// where choosing the row steps round.
bool ScaleRow(int row) { return row == ROW_VOLUME || row == ROW_SENSITIVITY || row == ROW_TEXT_SIZE; }

void OptionsStep(SHOWN& shown, MENUINPUT in)
{
    if (g_CapturingAction >= 0) {
        CaptureKey();
        DrawOptions(shown);
        return;
    }
    if (in.wheel && ScaleRow(shown.selected)) {
        in.adjust = in.wheel;
        in.wheel = 0;
    }
    Select(shown, in, ROW_COUNT);
    int row = shown.selected;
    if (in.back || (in.choose && row == ROW_BACK)) {
        Close();
        return;
    }
    if (in.choose && row >= ROW_FIRST_KEY) {
        g_CapturingAction = row - ROW_FIRST_KEY;
        // Only a fresh press binds, not one made before the row was chosen.
        ForgetPresses();
    } else if (in.choose) {
        ChangeRow(row, 1, true);
    } else if (in.adjust) {
        ChangeRow(row, in.adjust, false);
    }
    DrawOptions(shown);
}

// --- the help card ---

std::string KeyText(KEYACTION action)
{
    const char* name = KeyName(g_Input->keyBindings.scan[action]);
    return name ? name : "-";
}

std::vector<std::pair<std::string, std::string>> HelpLines()
{
    switch (g_Input->lastDevice) {
    case INPUTDEVICE::KEYBOARD:
        return {{"TURN", KeyText(KEY_TURN_LEFT) + " / " + KeyText(KEY_TURN_RIGHT)},
                {"THRUST", KeyText(KEY_THRUST)},
                {"FIRE", KeyText(KEY_FIRE)},
                {"BOMB / STATIC GUN (HOLD)", KeyText(KEY_ALTERNATE)},
                {"WEAPON", KeyText(KEY_PREVIOUS_WEAPON) + " / " + KeyText(KEY_NEXT_WEAPON) + ", " +
                               KeyText(KEY_PREVIOUS_WEAPON_2) + " / " + KeyText(KEY_NEXT_WEAPON_2)},
                {"TRACTOR BEAM", "Space"},
                {"PAUSE / MENU", "P / Escape"}};
    case INPUTDEVICE::PAD:
        return {{"TURN", "LEFT STICK"},
                {"THRUST", "RIGHT STICK UP OR DOWN"},
                {"FIRE", "A"},
                {"BOMB / STATIC GUN (HOLD)", "B"},
                {"WEAPON", "D-PAD UP / DOWN"},
                {"TRACTOR BEAM", "Y"},
                {"MENU", "START"}};
    case INPUTDEVICE::MOUSE: break;
    }
    return {{"TURN", "MOVE LEFT OR RIGHT"},   {"THRUST", "RIGHT BUTTON"},
            {"FIRE", "LEFT BUTTON"},          {"BOMB / STATIC GUN (HOLD)", "MIDDLE BUTTON"},
            {"WEAPON", "WHEEL, TWO NOTCHES"}, {"TRACTOR BEAM", "Space"},
            {"PAUSE / MENU", "P / Escape"}};
}

// The first card shows one device's controls: the line after them tells
// the player of the other how to start.
std::pair<std::string, std::string> StartLine()
{
    if (g_Input->lastDevice == INPUTDEVICE::KEYBOARD)
        return {"MOUSE", "LEFT BUTTON TO PLAY"};
    return {"KEYBOARD", KeyText(KEY_FIRE) + " TO PLAY, " + KeyText(KEY_TURN_LEFT) + " / " + KeyText(KEY_TURN_RIGHT) +
                            " / " + KeyText(KEY_THRUST) + " TO FLY"};
}

void DrawHelpCard(const char* footer, bool firstStart)
{
    int16_t top = int16_t(Height() / 2 - Scaled(150));
    std::vector<std::pair<std::string, std::string>> lines = HelpLines();
    if (firstStart)
        lines.push_back(StartLine());
    int16_t first = int16_t(top + Scaled(40)), spacing = Scaled(24);
    int16_t footerY = int16_t(first + spacing * int(lines.size()) + Scaled(20));
    g_Renderer->DrawPanel(Scaled(WIDE_PANEL), top, footerY);
    DrawTitle(top, "C O N T R O L S");
    int16_t y = first;
    for (const auto& [what, how] : lines) {
        DrawRow(y, what.c_str(), how.c_str(), false);
        y = int16_t(y + spacing);
    }
    g_Renderer->DrawText(CENTRED, footerY, 1, 0, 0, 1, "%s", footer);
}

void HelpStep(const MENUINPUT& in)
{
    DrawHelpCard("F1 OR ESCAPE TO GO BACK", false);
    // The card has no rows: a click anywhere on it goes back.
    if (in.back || in.choose || MouseButtonPressed(MOUSE_LEFT) || KeyPressed(SCAN_F1))
        Close();
}

bool FirePressed()
{
    return MouseButtonPressed(MOUSE_LEFT) || ControllerButtonPressed(0, PAD_A) || KeyPressed(SCAN_ENTER) ||
           KeyPressed(g_Input->keyBindings.scan[KEY_FIRE]);
}

void FirstStartStep()
{
    DrawHelpCard("PRESS FIRE TO GO ON", true);
    if (!FirePressed())
        return;
    Close();
    // Seen once: the settings file now exists, and the next start goes
    // straight to the attract screen.
    g_App->SettingsChanged();
}

}  // namespace

bool ScreenOpen() { return !g_Screens.empty(); }

bool ScreenTakesEscape() { return !g_Screens.empty() && g_Screens.back().screen != SCREEN::FIRST_START; }

void OpenPauseMenu() { Open(SCREEN::PAUSE_MENU); }
void OpenOptions() { Open(SCREEN::OPTIONS); }
void OpenHelp() { Open(SCREEN::HELP); }
void OpenFirstStartCard() { Open(SCREEN::FIRST_START); }

void ScreenStep(CGAME& game)
{
    if (g_Screens.empty())
        return;
    SHOWN& shown = g_Screens.back();
    if (shown.screen == SCREEN::FIRST_START) {
        FirstStartStep();
        return;
    }
    // A key being bound takes every press itself.
    MENUINPUT in = g_CapturingAction >= 0 ? MENUINPUT{} : ReadMenuInput();
    // Laid out again as the screen draws.
    g_RowBands.clear();
    switch (shown.screen) {
    case SCREEN::PAUSE_MENU: PauseMenuStep(game, shown, in); break;
    case SCREEN::QUIT_QUESTION: QuitQuestionStep(shown, in); break;
    case SCREEN::OPTIONS: OptionsStep(shown, in); break;
    case SCREEN::HELP: HelpStep(in); break;
    case SCREEN::FIRST_START: break;
    }
}

void CloseAllScreens()
{
    g_Screens.clear();
    g_CapturingAction = -1;
    g_PausedByScreens = false;
    ScreensChanged();
}

int RowUnderPointer()
{
    if (!g_Input || !g_Input->pointerFree)
        return NO_POINTER;
    float x, y;
    if (!g_Renderer || !g_Renderer->Device() ||
        !g_Renderer->Device()->PointOnBackBuffer(g_Input->pointer.x, g_Input->pointer.y, x, y))
        return POINTER_OFF_ROWS;
    return RowAt(x, y);
}

int RowAt(float x, float y)
{
    for (const ROWBAND& band : g_RowBands)
        if (x >= band.left && x < band.right && y >= band.top && y < band.bottom)
            return band.row;
    return POINTER_OFF_ROWS;
}
