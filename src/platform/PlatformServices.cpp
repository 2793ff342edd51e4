/*
 * Holds the single PlatformServices table, its entries null until installed.
 */
#include "platform/PlatformServices.h"

PlatformServices gPlatformServices;
