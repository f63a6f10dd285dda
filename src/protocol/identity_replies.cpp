// Versions and identity: text replies shown as they arrive, so they cannot fail.
#include "protocol/identity_replies.h"

#include <QGroupBox>
#include <QLabel>

#include "context/control_sets.h"
#include "context/twips.h"
#include "protocol/reply_fields.h"

namespace merovan::protocol {

namespace {

QString versionText(context::Program& program, core::UnitIndex unit, const QString& prefix) {
  return prefix + replyText(program, unit, 3, 5) + QStringLiteral(" Date: ") +
         replyText(program, unit, 6, 7) + QStringLiteral(".") + replyText(program, unit, 8, 9);
}

}  // namespace

void handleHardwareVersionReply(context::Program& program, core::UnitIndex unit) {
  program.unit(unit).controls.Label4->setText(versionText(program, unit, QStringLiteral("HW Version: ")));
}

void handleFirmwareVersionReply(context::Program& program, core::UnitIndex unit) {
  program.unit(unit).controls.Label19->setText(versionText(program, unit, QStringLiteral("FW Version: ")));
}

void handleIdentityReply(context::Program& program, core::UnitIndex unit) {
  const context::UnitControls& c = program.unit(unit).controls;
  c.Label12->setText(QStringLiteral("ID CODE: ") + replyText(program, unit, 3, 14));
  context::setEnabled(context::extendedSet(c), true);
  context::setVisible(context::extendedSet(c), true);
  context::setHeightTwips(c.Frame2, context::settingsFrameFullHeight);
  // The identity code is for service work: shown only while tracing.
  if (program.tracing()) c.Label12->setVisible(true);
}

}  // namespace merovan::protocol
