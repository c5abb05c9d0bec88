#pragma once
// screende.txt: where the information panels stand on each desktop, in "#ifdef HUMAN"
// and "#ifdef ALIEN" sections of "word panel x y" lines (panel 1..3).

#include <cstdint>
#include <span>
#include <string>

namespace datawriters {

struct PanelPlace {
    int32_t panel = 1;   // 1..3
    int32_t x = 0;
    int32_t y = 0;
};

std::string ScreendeText(std::span<const PanelPlace> human, std::span<const PanelPlace> alien);

}  // namespace datawriters
