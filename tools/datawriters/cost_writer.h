#pragma once
// The master price list cost.txt and a level's own cost.txt.

#include <string>
#include <vector>

namespace datawriters {

struct CostLine {
    std::string name, type, side;   // type "BUILD", "ARTLR" or "MUNIT"; side "HUMAN", "ALIEN", ...
    std::string price, sell;        // sell "NULL" for none
    std::string icon = "NULL", flic = "NULL";
    std::string description;
};
std::string CostMasterText(const std::vector<CostLine>& lines);

struct CostOffer {
    std::string name;
    int count = 0;   // free units, 255 a terraform slot
};
struct CostExtraLine {
    std::string name;
    int available = 0, value = 0;
};
// The offers, then an EXTRAS section when withExtras.
std::string CostLevelText(const std::vector<CostOffer>& offers, bool withExtras = false,
                          const std::vector<CostExtraLine>& extras = {});

}  // namespace datawriters
