// The program's name and version as the window title and --version show them.
#pragma once

namespace marlevo {

inline constexpr const char* kProgramName = "Marlevo";
// The package's version: the project's version in CMakeLists.txt, handed
// to the compiler as MARLEVO_VERSION, so that --version says what the
// package says.
inline constexpr const char* kVersionText = MARLEVO_VERSION;
inline constexpr const char* kApplicationTitle = "Marlevo 1.5";
// The maker, as the window title, the about box and the settings' folder name it.
inline constexpr const char* kMakerName = "Brisko";

}  // namespace marlevo
