#pragma once
// slider.txt: the band counts, then the names of the human build slider in band order.

#include <string>
#include <vector>

namespace datawriters {

std::string SliderText(const std::vector<std::string>& artillery, const std::vector<std::string>& mobile,
                       const std::vector<std::string>& buildings);

}  // namespace datawriters
