// Calendar arithmetic on a local date and time.
#include "core/local_time.h"

namespace merovan::core {

// Counts on a plain calendar without a time zone, so no clock change is applied. Carries run
// through every field: 300 ms after 31 December 2024, 23:59:59.800 is 1 January 2025,
// 00:00:00.100. The base month must be 1 to 12.
LocalTime addToLocalTime(const LocalTime& base, std::chrono::milliseconds offset) {
  using namespace std::chrono;
  const sys_days baseDay{year{base.year} / month{static_cast<unsigned>(base.month)} /
                         day{static_cast<unsigned>(base.day)}};
  const sys_time<milliseconds> instant = baseDay + hours{base.hour} + minutes{base.minute} +
                                         seconds{base.second} + milliseconds{base.millisecond} + offset;
  // Rounds down rather than towards zero, so the time of day stays non-negative even for dates
  // before 1970.
  const sys_days instantDay = floor<days>(instant);
  const year_month_day date{instantDay};
  const hh_mm_ss timeOfDay{instant - instantDay};
  return LocalTime{static_cast<int>(date.year()),
                   static_cast<int>(static_cast<unsigned>(date.month())),
                   static_cast<int>(static_cast<unsigned>(date.day())),
                   static_cast<int>(timeOfDay.hours().count()),
                   static_cast<int>(timeOfDay.minutes().count()),
                   static_cast<int>(timeOfDay.seconds().count()),
                   static_cast<int>(timeOfDay.subseconds().count())};
}

}  // namespace merovan::core
