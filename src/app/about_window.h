// The About window: the logo, the update page's link and the release, borderless and modeless.
#pragma once

#include <QLabel>
#include <QWidget>

#include "unit/unit.h"

namespace merovan::app {

/// A label that reports a click (a press and a release on it) and keeps its clicks from the window
/// behind it, whose own click means something else.
class ClickableLabel : public QLabel {
  Q_OBJECT
 public:
  using QLabel::QLabel;

 signals:
  void clicked();

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
};

inline constexpr const char* noBrowserMessage =
    "It doesn't appear that you have a web browser installed on your system.";

/// FormAbout. A click on the picture hides it; a click on its background turns the shared `aboutShown`
/// false and asks its owner to unload it.
class AboutWindow : public QWidget {
  Q_OBJECT
 public:
  AboutWindow(unit::Shared& shared, QWidget* owner);

  /// "Ostrel Merovan - Release " and the program's version.
  static QString releaseText();
  /// The update page's address as the link shows it: without its scheme.
  static QString linkText(const QString& address);

 signals:
  void unloadRequested();

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void openUpdatePage();

  unit::Shared& shared_;
};

}  // namespace merovan::app
