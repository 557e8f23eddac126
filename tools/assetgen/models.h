// The ship, station and pod meshes and their textures under x/.
#pragma once

#include <string>

namespace gen {

void WriteModels(const std::string& root);

} // namespace gen
