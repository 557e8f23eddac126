// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/settings.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include "app/application.h"
#include "app/timing.h"
#include "input/keynames.h"
#include "platform/files.h"

namespace {

// ParseSettings skips this line and FormatSettings writes it anew; kept like another comment, it
// would be added again at every save.
constexpr const char* HEADER = "# ORBIANT 3D settings";
// Indexed by key action, the same index as in keys.scan, so the order must follow the actions;
// KeyAction reads the names and FormatSettings writes them.
constexpr const char* KEY_NAMES[KEY_ACTION_COUNT] = {"key_turn_left",   "key_turn_right",        "key_thrust",
                                                     "key_fire",        "key_alternate",         "key_previous_weapon",
                                                     "key_next_weapon", "key_previous_weapon_2", "key_next_weapon_2"};
// A name's position is its QUALITY value: ParseQuality casts the index and FormatSettings indexes
// by the value.
constexpr const char* QUALITY_NAMES[] = {"auto", "low", "medium", "high"};
constexpr float MIN_SENSITIVITY = 0.1f;
constexpr float MAX_SENSITIVITY = 10;

std::string Trim(const std::string& text)
{
    // For "  a b " start is 2 and end is 4, so three characters are kept. A blank text returns
    // early, so the search from the back always finds something.
    size_t start = text.find_first_not_of(" \t");
    if (start == std::string::npos)
        return {};
    size_t end = text.find_last_not_of(" \t");
    return text.substr(start, end - start + 1);
}

// Only printable ASCII and tabs: anything else is not a line of ours.
bool PlainText(const std::string& line)
{
    for (unsigned char c : line)
        if ((c < 32 && c != '\t') || c > 126)
            return false;
    return true;
}

// Writes out only when a word matches, whatever its case, so a refused value leaves the caller's
// default standing.
bool ParseSwitch(const std::string& value, bool& out)
{
    const char* v = value.c_str();
    if (!strcasecmp(v, "on") || !strcasecmp(v, "yes") || !strcasecmp(v, "true") || value == "1")
        out = true;
    else if (!strcasecmp(v, "off") || !strcasecmp(v, "no") || !strcasecmp(v, "false") || value == "0")
        out = false;
    else
        return false;
    return true;
}

// A whole number or a decimal, nothing after it.
bool ParseNumber(const std::string& value, double& out)
{
    // On an empty text strtod stops at once on the terminating zero, which would pass the test
    // below as the number 0.
    if (value.empty())
        return false;
    char* end = nullptr;
    // strtod sets errno on a range error but never clears it, so an older error would refuse a
    // good number.
    errno = 0;
    out = std::strtod(value.c_str(), &end);
    // "1.5x" stops at the x and fails; "inf" and "nan" get through strtod and are stopped by
    // isfinite. Since out is written even on failure, callers pass a local variable.
    return errno == 0 && *end == 0 && std::isfinite(out);
}

// Read as a decimal first, so "5.0" counts as the whole number 5 while "5.5" is refused.
bool ParseVolume(const std::string& value, int& out)
{
    double number;
    if (!ParseNumber(value, number) || number != std::floor(number) || number < 0 || number > MAX_VOLUME)
        return false;
    out = int(number);
    return true;
}

bool ParseSensitivity(const std::string& value, float& out)
{
    double number;
    if (!ParseNumber(value, number) || number < MIN_SENSITIVITY || number > MAX_SENSITIVITY)
        return false;
    out = float(number);
    return true;
}

bool ParseTextScale(const std::string& value, float& out)
{
    double number;
    // Comparing for equality works here because 1, 1.5 and 2 are exact in binary, in float as in
    // double.
    if (!ParseNumber(value, number) || (number != 1 && number != 1.5 && number != 2))
        return false;
    out = float(number);
    return true;
}

bool ParseQuality(const std::string& value, QUALITY& out)
{
    for (int q = 0; q < 4; ++q) {
        if (!strcasecmp(value.c_str(), QUALITY_NAMES[q])) {
            out = QUALITY(q);
            return true;
        }
    }
    return false;
}

// "1280x720": from 640 x 480 to 7680 x 4320.
bool ParseWindowSize(const std::string& value, int32_t& width, int32_t& height)
{
    int w = 0, h = 0;
    char x = 0;
    int used = 0;
    // Five characters at most keep each number within an int. %n is not counted in the result, so
    // 3 means both numbers and the letter were read; used then refuses a tail: "1280x720p" stops
    // at 8 of 9 characters.
    if (std::sscanf(value.c_str(), "%5d%c%5d%n", &w, &x, &h, &used) != 3 || size_t(used) != value.size() || x != 'x' ||
        w < 640 || w > 7680 || h < 480 || h > 4320)
        return false;
    // Both are set only after every check, so a bad height never leaves a new width behind.
    width = w;
    height = h;
    return true;
}

bool ParseKey(const std::string& value, uint8_t& out)
{
    // Scan code 0 stands for no such key; a reserved key is refused too, and the action keeps its
    // default.
    uint8_t scan = KeyByName(value.c_str());
    if (!scan || KeyReserved(scan))
        return false;
    out = scan;
    return true;
}

// -1 for a key this build does not know.
int KeyAction(const std::string& key)
{
    for (int a = 0; a < KEY_ACTION_COUNT; ++a)
        if (key == KEY_NAMES[a])
            return a;
    return -1;
}

// Sets the named value; "unknown" when the key is none of ours, "bad" when
// its value is out of reach.
enum class VALUE { SET, BAD, UNKNOWN };

// The parsers write straight into the fields of s and touch them only on success, so after BAD the
// field holds what it held before.
VALUE SetValue(SETTINGS& s, const std::string& key, const std::string& value)
{
    bool ok;
    if (key == "volume")
        ok = ParseVolume(value, s.volume);
    else if (key == "mute")
        ok = ParseSwitch(value, s.mute);
    else if (key == "mouse_sensitivity")
        ok = ParseSensitivity(value, s.mouseSensitivity);
    else if (key == "fullscreen")
        ok = ParseSwitch(value, s.fullscreen);
    else if (key == "window_size")
        ok = ParseWindowSize(value, s.windowWidth, s.windowHeight);
    else if (key == "widescreen")
        ok = ParseSwitch(value, s.widescreen);
    else if (key == "vertical_sync")
        ok = ParseSwitch(value, s.verticalSync);
    else if (key == "show_frame_rate")
        ok = ParseSwitch(value, s.showFrameRate);
    else if (key == "graphics_quality")
        ok = ParseQuality(value, s.quality);
    else if (key == "text_size")
        ok = ParseTextScale(value, s.textScale);
    else if (int action = KeyAction(key); action >= 0)
        ok = ParseKey(value, s.keys.scan[action]);
    else
        return VALUE::UNKNOWN;
    return ok ? VALUE::SET : VALUE::BAD;
}

const char* Switch(bool on) { return on ? "on" : "off"; }

std::string Number(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

void Report(const std::string& path, const std::vector<std::string>& problems)
{
    for (const std::string& problem : problems)
        std::fprintf(stderr, "orbiant3d: %s: %s\n", path.c_str(), problem.c_str());
}

}  // namespace

SETTINGS ParseSettings(const std::string& text, std::vector<std::string>& problems)
{
    SETTINGS settings;
    std::vector<std::string> seen;
    size_t start = 0;
    // Blank and dropped lines are counted too, so the number in a message is the line's place in
    // the file. A last line without a newline puts start past the end and stops the loop.
    for (int number = 1; start < text.size(); ++number) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        start = end + 1;
        // A line ending in CR LF would otherwise fail PlainText, which takes no control character
        // but the tab.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // The trimmed copy is for deciding only; otherLines gets the untrimmed line, so its own
        // spacing survives a save.
        std::string trimmed = Trim(line);
        if (trimmed.empty() || trimmed == HEADER)
            continue;
        std::string where = "line " + std::to_string(number);
        size_t equals = trimmed.find('=');
        if (!PlainText(line) || (trimmed[0] != '#' && equals == std::string::npos)) {
            problems.push_back(where + " is not \"key = value\"; it is dropped");
            continue;
        }
        if (trimmed[0] == '#') {
            settings.otherLines.push_back(line);
            continue;
        }
        // Only the first equals sign splits: "a = b = c" gives the key "a" and the value "b = c".
        std::string key = Trim(trimmed.substr(0, equals));
        std::string value = Trim(trimmed.substr(equals + 1));
        bool repeated = false;
        for (const std::string& earlier : seen)
            repeated = repeated || earlier == key;
        if (repeated) {
            problems.push_back(where + ": \"" + key + "\" again; the first one counts");
            continue;
        }
        // Noted before the value is checked, so a first line with a bad value still counts and a
        // later good one is ignored.
        seen.push_back(key);
        switch (SetValue(settings, key, value)) {
        case VALUE::SET: break;
        case VALUE::BAD:
            problems.push_back(where + ": \"" + value + "\" is no value for " + key + "; the default is used");
            break;
        case VALUE::UNKNOWN: settings.otherLines.push_back(line); break;
        }
    }
    return settings;
}

