// The menu's own message numbers (they overlap with the level's).
#pragma once
#include <cstdint>

enum MenuEvent : uint32_t {
    MEV_START = 200,
    MEV_CONFIGURATION = 203,
    MEV_ABOUT = 204,
    MEV_QUIT = 205,
    MEV_QUIT_YES = 206,
    MEV_MAIN = 207,
    MEV_CONTROLS = 300,
    MEV_VIDEO = 400,
    MEV_SOUND = 500,
    MEV_MOUSE = 600,
    MEV_RENDERER = 700,
    MEV_OPENED = 800,
    MEV_GOODBYE_TIMER = 801,
    MEV_START_LEVEL = 803,
    MEV_CHOOSE_FILE = 900,
    MEV_CAMERA_PHYSICS = 901,
    MEV_CHARACTER_PHYSICS = 902,
    // List entry i posts MEV_FILE_FIRST + i; the list page takes this whole range but acts only on
    // indices it shows.
    MEV_FILE_FIRST = 1000,
    MEV_FILE_LAST = 1100,
    MEV_FILE_CHOSEN = 1101,
    MEV_FILE_START = 1102,
};
