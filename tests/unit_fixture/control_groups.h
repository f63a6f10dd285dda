// The panel's control groups by name, written out here rather than taken from the program's own lists, so
// that a control missing from a list shows up as a control left disabled or visible.
#pragma once

#include <vector>

namespace merovan::testing {

/// Usable while a unit is connected.
inline const std::vector<const char*> operatingControls{
    "Command64", "Command66", "Command67", "Command68", "Command3",  "Command1", "Command2", "Command4",
    "Command11", "Command12", "Command13", "Command16", "Command17", "Command7", "Text1",    "Text2",
    "Text3",     "Text4",     "Text5",     "Text6",     "Text7",     "Text8",    "Text9",    "Text10",
    "Text12",    "Text13",    "Text14",    "Text15",    "Check3",    "Combo1",   "Label9",   "Label1"};
/// The lower rows of the "Settings" frame, shown by the identity reply.
inline const std::vector<const char*> extendedControls{"Slider1", "Slider2", "Label13", "Label14",
                                                       "Label15", "Label16", "Label20", "Text16",
                                                       "Text17",  "VScroll1"};
/// The custom focuser settings, usable while the model list shows "Custom".
inline const std::vector<const char*> customModelControls{
    "Command19", "Command20", "Text9", "Text10", "Label6", "Label7", "Label8", "Label10", "Label11"};

}  // namespace merovan::testing
