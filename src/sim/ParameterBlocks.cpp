#include "sim/ParameterBlocks.h"

// Zero until the first level start stores the defaults.
SimulationParams gSimulationParams{};
ObjectParams gObjectParams{};
ControlParams gControlParams{};
EnvironmentParams gEnvironmentParams{};
