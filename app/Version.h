// The program's name and version as the window title and --version show them.
#pragma once

namespace marlevo {

inline constexpr const char* kProgramName = "Marlevo";
inline constexpr const char* kVersionText = "1.5";
inline constexpr const char* kApplicationTitle = "Marlevo 1.5";
// The maker, as the window title, the about box and the settings' folder name it.
inline constexpr const char* kMakerName = "Brisko";

}  // namespace marlevo
