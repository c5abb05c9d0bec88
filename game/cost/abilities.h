#pragma once
// aa_costs.txt: the prices of the alien morph kinds and of bio-forming, and extras the
// level declares available on top of its cost file.

#include <array>
#include <cstdint>
#include <string_view>

constexpr int32_t kMorphCosts = 16;
// 1..6 morph prices (0 not available), 8 + k bio-forming into form k.
extern std::array<int32_t, kMorphCosts> MorphCosts;

// Reads the file; one that cannot be opened is fatal.
void AbilityCosts_Load(const char* path);
// Index of an ability name (any case), -1 for any other.
int32_t Ability_Index(std::string_view name);
// A MORPHING price; 1 is stored as 2.
void MorphCost_Set(int32_t index, int32_t price);
// A BIO_FORMING price, at index + 8.
void BioFormCost_Set(int32_t index, int32_t price);
