// The program's name and version as the window title and --version show them.
#pragma once

namespace marlevo {

inline constexpr const char* kProgramName = "Marlevo";
inline constexpr const char* kVersionText = "1.5";
inline constexpr const char* kApplicationTitle = "Marlevo 1.5";

}  // namespace marlevo