// Writes every setting, defaults included, in words the parsers above read. Comments and unknown
// lines follow in their old order, so a comment that stood between settings moves to the end.
std::string FormatSettings(const SETTINGS& s)
{
    std::string text = std::string(HEADER) + "\n";
    auto add = [&text](const char* key, const std::string& value) { text += std::string(key) + " = " + value + "\n"; };
    add("volume", std::to_string(s.volume));
    add("mute", Switch(s.mute));
    add("mouse_sensitivity", Number(s.mouseSensitivity));
    add("fullscreen", Switch(s.fullscreen));
    add("window_size", std::to_string(s.windowWidth) + "x" + std::to_string(s.windowHeight));
    add("widescreen", Switch(s.widescreen));
    add("vertical_sync", Switch(s.verticalSync));
    add("show_frame_rate", Switch(s.showFrameRate));
    add("graphics_quality", QUALITY_NAMES[int(s.quality)]);
    add("text_size", Number(s.textScale));
    for (int a = 0; a < KEY_ACTION_COUNT; ++a) {
        // KeyName can give null for a code without a name, and a std::string cannot be built from
        // null.
        const char* name = KeyName(s.keys.scan[a]);
        add(KEY_NAMES[a], name ? name : "none");
    }
    for (const std::string& line : s.otherLines)
        text += line + "\n";
    return text;
}

