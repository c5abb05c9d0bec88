#pragma once
// The campaign's tables that the game flow reads and sets between missions: which
// objects a campaign mission offers, the areas and their order and the alien silicon
// stock. The areas' own state, the satellites and the sulphur map are in areas.h.

#include <array>
#include <cstdint>
#include <string>

constexpr int32_t kCampaignObjects = 64;
constexpr int32_t kCampaignLoopObjects = 60;   // the entries every availability loop covers
constexpr int32_t kCampaignAreas = 30;
constexpr int32_t kSulphurRows = 12;
constexpr int32_t kSulphurColumns = 24;
constexpr int32_t kAlienResearchFlags = 15;
constexpr int32_t kAlienAbilityFlags = 16;

// Object names of the campaign and the side of each (1 human, 2 alien); a name can
// appear once per side.
extern const std::array<const char*, kCampaignObjects> CampaignObjectNames;
extern const std::array<uint8_t, kCampaignObjects> CampaignObjectSides;

extern std::array<int32_t, kCampaignObjects> CampaignAvail;     // 1: offered in the next mission
extern std::array<uint8_t, kCampaignLoopObjects> CampaignStock; // free units; 255 a terraform result

// Prices and classes by object from the campaign's price list. Class: 1 unit, 2
// artillery or light building, 3 other building, 0 not priced.
struct CampaignPriceTable {
    std::array<int16_t, kCampaignObjects> price{};
    std::array<uint8_t, kCampaignObjects> kind{};
};
extern CampaignPriceTable CampaignPrices;

// Level map size of each area number 0..30, from mapsize.txt.
constexpr int32_t kMapSizeEntries = 31;
struct MapSize {
    int32_t width = 0, height = 0;
};
extern std::array<MapSize, kMapSizeEntries> MapSizes;

// Each area's stock of units and buildings: entries in arrival order, a ManufactureItems
// index in bits 0..15 and the quantity (signed 16-bit) in bits 16..31.
constexpr int32_t kAreaStockEntries = 50;
extern std::array<std::array<int32_t, kAreaStockEntries>, kCampaignAreas> AreaStock;
extern std::array<uint8_t, kCampaignAreas> AreaStockCount;
constexpr int32_t AreaStock_Item(int32_t entry) { return entry & 0xFFFF; }
constexpr int16_t AreaStock_Quantity(int32_t entry) { return static_cast<int16_t>(static_cast<uint32_t>(entry) >> 16); }
constexpr int32_t AreaStock_Entry(int32_t item, int32_t quantity)
{
    return static_cast<int32_t>((static_cast<uint32_t>(quantity) << 16) | (static_cast<uint32_t>(item) & 0xFFFFu));
}

// Each area's level slot 0..29 and the area being played (1..30, 0 none).
extern std::array<uint8_t, kCampaignAreas> AreaOrder;
extern uint8_t CurrentArea;
extern int32_t AlienSiliconStock;   // 0..130
extern std::array<uint8_t, kAlienResearchFlags> AlienResearchFlags;
extern std::array<uint8_t, kAlienAbilityFlags> AlienAbilityFlags;

// Index of the first object of that name and side, -1 none.
int32_t Campaign_FindObject(const char* name, int32_t side);

// What a manufacture run of the item (a ManufactureItems index) costs: the price of the
// human object it makes, or of the extra (CampaignExtraPrices), which the price list,
// shared with the missions, cannot name; 0 for anything else.
int32_t Campaign_ManufacturePrice(int32_t item);

void Campaign_ClearAvail();
// Every object of the side available, every other not.
void Campaign_SetAvailBySide(int32_t side);
// Objects of the local side that the area (index 0..29) can manufacture become available.
void Campaign_MarkResearched(int32_t area);
// CampaignStock from the area's stock (index 0..29); stocked objects become available.
void Campaign_MarkAreaStock(int32_t area);
// Alien objects that a researched morph yields become available.
void Campaign_MarkBoughtAlienObjects();
// The terraform results in the four choice slots become available with stock 255.
void Campaign_MarkAlienAbilities();

struct YRL_File;
// The source and destination of a campaign file writer. The destination, a work file
// a mission reads, is written whole or not at all: Finish puts it on the disc, or ends
// the program saying why (a full disc, a work folder that cannot be written), so that
// no mission starts on a part of it. A source or destination that cannot be opened is
// fatal at once.
class CampaignFilePair {
public:
    CampaignFilePair(const char* source, const char* destination);
    CampaignFilePair(const CampaignFilePair&) = delete;
    CampaignFilePair& operator=(const CampaignFilePair&) = delete;
    ~CampaignFilePair();
    // The next source line (at most size - 1 characters); false at the end.
    bool GetLine(char* line, int32_t size);
    void Put(const char* text);
    void Finish();

private:
    std::string destination_;
    YRL_File* in_ = nullptr;
    YRL_File* out_ = nullptr;
    bool written_ = true;   // every Put went in
};

// Reads the campaign's price list (cost.txt) into CampaignPrices; fatal when missing.
void costing_read();
// Reads mapsize.txt into MapSizes; fatal when missing.
void Campaign_ReadMapSizes();
// Writes the campaign mission's level cost file (free units, then the extras) from the
// source price list; area is the area number 1..30. Fatal when a file cannot be opened
// or the destination is not written whole.
void Campaign_WriteLevelCost(const char* source, const char* destination, int32_t area, int32_t flag);

// 1 when desktop.txt has DEBUG_ON before any DEBUG_OFF; fatal when it is missing.
int32_t Debug_Check();

// Reads the work folder's level options (clouds, night, start money) into Game; -1,
// changing nothing, when the file cannot be opened. The level is not used.
int32_t Level_ReadLocal(const char* name, int32_t level);
