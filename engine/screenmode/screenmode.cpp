/*
 * Turns a mode number into a row of VesaModeTable and that row into the shell's screen.
 * Vesa_BuildModeTable has to run first, since the table starts with mode -1 throughout and each
 * lookup then fails; it reads WinDisplay's DirectDraw flag and mode list, so those have to be set
 * before it. Vesa_SetMode copies the row it settles on into ScreenMode, rebuilds the palette and
 * passes the size to the window shell. The Setup routines and Vesa_SetBank touch no hardware and
 * no state.
 */
#include "engine/screenmode/screenmode.h"

#include "engine/keys/keys.h"
#include "engine/winshell/winshell.h"
#include "platform/platform.h"

std::array<VesaModeEntry, kVesaModeRows + 1> VesaModeTable{};
int32_t VesaTableBuilt = 0;
ScreenModeRecord ScreenMode;
std::atomic<int32_t> PortalDoubling{0};

namespace {

struct ModeSize {
    // Pitch is in bytes: 800 pixels at 4 bits take 400. Entries of depth 0 keep their place so
    // that index i stays mode 256 + i.
    int32_t width, height, pitch, bits;
};

// Modes 256..282.
constexpr ModeSize kVesaModes[27] = {
    {640, 400, 640, 8},    {640, 480, 640, 8},    {800, 600, 400, 4},    {800, 600, 800, 8},
    {1024, 768, 512, 4},   {1024, 768, 1024, 8},  {1280, 1024, 640, 4},  {1280, 1024, 1280, 8},
    {640, 400, 0, 0},      {640, 400, 0, 0},      {132, 43, 0, 0},       {132, 50, 0, 0},
    {132, 60, 0, 0},       {320, 200, 640, 15},   {320, 200, 640, 16},   {320, 200, 960, 24},
    {640, 480, 1280, 15},  {640, 480, 1280, 16},  {640, 480, 1920, 24},  {800, 600, 1600, 15},
    {800, 600, 1600, 16},  {800, 600, 2400, 24},  {1024, 768, 2048, 15}, {1024, 768, 2048, 16},
    {1024, 768, 3072, 24}, {1280, 1024, 2560, 15}, {1280, 1024, 2560, 16},
};

void SetRow(int32_t row, int32_t mode, const ModeSize& m)
{
    VesaModeEntry& e = VesaModeTable[static_cast<size_t>(row)];
    e.mode = mode;
    e.width = m.width;
    e.height = m.height;
    e.pitch = m.pitch;
    e.bits = m.bits;
    // Comes last, as the probe compares the fields just stored with the display's modes.
    Vesa_ProbeMode(row);
}

int32_t Fail()
{
    platform::Get().MessageBox("Sub Vesa Emulation Error", "Cannot Set Screen Mode", platform::MessageIcon::Error);
    Keys_Flush();
    WinDisplay.modeChange = 0;
    return -1;
}

}  // namespace

int32_t Vesa_EnumModeCallback(const platform::DisplayMode&, VesaModeEntry* entry)
{
    if (entry)
        entry->offered = 1;
    return 1;
}

void Vesa_ProbeMode(int32_t row)
{
    if (row < 0 || row >= kVesaModeRows)
        return;
    VesaModeEntry& e = VesaModeTable[static_cast<size_t>(row)];
    e.offered = 0;
    if (!WinDisplay.directDraw)
        return;
    // The display's modes of the row's width, height and depth, one call each.
    for (const auto& m : WinDisplay.displayModes)
        if (m.width == e.width && m.height == e.height && m.bits == e.bits && !Vesa_EnumModeCallback(m, &e))
            break;
}

int32_t Vesa_BuildModeTable()
{
    SetRow(0, 19, ModeSize{320, 200, 320, 8});
    for (int32_t i = 0; i < 27; ++i)
        SetRow(1 + i, 256 + i, kVesaModes[i]);
    for (int32_t i = 0; i < 3; ++i)
        SetRow(28 + i, 0x8000 + i, ModeSize{320, 240, 640, 16});
    VesaModeTable[kVesaModeRows] = VesaModeEntry{};
    VesaTableBuilt = 1;
    return 0;
}

