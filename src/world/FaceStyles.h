// How many light styles a face uses, counted from its four style bytes.
// The loader's light-data check and the surface builders count alike, so a
// builder never reads a light plane that the loader did not check.
#pragma once
#include <cstdint>

// Byte 0 always counts, even when it is 255 (such a face is lit as a
// style that never animates); after it the count stops at the first 255.
inline int CountFaceStyles(const uint8_t styles[4]) {
  int count = 1;
  while (count < 4 && styles[count] != 255) {
    ++count;
  }
  return count;
}