// Fills settings only when it returns READ; otherwise the caller's values stay as they were.
SETTINGSFILE LoadSettings(const std::string& path, SETTINGS& settings)
{
    struct stat info;
    // lstat looks at a link itself, so a link to nowhere is not MISSING. Any other error goes on
    // to the read, which decides.
    if (lstat(path.c_str(), &info) != 0 && errno == ENOENT)
        return SETTINGSFILE::MISSING;
    // The extra byte tells a full file from an oversized one: 65536 bytes are accepted, a read of
    // 65537 is refused.
    std::string text(MAX_SETTINGS_BYTES + 1, '\0');
    long got = ReadRegularFile(path.c_str(), text.data(), text.size());
    if (got < 0 || size_t(got) > MAX_SETTINGS_BYTES) {
        std::fprintf(stderr, "orbiant3d: %s is %s; the default settings are used and the file is left alone\n",
                     path.c_str(), got < 0 ? "not a readable file" : "too large for a settings file");
        return SETTINGSFILE::UNREADABLE;
    }
    // Zero bytes left behind the text would be parsed as one more, bad line.
    text.resize(size_t(got));
    std::vector<std::string> problems;
    settings = ParseSettings(text, problems);
    Report(path, problems);
    return SETTINGSFILE::READ;
}

bool SaveSettings(const std::string& path, const SETTINGS& settings)
{
    size_t slash = path.rfind('/');
    std::string folder = slash == std::string::npos ? "." : path.substr(0, slash);
    if (!MakeFolderChain(folder, 0700)) {
        std::fprintf(stderr, "orbiant3d: cannot make %s: %s; the settings are not saved\n", folder.c_str(),
                     std::strerror(errno));
        return false;
    }
    // The temporary file stands in the same folder because rename cannot cross file systems.
    // mkstemp replaces the six X's in the string itself, so temporary then holds the real name.
    std::string temporary = path + ".XXXXXX";
    int fd = mkstemp(temporary.data());
    if (fd < 0) {
        std::fprintf(stderr, "orbiant3d: cannot write in %s: %s; the settings are not saved\n", folder.c_str(),
                     std::strerror(errno));
        return false;
    }
    std::string text = FormatSettings(settings);
    // The data must reach the disk before the rename, or a power cut could leave the new name on
    // an incomplete file.
    bool written = WriteWholeBuffer(fd, text.data(), text.size()) && fsync(fd) == 0;
    // close comes first in the expression so that the descriptor is released even after a failed
    // write; its own error counts as a failed write.
    written = close(fd) == 0 && written;
    // After a failed write the rename is not tried, and the old file stays as it was.
    if (!written || rename(temporary.c_str(), path.c_str()) != 0) {
        std::fprintf(stderr, "orbiant3d: cannot write %s: %s; the settings are not saved\n", path.c_str(),
                     std::strerror(errno));
        unlink(temporary.c_str());
        return false;
    }
    return true;
}