int32_t Vesa_FindRow(int32_t mode)
{
    for (int32_t r = 0; r < kVesaModeRows && VesaModeTable[static_cast<size_t>(r)].mode != -1; ++r)
        if (VesaModeTable[static_cast<size_t>(r)].mode == mode)
            return r;
    return -1;
}

// A status, not a truth value: 0 when listed, -1 when not.
int32_t Vesa_IsModeListed(int32_t mode)
{
    return Vesa_FindRow(mode) >= 0 ? 0 : -1;
}

int32_t Vesa_SetMode(int32_t mode)
{
    // After the doubled fallback ScreenMode.mode holds 273, so a later request for 273 matches
    // here; the doubling test lets it through to switch doubling off.
    if (mode == ScreenMode.mode && PortalDoubling == 0)
        return 0;
    if (WinDisplay.fullScreen)
        Win_SendMessage(WM_COMMAND, IDM_FULLSCREEN, 0);
    // Raised after the command above and lowered before the last one; Fail lowers it on the error
    // paths.
    WinDisplay.modeChange = 1;
    int32_t row = Vesa_FindRow(mode);
    if (row < 0)
        return Fail();
    PortalDoubling = 0;
    // When the display lacks this 320 x 240 mode, 273 takes its place: 640 x 480 at 16 bits,
    // exactly twice as wide and high.
    if (mode == 0x8001 && !VesaModeTable[static_cast<size_t>(row)].offered) {
        PortalDoubling = 1;
        row = Vesa_FindRow(273);
        if (row < 0)
            return Fail();
    }
    const VesaModeEntry& e = VesaModeTable[static_cast<size_t>(row)];
    ScreenMode.offered = e.offered;
    ScreenMode.width = e.width;
    ScreenMode.height = e.height;
    ScreenMode.pitch = e.pitch;
    ScreenMode.bits = e.bits;
    ScreenMode.mode = e.mode;
    Vesa_BuildPalette332();
    Win_SetScreenMode(e.width, e.height, e.bits, e.offered);
    WinDisplay.modeChange = 0;
    Win_SendMessage(WM_COMMAND, IDM_FULLSCREEN, 0);
    return 0;
}

int32_t Vesa_SetBank(int32_t bank)
{
    return bank;
}

void Vesa_BuildPalette332()
{
    // The index is read as three red, three green and two blue bits, and non-zero parts get their
    // low bits filled: 0x25 gives 63, 63, 127. Zero parts stay 0, so index 0 is black and 255 is
    // full white.
    for (int i = 0; i < 256; ++i) {
        auto red = static_cast<uint8_t>(i & 0xE0);
        auto green = static_cast<uint8_t>((i & 0x1C) << 3);
        auto blue = static_cast<uint8_t>((i & 3) << 6);
        if (red) red |= 0x1F;
        if (green) green |= 0x1F;
        if (blue) blue |= 0x3F;
        GamePalette[static_cast<size_t>(i)] = WinPaletteEntry{red, green, blue, 4};
    }
}

int32_t Setup_Init(int32_t value)
{
    return value;
}

void Setup_Close() {}

int32_t Setup_SetVideoMode(int32_t mode, int32_t)
{
    return mode;
}

int32_t Setup_SetTextMode(int32_t value)
{
    return value;
}

int32_t Setup_TestExtender()
{
    return 0;
}

int32_t Setup_GetDosExtender()
{
    return Setup_TestExtender() == 1 ? 1 : 0;
}

// No video ports: the border colour and the retrace waits of the DOS build do nothing.
void Setup_SetBorderColour(int32_t) {}

void Setup_WaitRetraceEnd() {}

void Setup_WaitRetrace() {}
