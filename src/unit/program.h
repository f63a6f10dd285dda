// The whole program's state: what the units share, and the three units.
#pragma once

#include <array>

#include "unit/unit.h"

namespace merovan::unit {

struct Program {
  explicit Program(platform::Platform& platform)
      : shared(platform), units{Unit{0, shared}, Unit{1, shared}, Unit{2, shared}} {}

  Shared shared;
  std::array<Unit, core::unitCount> units;

  Unit& unit(core::UnitIndex index) { return units.at(static_cast<std::size_t>(index)); }
  const Unit& unit(core::UnitIndex index) const { return units.at(static_cast<std::size_t>(index)); }
};

}  // namespace merovan::unit
