#include "world/BspScramble.h"

void BuildBspKeystream(const std::string& key, uint8_t stream[BSP_KEYSTREAM_LENGTH]) {
    // The key as a zero-terminated sequence whose first byte is zero; a key
    // of another length still cycles through its own bytes.
    uint8_t bytes[BSP_KEY_LENGTH + 1] = {};
    size_t length = key.size() < BSP_KEY_LENGTH ? key.size() : BSP_KEY_LENGTH;
    for (size_t i = 1; i < length; ++i) bytes[i] = static_cast<uint8_t>(key[i]);
    const uint8_t* cursor = bytes;
    for (int i = 0; i < BSP_KEYSTREAM_LENGTH; ++i) {
        uint8_t k = *cursor++;
        if (i >= 1) k ^= static_cast<uint8_t>(stream[i - 1] << 4);
        if (i >= 2) k ^= static_cast<uint8_t>(static_cast<int8_t>(stream[i - 2]) >> 4);
        stream[i] = k;
        if (*cursor == 0) cursor = bytes;
    }
}

void DescrambleLump(const std::string& key, uint8_t* data, int length) {
    uint8_t stream[BSP_KEYSTREAM_LENGTH];
    BuildBspKeystream(key, stream);
    uint8_t running = 0;
    for (int i = 0; i < length; ++i) {
        running = static_cast<uint8_t>(data[i] ^ stream[i % BSP_KEYSTREAM_LENGTH] ^ running);
        data[i] = running;
    }
}
