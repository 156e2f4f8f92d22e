// File names of the four programs. Each program starts or looks for the others by these
// names in its own folder or the install folder (never through PATH), so they are
// spelled here once.
#pragma once

namespace parlune::names {

inline constexpr char kConfigurationProgram[] = "parlune";
inline constexpr char kConverterProgram[] = "parlune-convert";
inline constexpr char kPlayerProgram[] = "parlune-player";
inline constexpr char kSetupProgram[] = "parlune-setup";

}  // namespace parlune::names
