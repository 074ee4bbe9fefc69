// Random values and random editor actions for the property tests.
#pragma once

#include <random>
#include <string>

namespace cfgtest {

using rng_t = std::mt19937;

int pick(rng_t& rng, int n);
bool chance(rng_t& rng, int percent);
// A word of 1 to max characters (often max) that a field can hold.
std::string word(rng_t& rng, int max);

// One action a user could make in any menu, on tosser_cfg.
void random_edit(rng_t& rng);

}  // namespace cfgtest
