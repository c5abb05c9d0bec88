// The network lobby's pictures: the name screen's and the other screens' backgrounds,
// the chat, exit, start and create buttons (each unlit and lit), the title plate, the
// level box, and the list windows' arrows and bars, for both sides and every language.
#include <cstdint>
#include <string>
#include <vector>

#include "tools/gendata/canvas.h"
#include "tools/gendata/dataset.h"

namespace gendata {

namespace {

struct LobbyLook {
    uint16_t fill, panel, ink, dim, lit;
};

constexpr const char* kPictures = "SATS\\BITMAPS\\NET\\";
constexpr const char* kSprites = "SATS\\SPRITES\\NET\\";

LobbyLook LookOf(bool human)
{
    return human ? LobbyLook{Rgb565(16, 24, 40), Rgb565(8, 12, 22), Rgb565(120, 200, 255), Rgb565(60, 90, 120),
                             Rgb565(255, 240, 140)}
                 : LobbyLook{Rgb565(36, 12, 40), Rgb565(18, 6, 22), Rgb565(200, 150, 255), Rgb565(100, 60, 120),
                             Rgb565(160, 255, 160)};
}

// A sunk panel the lobby prints or lists into.
void Panel(Picture16& p, const LobbyLook& l, int32_t x, int32_t y, int32_t w, int32_t h)
{
    p.Box(x, y, x + w, y + h, l.panel);
    p.Frame(x, y, x + w, y + h, l.dim, 2);
}

Picture16 Background(bool human, bool nameScreen)
{
    const LobbyLook l = LookOf(human);
    Picture16 p(640, 480, l.fill);
    p.Frame(4, 4, 636, 476, l.dim, 3);
    p.Centred(320, 24, "NETWORK GAME", l.ink, 3);
    p.Centred(320, 58, human ? "HUMAN COMMAND LINK" : "HIVE MIND LINK", l.dim, 1);
    if (nameScreen) {
        // The name is typed right of the prompt at (205, 265).
        Panel(p, l, 190, 250, 260, 38);
        p.Centred(320, 310, "TYPE YOUR NAME, THEN RETURN", l.dim, 1);
        p.Centred(320, 326, "ESC LEAVES", l.dim, 1);
        return p;
    }
    // The list of games or players, the text and chat area, the bottom band.
    Panel(p, l, 186, 94, 278, 135);
    Panel(p, l, 51, 258, 537, 137);
    p.Box(0, 400, 640, 480, l.panel);
    p.Frame(0, 400, 640, 480, l.dim, 2);
    return p;
}

Picture16 Button(const LobbyLook& l, int32_t w, int32_t h, const std::string& word, bool lit)
{
    Picture16 p(w, h, lit ? l.dim : l.panel);
    p.Frame(0, 0, w, h, lit ? l.lit : l.ink, 2);
    p.Centred(w / 2, (h - 9) / 2, word, lit ? l.lit : l.ink, 1);
    return p;
}

// The plate behind the game's name, whose text starts at (278, 97) over a plate at (181, 89).
Picture16 TitlePlate(const LobbyLook& l)
{
    Picture16 p(282, 26, l.panel);
    p.Frame(0, 0, 282, 26, l.ink, 2);
    p.Text(12, 8, "GAME", l.dim, 1);
    p.Box(90, 4, 278, 22, Rgb565(4, 4, 8));
    return p;
}

Picture16 LevelBox(const LobbyLook& l)
{
    Picture16 p(200, 28, l.panel);
    p.Frame(0, 0, 200, 28, l.lit, 2);
    return p;
}

void AddSprite(datawriters::WadWriter& wad, const std::string& name, const Picture16& p)
{
    wad.AddFile(std::string(kSprites) + name + ".SPR", p.SpriteFile(), true);
}

// The list windows' frame pieces: arrows, slide bars and the stretch corner.
void AddWindowSprites(datawriters::WadWriter& wad, bool human)
{
    const LobbyLook l = LookOf(human);
    const std::string folder = std::string("DESKTOP\\ORUKSYS\\") + (human ? "HUMAN\\" : "ALIEN\\");
    const struct {
        const char* name;
        int32_t dx, dy;   // the arrow's direction, none for a bar
    } pieces[] = {{"U_B_OUT", 0, -1}, {"U_B_IN", 0, -1}, {"D_B_OUT", 0, 1}, {"D_B_IN", 0, 1},
                  {"L_B_OUT", -1, 0}, {"L_B_IN", -1, 0}, {"R_B_OUT", 1, 0}, {"R_B_IN", 1, 0},
                  {"SLIDEBAR", 0, 0}, {"STRETCHB", 0, 0}};
    for (const auto& piece : pieces) {
        const bool pressed = std::string(piece.name).ends_with("_IN");
        Picture16 p(12, 12, pressed ? l.dim : l.panel);
        p.Frame(0, 0, 12, 12, l.ink);
        if (piece.dx != 0 || piece.dy != 0)
            for (int32_t i = 0; i < 4; ++i)
                for (int32_t j = -i; j <= i; ++j) {
                    // A small triangle pointing the arrow's way.
                    const int32_t along = piece.dx + piece.dy > 0 ? 7 - i : 4 + i;
                    p.Set(piece.dx != 0 ? along : 6 + j, piece.dx != 0 ? 6 + j : along, pressed ? l.lit : l.ink);
                }
        else
            p.Box(3, 3, 9, 9, l.ink);
        wad.AddFile(folder + piece.name + ".RAW", p.SpriteFile(), true);
    }
}

// The pictures of a side in a language: the names' stems and their words.
struct LobbyNames {
    std::string name, other, chat, exit, exitLit, start, startLit, plate, create, createLit;
};

std::vector<LobbyNames> NamesOf(bool human)
{
    std::vector<LobbyNames> names;
    if (human) {
        names.push_back({"1", "3", "3SMSPR", "3EX1SPR", "3EX2SPR", "3ST1SPR", "3ST2SPR", "GAP", "2BT1SPR", "2BT2SPR"});
        for (const std::string c : {"G", "S", "F", "I"})
            names.push_back({c + "1", c + "3", c + "2MSPR", c + "3EX1SPR", c + "3EX2SPR", c + "3ST1SPR",
                             c + "3ST2SPR", c + "GAP", c + "BT1SPR", c + "BT2SPR"});
    } else {
        const struct {
            const char *picture, *sprite;
        } languages[] = {{"NETENGL", "ANE3"}, {"NETGERM", "ANG3"}, {"NETSPAN", "ANS3"}, {"NETFREN", "ANF3"},
                         {"NETITAL", "ANI3"}};
        for (const auto& lang : languages) {
            const std::string s = lang.sprite, pic = lang.picture;
            names.push_back({pic + "1", pic + "3", s + "SM", s + "EO", s + "E", s + "SO", s + "S", s + "GPA2",
                             s + "NGO", s + "NG"});
        }
    }
    return names;
}

}  // namespace

void AddLobbyArt(DataSet& set)
{
    datawriters::WadWriter& wad = set.Library("QJ_DATA.WAD");
    for (const bool human : {true, false}) {
        const LobbyLook l = LookOf(human);
        const std::vector<uint8_t> nameScreen = Background(human, true).Pcx();
        const std::vector<uint8_t> otherScreens = Background(human, false).Pcx();
        for (const LobbyNames& n : NamesOf(human)) {
            wad.AddFile(std::string(kPictures) + n.name + ".PCX", nameScreen, true);
            wad.AddFile(std::string(kPictures) + n.other + ".PCX", otherScreens, true);
            AddSprite(wad, n.chat, Button(l, 64, 20, "CHAT", true));
            AddSprite(wad, n.exit, Button(l, 96, 28, "EXIT", false));
            AddSprite(wad, n.exitLit, Button(l, 96, 28, "EXIT", true));
            AddSprite(wad, n.start, Button(l, 112, 28, "START", false));
            AddSprite(wad, n.startLit, Button(l, 112, 28, "START", true));
            AddSprite(wad, n.plate, TitlePlate(l));
            AddSprite(wad, n.create, Button(l, 150, 28, "CREATE GAME", false));
            AddSprite(wad, n.createLit, Button(l, 150, 28, "CREATE GAME", true));
        }
        AddWindowSprites(wad, human);
    }
    AddSprite(wad, "BORDER", LevelBox(LookOf(true)));
}

}  // namespace gendata
