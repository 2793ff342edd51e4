// The lump scrambling of version-170 level files: a 32-byte keystream built
// from a nine-letter key and a chained XOR that each lump undergoes on its
// own (the keystream position and running byte restart for every lump).
#pragma once
#include <cstdint>
#include <string>

constexpr int BSP_KEY_LENGTH = 9;
constexpr int BSP_KEYSTREAM_LENGTH = 32;

// The keystream of a key: its first letter counts as a zero byte, then the
// stream cycles through the nine key bytes, each mixed with the two before.
void BuildBspKeystream(const std::string& key, uint8_t stream[BSP_KEYSTREAM_LENGTH]);

// Undoes the scrambling of one lump in place.
void DescrambleLump(const std::string& key, uint8_t* data, int length);
