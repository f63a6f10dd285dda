// The About window's look from its layout in twips, and its three clicks.
#include "app/about_window.h"

#include <QMouseEvent>

#include "app/pictures.h"
#include "build_settings.h"
#include "unit/colours.h"
#include "unit/message.h"
#include "unit/twips.h"

namespace merovan::app {

namespace {

// Builds a frameless window from a picture and three text labels, and gives its clicks three
// meanings. The picture hides the window, the link opens the update page, and the background
// clears the shared aboutShown flag and asks for the window to be unloaded. Labels accept their
// mouse events, so a click on one does not also count as a click on the background.
constexpr double windowWidthTwips = 4680;
constexpr double windowHeightTwips = 3360;

ClickableLabel* addLabel(QWidget* window, const char* name, const unit::TwipsPlace& place,
                         const QString& text) {
  // The window becomes the label's parent and deletes it, so no pointer has to be kept.
  auto* label = new ClickableLabel(text, window);
  label->setObjectName(QString::fromLatin1(name));
  unit::placeTwips(label, place);
  unit::setBackColour(label, unit::darkRed);
  unit::setTextColour(label, unit::white);
  return label;
}

// Qt sends the release to the widget that took the press, even when the pointer has since left it.
// Testing the position lets the user drag off to cancel a click.
bool isInside(const QWidget* widget, const QMouseEvent* event) {
  return widget->rect().contains(event->position().toPoint());
}

}  // namespace

void ClickableLabel::mousePressEvent(QMouseEvent* event) {
  event->accept();
}

void ClickableLabel::mouseReleaseEvent(QMouseEvent* event) {
  // Accepted before the position test, so a release outside the label does not reach the window
  // either.
  event->accept();
  if (isInside(this, event)) emit clicked();
}

AboutWindow::AboutWindow(unit::Shared& shared, QWidget* owner)
    : QWidget(owner, Qt::Window | Qt::FramelessWindowHint | Qt::Tool), shared_(shared) {
  setObjectName(QStringLiteral("FormAbout"));
  setWindowIcon(emblemIcon());
  // A window of its own takes no font from its owner; the layout is drawn for the main window's.
  if (owner) setFont(owner->font());
  unit::setBackColour(this, unit::darkRed);
  unit::resizeTwips(this, windowWidthTwips, windowHeightTwips);

  ClickableLabel* picture = addLabel(this, "Image1", {240, 360, 2520, 1620}, QString());
  picture->setFrameStyle(QFrame::Box | QFrame::Plain);
  picture->setScaledContents(true);
  // The picture is sized to the space inside the frame, so the label has to be placed and given
  // its frame style first.
  picture->setPixmap(productPicture(picture->contentsRect().size(), devicePixelRatioF()));
  picture->setCursor(Qt::PointingHandCursor);
  picture->setAccessibleName(QStringLiteral("Product picture"));
  picture->setAccessibleDescription(QStringLiteral("Hides this window when clicked"));
  connect(picture, &ClickableLabel::clicked, this, &QWidget::hide);

  addLabel(this, "Label2", {240, 2160, 3135, 255},
           QStringLiteral("Please visit this site for upgrade on line:"));
  ClickableLabel* link =
      addLabel(this, "Label1", {240, 2400, 3855, 255}, linkText(QString::fromUtf8(build::updatePageAddress)));
  link->setCursor(Qt::UpArrowCursor);
  link->setAccessibleDescription(QStringLiteral("Opens the update page when clicked"));
  connect(link, &ClickableLabel::clicked, this, &AboutWindow::openUpdatePage);
  addLabel(this, "Label3", {240, 2760, 2655, 255}, releaseText());
}

QString AboutWindow::releaseText() {
  return QStringLiteral("Ostrel Merovan - Release %1.%2.%3")
      .arg(build::versionMajor)
      .arg(build::versionMinor)
      .arg(build::versionRevision);
}

QString AboutWindow::linkText(const QString& address) {
  const qsizetype schemeEnd = address.indexOf(QStringLiteral("://"));
  // With a scheme of five letters, "://" is found at 5 and the text starts at 8. An address
  // without "://" is shown whole.
  return schemeEnd < 0 ? address : address.mid(schemeEnd + 3);
}

void AboutWindow::mousePressEvent(QMouseEvent* event) {
  event->accept();
}

void AboutWindow::mouseReleaseEvent(QMouseEvent* event) {
  if (!isInside(this, event)) return;
  // Cleared before the signal goes out, so a directly connected slot already finds it false.
  shared_.values.aboutShown = core::Flag::False;
  emit unloadRequested();
}

void AboutWindow::openUpdatePage() {
  // Only a missing browser is told; any other refusal shows nothing.
  if (shared_.platform.urlOpener().open(build::updatePageAddress) == platform::UrlOpenOutcome::NoBrowser) {
    unit::tellUser(shared_, noBrowserMessage, platform::BoxIcon::Exclamation);
  }
}

}  // namespace merovan::app
