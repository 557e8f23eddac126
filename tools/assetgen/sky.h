// The backdrop tga/sky.tga.
#pragma once

#include <string>

namespace gen {

void WriteSky(const std::string& root);

} // namespace gen
