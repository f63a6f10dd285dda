// Modal message boxes on QMessageBox.
#include "platform/qt/qt_message_boxes.h"

#include <QApplication>
#include <QMessageBox>

#include <utility>

namespace merovan::platform::qt {

QtMessageBoxes::QtMessageBoxes(std::shared_ptr<HandlerGate> gate) : gate_(std::move(gate)) {}

BoxAnswer QtMessageBoxes::show(const std::string& text, const std::string& title, BoxIcon /*icon*/,
                               BoxButtons buttons) {
  // Both icons of the program's texts are the exclamation sign, which Qt calls a warning.
  const bool asks = buttons == BoxButtons::OkCancel;
  QMessageBox box(QMessageBox::Warning, QString::fromStdString(title), QString::fromStdString(text),
                  asks ? QMessageBox::Ok | QMessageBox::Cancel : QMessageBox::Ok,
                  QApplication::activeWindow());
  // The texts carry descriptions, versions and port names that a controller or a user chose: they are
  // shown as they are, never read as markup.
  box.setTextFormat(Qt::PlainText);
  box.setDefaultButton(QMessageBox::Ok);
  box.setEscapeButton(asks ? QMessageBox::Cancel : QMessageBox::Ok);
  HandlerGate::Hold hold(*gate_);
  const int pressed = box.exec();
  // Closing the box by its frame or Escape presses the escape button; anything else but OK is Cancel.
  if (pressed == QMessageBox::Ok || !asks) return BoxAnswer::Ok;
  return BoxAnswer::Cancel;
}

}  // namespace merovan::platform::qt
