// The controls of one unit panel, by their control names; the panel builder fills every pointer.
#pragma once

class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QProgressBar;

namespace merovan::unit {

class PanelButton;
class PanelSlider;
class PanelTextBox;
class PanelPortList;
class PanelScrollBar;

// Members carry the control names, which are also the widgets' object names.
// NOLINTBEGIN(readability-identifier-naming)
struct UnitControls {
  QFrame* Frame5 = nullptr;          // the panel itself
  PanelButton* Command64 = nullptr;  // "UP"
  PanelButton* Command66 = nullptr;  // "DOWN"
  PanelButton* Command67 = nullptr;  // "position"
  PanelTextBox* Text1 = nullptr;     // position read-out
  PanelButton* Command68 = nullptr;  // "temperature"
  PanelTextBox* Text2 = nullptr;     // temperature read-out
  PanelButton* Command3 = nullptr;   // "step"
  PanelTextBox* Text4 = nullptr;     // step read-out

  QGroupBox* Frame4 = nullptr;       // "Pointing Functions"
  PanelTextBox* Text8 = nullptr;     // step number to sync the counter to
  PanelButton* Command4 = nullptr;   // "Sync Absolute [step]"
  PanelTextBox* Text5 = nullptr;     // absolute target step
  PanelButton* Command1 = nullptr;   // "GoTo Absolute [step]"
  PanelTextBox* Text7 = nullptr;     // sign of the step increment
  PanelTextBox* Text6 = nullptr;     // step increment
  PanelButton* Command2 = nullptr;   // "GoTo Incremental [step]"
  PanelTextBox* Text12 = nullptr;    // millimetres to sync the counter to
  PanelButton* Command11 = nullptr;  // "Sync Absolute [mm]"
  PanelTextBox* Text15 = nullptr;    // absolute target in millimetres
  PanelButton* Command13 = nullptr;  // "GoTo Absolute [mm]"
  PanelTextBox* Text13 = nullptr;    // sign of the millimetre increment
  PanelTextBox* Text14 = nullptr;    // millimetre increment
  PanelButton* Command12 = nullptr;  // "GoTo Incremental [mm]"

  QGroupBox* Frame2 = nullptr;         // "Settings"
  QGroupBox* Frame1 = nullptr;         // "T compensation settings"
  PanelButton* Command16 = nullptr;    // "start"
  PanelButton* Command17 = nullptr;    // "calculate"
  QLabel* Label2 = nullptr;            // "T Coefficient suggested:"
  QLabel* Label5 = nullptr;            // suggested coefficient
  PanelButton* Check3 = nullptr;       // "Enable T Compensation", a check box drawn as a toggle button
  QLabel* Label9 = nullptr;            // "Type T Coefficient:"
  PanelTextBox* Text3 = nullptr;       // temperature coefficient
  QLabel* Label16 = nullptr;           // "Number of T Samples:"
  PanelScrollBar* VScroll1 = nullptr;  // sample-count setting 0 to 3
  PanelTextBox* Text17 = nullptr;      // sample count

  QGroupBox* Frame3 = nullptr;       // "CUSTOM Focuser Settings"
  QLabel* Label6 = nullptr;          // "Position Calibration:"
  PanelButton* Command20 = nullptr;  // "start"
  PanelButton* Command19 = nullptr;  // "calculate"
  QLabel* Label8 = nullptr;          // "Gear Ratio suggested:"
  QLabel* Label7 = nullptr;          // suggested gear ratio
  QLabel* Label10 = nullptr;         // "Type MAX Trip [mm]:"
  PanelTextBox* Text10 = nullptr;    // maximum trip
  QLabel* Label11 = nullptr;         // "Type Gear Ratio:"
  PanelTextBox* Text9 = nullptr;     // gear ratio

  QLabel* Label1 = nullptr;        // "Select Focuser model:"
  QComboBox* Combo1 = nullptr;     // focuser model
  QLabel* Label13 = nullptr;       // "Slew Rate:"
  PanelSlider* Slider1 = nullptr;  // slew rate
  QLabel* Label14 = nullptr;       // "Max ... Min" under the slew rate slider
  QLabel* Label20 = nullptr;       // "Acceleration Ramp:"
  PanelSlider* Slider2 = nullptr;  // acceleration ramp
  QLabel* Label15 = nullptr;       // "Description:"
  PanelTextBox* Text16 = nullptr;  // description

  QLabel* Image1 = nullptr;               // product image
  PanelButton* Command7 = nullptr;        // "WRITE"
  QProgressBar* ProgressBar1 = nullptr;   // progress of WRITE
  QLabel* Label4 = nullptr;               // hardware version
  QLabel* Label19 = nullptr;              // firmware version
  QLabel* Label12 = nullptr;              // identity code
  PanelPortList* ComboComExar = nullptr;  // port list
  PanelButton* Command6 = nullptr;        // "Connect" / "Disconnect"
  QComboBox* ComboCOM = nullptr;          // hidden COM1 to COM30 list
};
// NOLINTEND(readability-identifier-naming)

}  // namespace merovan::unit
