// SPDX-License-Identifier: GPL-3.0-or-later
// The terrain mesh and its textures under x/hood/.
#pragma once

#include <string>

namespace gen {

void WriteTerrain(const std::string& root);

} // namespace gen
