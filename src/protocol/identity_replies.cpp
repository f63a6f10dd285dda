// Versions and identity: text replies shown as they arrive, so they cannot fail.
#include "protocol/identity_replies.h"

#include <QGroupBox>
#include <QLabel>

#include "protocol/reply_fields.h"
#include "unit/control_sets.h"
#include "unit/twips.h"

namespace merovan::protocol {

namespace {

namespace fields = codec::fields;

QString versionText(const unit::Unit& unit, const QString& prefix) {
  return prefix + replyText(unit, fields::versionNumber) + QStringLiteral(" Date: ") +
         replyText(unit, fields::versionDateFirst) + QStringLiteral(".") +
         replyText(unit, fields::versionDateSecond);
}

}  // namespace

void handleHardwareVersionReply(unit::Unit& unit) {
  unit.controls.Label4->setText(versionText(unit, QStringLiteral("HW Version: ")));
}

void handleFirmwareVersionReply(unit::Unit& unit) {
  unit.controls.Label19->setText(versionText(unit, QStringLiteral("FW Version: ")));
}

void handleIdentityReply(unit::Unit& unit) {
  const unit::UnitControls& c = unit.controls;
  c.Label12->setText(QStringLiteral("ID CODE: ") + replyText(unit, codec::identityReply.data()));
  unit::setEnabled(unit::extendedSet(c), true);
  unit::setVisible(unit::extendedSet(c), true);
  unit::setHeightTwips(c.Frame2, unit::settingsFrameFullHeight);
  // The identity code is for service work: shown only while tracing.
  if (unit.tracing()) c.Label12->setVisible(true);
}

}  // namespace merovan::protocol
