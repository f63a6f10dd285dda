// A local calendar date and time of day, to the millisecond, and moving it on or back by a duration.
#pragma once

#include <chrono>

namespace merovan::core {

struct LocalTime {
  int year = 0;
  int month = 0;  ///< 1 to 12
  int day = 0;    ///< 1 to 31
  int hour = 0;   ///< 0 to 23
  int minute = 0;
  int second = 0;
  int millisecond = 0;
};

/// The calendar date and time `offset` later (earlier when negative), across midnight, month and year
/// ends; a change of the zone's offset (summer time) in between is not known here.
LocalTime addToLocalTime(const LocalTime& base, std::chrono::milliseconds offset);

}  // namespace merovan::core
