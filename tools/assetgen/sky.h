// SPDX-License-Identifier: GPL-3.0-or-later
// The backdrop tga/sky.tga.
#pragma once

#include <string>

namespace gen {

void WriteSky(const std::string& root);

} // namespace gen
