// SPDX-License-Identifier: GPL-3.0-or-later
// Effect sprites and the corner logo.
#pragma once

#include <string>

namespace gen {

void WriteEffects(const std::string& root);

} // namespace gen
