// Slew rate and acceleration ramp sliders, and the description that names the unit's tab.
#pragma once

#include "unit/unit.h"

class QSlider;

namespace merovan::config {

/// Tool tip: the slider's maximum less its value, so the left end reads highest.
void showSliderReading(QSlider* slider);
/// A slider's value changed: the unit's next poll waits a full interval, and the tool tip follows.
void onSliderChanged(unit::Unit& unit, QSlider* slider);
/// The description box's text changed, typed or set by a reply.
void onDescriptionEdited(unit::Unit& unit);

}  // namespace merovan::config
