// SPDX-License-Identifier: GPL-3.0-or-later
// The ship, station and pod meshes and their textures under x/.
#pragma once

#include <string>

#include "xfile.h"

namespace gen {

// The player's ship, as x/bigship1_01.x holds it (the icons show it too).
Mesh ShipMesh();

void WriteModels(const std::string& root);

} // namespace gen
