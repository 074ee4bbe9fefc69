// Random values and random editor actions for the property tests.
#pragma once

#include <cstdint>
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

// A number from the environment (the number of cases, a seed to run alone).
std::uint32_t env_number(const char* name, std::uint32_t fallback);

}  // namespace cfgtest
