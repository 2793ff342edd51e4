#include "platform/CdPlayer.h"

int CdPlayer::enabled = 1;
int CdPlayer::runFromCd = 0;
