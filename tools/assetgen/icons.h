// SPDX-License-Identifier: GPL-3.0-or-later
// The desktop icons: the ship seen from the camera's side, nose to the upper
// right, on a transparent ground, as PNG files of the hicolor theme's sizes.
#pragma once

#include <string>

namespace gen {

inline constexpr int ICON_SIZES[] = {16, 22, 24, 32, 48, 64, 128, 256};

// Writes <folder>/<size>x<size>/orbiant3d.png for every size.
void WriteIcons(const std::string& folder);

} // namespace gen
