// The effect list and the effect art.
#include <algorithm>
#include <cctype>
#include <string>

#include "tools/datawriters/fx_writer.h"
#include "tools/gendata/dataset.h"

namespace gendata {

void AddEffects(DataSet& set)
{
    datawriters::WadWriter& wad = set.Library("QJ_DATA.WAD");
    wad.AddFile("FXLIST.TXT", datawriters::FxListDefault().Text());
    for (const datawriters::FxArtFile& f : datawriters::FxArtFiles()) {
        std::string name = f.name;
        std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::toupper(c); });
        // The scorch marks are the buildings' too, and come with them.
        if (name.rfind("SPRITES\\SCORCH", 0) == 0)
            continue;
        if (name.find('.') == std::string::npos)
            name += ".SPR";
        wad.AddFile(name, f.bytes);
    }
}

}  // namespace gendata
