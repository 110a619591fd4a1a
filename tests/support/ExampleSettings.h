// The example settings file the suites share: every group accepted, written
// exactly as a save writes it.
#pragma once

namespace tarvek::test {

inline constexpr const char* kExampleSettingsText =
    "2003 6 28\n14 30 5\n2\n45 30 0\n10 15 0\n0 0 0\n0.0\n-10\n0.0\n0.00\n101.290\n1\n";

}  // namespace tarvek::test
