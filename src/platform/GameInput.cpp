// The input members of the Game object, in their simplest form for now:
// the key state kept from the window's key messages and the acquisition
// flags of the devices.
#include "platform/Game.h"

#include "os/WindowMessage.h"

namespace {

// Key-state index of a key message: its scan code, with bit 7 for the
// extended keys.
uint32_t KeyIndex(uint32_t lParam) {
    return (os::KeyData::ScanCode(lParam) & 0x7Fu) | (os::KeyData::IsExtended(lParam) ? 0x80u : 0u);
}

} // namespace

int Game::InitDirectInput(int, int, int) {
    inputReady = 1;
    return 1;
}

void Game::ShutdownDirectInput() {
    inputReady = 0;
    ClearKeys();
}

void Game::OnKeyDown(uint32_t, uint32_t lParam) { keyState[KeyIndex(lParam)] = 0x80; }
void Game::OnKeyUp(uint32_t, uint32_t lParam) { keyState[KeyIndex(lParam)] = 0; }

void Game::ClearKeys() {
    for (uint8_t& key : keyState) key = 0;
}

void Game::SetMouseAcquired(int on) {
    mouseAcquired = on ? 1 : 0;
    wantMouseAcquired = mouseAcquired;
}

void Game::SetKeyboardAcquired(int on) {
    keyboardAcquired = on ? 1 : 0;
    wantKeyboardAcquired = keyboardAcquired;
}

void Game::ApplyMouseAcquired() { mouseAcquired = wantMouseAcquired; }
void Game::ApplyKeyboardAcquired() { keyboardAcquired = wantKeyboardAcquired; }
