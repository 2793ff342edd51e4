#include "sim/CameraBody.h"

CameraBody::CameraBody() { CameraBody::Reset(); }

// A camera is cleared only by construction.
void CameraBody::Reset() {}
