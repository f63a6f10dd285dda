// Slew rate and acceleration ramp sliders, and the description that names the unit's tab.
#pragma once

#include "unit/unit.h"

class QSlider;
class QString;

namespace merovan::config {

/// Tool tip: the slider's maximum less its value, so the left end reads highest.
void showSliderReading(QSlider* slider);
/// A slider's value changed: the unit's next poll waits a full interval, and the tool tip follows.
void onSliderChanged(unit::Unit& unit, QSlider* slider);
/// The description box's text changed, typed or set by a reply.
void onDescriptionEdited(unit::Unit& unit);
/// The description box lost the focus: held at exactly 15 characters, padded with spaces or cut.
void onDescriptionLeft(unit::Unit& unit);

/// The description as the controller keeps it: 15 characters, spaces added or the rest cut.
QString fixedLengthDescription(const QString& text);

}  // namespace merovan::config
