#include "app/drawn_icons.h"

#include <QApplication>
#include <QGuiApplication>
#include <QIconEngine>
#include <QPainter>
#include <QStyleOption>
#include <memory>
#include <optional>

namespace zelk {
namespace {

// The icon, shared by the copies Qt makes of the engine.
struct MadeIcon {
  std::function<QIcon()> make;
  std::optional<QIcon> icon;

  const QIcon& get() {
    if (!icon) icon = make();
    return *icon;
  }
};

// Forwards everything to the icon, made at the first call. Sizes reach an
// engine in device pixels; the icon's own pixmap() at ratio 1 passes them
// on to its engine unchanged.
class MadeWhenDrawnEngine final : public QIconEngine {
 public:
  explicit MadeWhenDrawnEngine(std::shared_ptr<MadeIcon> made) : made_(std::move(made)) {}

  // As Qt's engines paint: the pixmap for the device's pixels in `rect`
  // (the icon's own paint() would align it in `rect` once more).
  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
    const QPaintDevice* device = painter->device();
    const qreal ratio = device ? device->devicePixelRatio() : qApp->devicePixelRatio();
    painter->drawPixmap(rect, pixmap(rect.size() * ratio, mode, state));
  }
  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return made_->get().pixmap(size, 1.0, mode, state);
  }
  QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    // What pixmap() gives is that large (the icon's own actualSize() would
    // scale by the screen's ratio once more).
    return pixmap(size, mode, state).size();
  }
  QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
    return made_->get().availableSizes(mode, state);
  }
  QString iconName() override { return made_->get().name(); }
  bool isNull() override { return made_->get().isNull(); }
  QString key() const override { return QStringLiteral("zelk-made-when-drawn"); }
  QIconEngine* clone() const override { return new MadeWhenDrawnEngine(made_); }

 private:
  std::shared_ptr<MadeIcon> made_;
};

}  // namespace

QIcon IconMadeWhenDrawn(std::function<QIcon()> make) {
  auto made = std::make_shared<MadeIcon>();
  made->make = std::move(make);
  return QIcon(new MadeWhenDrawnEngine(std::move(made)));
}

DrawnIconsStyle::DrawnIconsStyle(QStyle* base) : QProxyStyle(base) {}

QIcon DrawnIconsStyle::standardIcon(StandardPixmap icon, const QStyleOption* option,
                                    const QWidget* widget) const {
  if (icon != SP_ToolBarHorizontalExtensionButton && icon != SP_ToolBarVerticalExtensionButton &&
      icon != SP_LineEditClearButton) {
    return QProxyStyle::standardIcon(icon, option, widget);
  }
  // The base style draws these by the option's direction alone, or the
  // application's without one (set before any window, with the
  // translations); the widget may be gone when the icon is drawn.
  std::optional<Qt::LayoutDirection> direction;
  if (option) direction = option->direction;
  QStyle* base = baseStyle();
  return IconMadeWhenDrawn([base, icon, direction] {
    if (!direction) return base->standardIcon(icon, nullptr, nullptr);
    QStyleOption made;
    made.direction = *direction;
    return base->standardIcon(icon, &made, nullptr);
  });
}

void UseDrawnIconsStyle() {
  QApplication::setStyle(new DrawnIconsStyle(QApplication::style()));
}

}  // namespace zelk