namespace {

// What was last loaded or gathered. The otherLines live only here between load and save, as no
// subsystem holds them.
SETTINGS g_Settings;
// Answers FirstStart and guards the file: while it is UNREADABLE, SettingsChanged does not write.
SETTINGSFILE g_SettingsFile = SETTINGSFILE::MISSING;
// Said once: a run that cannot save does not repeat it at every change.
bool g_SaveFailed = false;

// Empty when there is no config folder; both callers test for that before using it.
std::string PlayerSettingsPath()
{
    std::string folder = PlayerConfigFolder();
    return folder.empty() ? folder : folder + "/settings.ini";
}

// Where the sound manager or the input does not exist, the loaded values stay and are written back
// unchanged.
void GatherPlayerSettings()
{
    if (g_SoundManager) {
        g_Settings.volume = g_SoundManager->Volume();
        g_Settings.mute = g_SoundManager->Muted();
    }
    if (g_Input) {
        g_Settings.mouseSensitivity = g_Input->mouseSensitivity;
        g_Settings.keys = g_Input->keyBindings;
    }
    g_Settings.fullscreen = Fullscreen();
    GetWindowSize(g_Settings.windowWidth, g_Settings.windowHeight);
    g_Settings.widescreen = Widescreen();
    g_Settings.verticalSync = VerticalSync();
    g_Settings.showFrameRate = OverlayFps;
    g_Settings.quality = GraphicsQuality();
    g_Settings.textScale = TextScale();
}

}  // namespace

void LoadPlayerSettings()
{
    std::string path = PlayerSettingsPath();
    // LoadSettings leaves its argument alone without a readable file, so the defaults have to be
    // set first.
    g_Settings = SETTINGS{};
    g_SettingsFile = path.empty() ? SETTINGSFILE::UNREADABLE : LoadSettings(path, g_Settings);
}

// Turns false within the run once SettingsChanged has saved a file.
bool FirstStart() { return g_SettingsFile == SETTINGSFILE::MISSING; }

const SETTINGS& PlayerSettings() { return g_Settings; }

// Must run before the first SettingsChanged, which would otherwise gather the subsystems' own
// values over the loaded ones. Sound and input settings are passed over while their objects do not
// exist.
void ApplyPlayerSettings()
{
    const SETTINGS& s = g_Settings;
    if (g_SoundManager)
        g_SoundManager->SetVolume(s.volume, s.mute);
    if (g_Input) {
        g_Input->mouseSensitivity = s.mouseSensitivity;
        g_Input->keyBindings = s.keys;
    }
    SetWindowSize(s.windowWidth, s.windowHeight);
    SetWidescreen(s.widescreen);
    SetVerticalSync(s.verticalSync);
    SetGraphicsQuality(s.quality);
    SetTextScale(s.textScale);
    OverlayFps = s.showFrameRate;
}

void CAPPLICATION::SettingsChanged()
{
    // Gathered before any early return, so PlayerSettings stays current even in a run that cannot
    // save.
    GatherPlayerSettings();
    if (g_SaveFailed)
        return;
    std::string path = PlayerSettingsPath();
    // Saving over a file that could not be read would destroy whatever the player has there.
    if (g_SettingsFile == SETTINGSFILE::UNREADABLE || path.empty()) {
        std::fprintf(stderr, "orbiant3d: the settings are not saved: %s\n",
                     path.empty() ? "no home folder is known" : "the settings file could not be read");
        g_SaveFailed = true;
        return;
    }
    // One failure ends saving for the rest of the run, since the test above then returns every
    // time.
    g_SaveFailed = !SaveSettings(path, g_Settings);
    if (!g_SaveFailed)
        g_SettingsFile = SETTINGSFILE::READ;
}
