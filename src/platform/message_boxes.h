// Modal message boxes, the only way anything below the window asks or tells the user something.
#pragma once

#include <string>

namespace merovan::platform {

/// Exclamation and warning are named apart as the program's texts name them; both show the warning sign.
enum class BoxIcon { Exclamation, Warning };
enum class BoxButtons { Ok, OkCancel };
enum class BoxAnswer { Ok, Cancel };

class MessageBoxes {
 public:
  virtual ~MessageBoxes() = default;

  /// Shows a modal box and returns the button pressed; closing the box counts as Cancel where there is
  /// one, else as OK. Text and title are UTF-8 plain text, shown as they are: a "<" or "&" in them is
  /// never read as markup.
  virtual BoxAnswer show(const std::string& text, const std::string& title, BoxIcon icon,
                         BoxButtons buttons) = 0;
};

}  // namespace merovan::platform
