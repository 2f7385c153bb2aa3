#pragma once

#include <QIcon>
#include <QProxyStyle>
#include <functional>

namespace zelk {

// An icon made by `make` when it is first drawn or measured, not when it is
// asked for: until then nothing is read. Drawn, it is the icon `make` gives,
// pixel for pixel.
QIcon IconMadeWhenDrawn(std::function<QIcon()> make);

// The application's style with one difference in when, not what: the
// extension buttons of the menu bar and the toolbars (shown only when a bar
// is too narrow for its items) and the clear buttons of line edits (shown
// only over a text) get their icon made when first drawn. Qt reads these
// icons' files by trying every image format plug-in it has, which loads
// them all; the viewer's start needs none of them.
class DrawnIconsStyle : public QProxyStyle {
 public:
  // Over `base` (owned from now on).
  explicit DrawnIconsStyle(QStyle* base);

  QIcon standardIcon(StandardPixmap icon, const QStyleOption* option,
                     const QWidget* widget) const override;
};

// Puts DrawnIconsStyle over the application's style; call before any widget
// is made.
void UseDrawnIconsStyle();

}  // namespace zelk
