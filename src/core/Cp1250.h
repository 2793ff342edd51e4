// The code-page conversions live in the platform layer, which both the
// engine and the input and message-box code use.
#pragma once
#include "os/Cp1250.h"
