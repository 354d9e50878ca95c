#pragma once

#include <QString>
#include <QVariant>
#include <QWidget>

#include <cstdint>

#include "controls/kit/standard_members.h"
#include "platform/widgets/automation/property_bag.h"

class QLabel;
class QTimer;

namespace morvane::linkbox {

// A hyperlink label: a click on its text opens Path (or, with CaptionIsPath, the text
// itself) through the shell service, shown normally. With HotTracking the text is underlined while the
// pointer is over it or the control has the focus; a 100 ms timer notices when the pointer has left. The
// hover underline is drawn on a copy of the font: the Font object the host gave, and what is stored,
// keep their own underline.
class LinkBox : public QWidget, public kit::StandardMembers<LinkBox> {
 public:
  explicit LinkBox(QWidget* parent = nullptr);

  // The member table, in interface order.
  static const automation::MemberTable<LinkBox>& Members();

  // automation::Control
  void InitProperties() override;
  void ReadProperties(const automation::PropertyBag& bag) override;
  void WriteProperties(automation::PropertyBag& bag) override;

  // Its own members, in interface order (BackColor, Enabled, Font, ForeColor, hDC,
  // hWnd, Version, AboutBox, SetToolTipText, TextHeight and TextWidth are standard).
  std::int32_t Alignment() const { return alignment_; }
  void LetAlignment(std::int32_t alignment);
  bool AutoSize() const { return autoSize_; }
  void LetAutoSize(bool on);
  // Takes only a colour it does not have yet.
  void LetBackColor(std::uint32_t color);
  QString Caption() const;
  void LetCaption(const QString& caption);
  bool CaptionIsPath() const { return captionIsPath_; }
  void LetCaptionIsPath(bool on);
  // Takes only a font object it does not have yet (after the standard checks).
  void SetFont(const automation::FontRef& font);
  bool HotTracking() const { return hotTracking_; }
  void LetHotTracking(bool on);
  const QString& Path() const { return path_; }
  void LetPath(const QString& path);

  QLabel* label() const { return tlCaption_; }
  QTimer* hotTrackingTimer() const { return toHotTracking_; }
  // Whether the text is shown underlined just now.
  bool Underlined() const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  friend class kit::StandardMembers<LinkBox>;

  // The colours and the font are the label's; a new Font ends a hover underline and
  // changes the layout.
  void ApplyColors();
  void ApplyNewFont();
  QWidget& ToolTipPart();
  void ShowUnderline(bool on);
  void ApplyFont();
  void Layout();
  void OnClick();
  void OnTimer();

  QLabel* tlCaption_;
  QTimer* toHotTracking_;
  bool hot_ = false;  // the hover or focus underline is shown
  std::int32_t alignment_ = 0;
  bool autoSize_ = true;
  bool captionIsPath_ = false;
  bool hotTracking_ = false;
  QString path_;
  bool shown_ = false;
};

// Registers LinkBox with the class registry under its class id and ProgID, so that
// forms create it like every hosted control. Safe to call more than once.
void RegisterLinkBoxClass();

}  // namespace morvane::linkbox
