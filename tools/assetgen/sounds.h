// SPDX-License-Identifier: GPL-3.0-or-later
// The forty sound effects under snd/.
#pragma once

#include <string>

#include "synth.h"

namespace gen {

Buffer RobotVoice();
void WriteSounds(const std::string& root);

} // namespace gen
