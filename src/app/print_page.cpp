#include "app/print_page.h"

#include <QCoreApplication>
#include <QPainter>
#include <QPrinter>
#include <QWidget>
#include <algorithm>

#include "platform/dialogs.h"

namespace zelk {
namespace {

class WindowPrinterHolder : public QObject {
  Q_OBJECT
 public:
  explicit WindowPrinterHolder(QObject* parent) : QObject(parent) {
    setObjectName(QStringLiteral("PrintDialog1"));
  }
  QPrinter printer{QPrinter::HighResolution};
};

}  // namespace

QSize PrintedPageSize(QSize page, QSize printable) {
  const qint64 w = page.width();
  const qint64 h = page.height();
  const qint64 pw = printable.width();
  const qint64 ph = printable.height();
  if (w <= 0 || h <= 0 || pw <= 0 || ph <= 0) return {};
  // Relatively wider than the paper: the width limits, else the height. A
  // page far thinner than the paper one way still prints one device pixel.
  if (w * ph > h * pw)
    return QSize(static_cast<int>(pw), static_cast<int>(std::max<qint64>(1, h * pw / w)));
  return QSize(static_cast<int>(std::max<qint64>(1, w * ph / h)), static_cast<int>(ph));
}

bool PrintPageImage(const QImage& image, QPrinter& printer) {
  // Nothing to print (no page, no printable area) is a failed print, and no
  // job is started for it.
  const QSize size = PrintedPageSize(image.size(), QSize(printer.width(), printer.height()));
  if (size.isEmpty()) return false;
  QPainter painter;
  if (!painter.begin(&printer)) return false;
  painter.drawImage(QRect(QPoint(0, 0), size), image);
  const bool ended = painter.end();
  return ended && printer.printerState() != QPrinter::Error &&
         printer.printerState() != QPrinter::Aborted;
}

PrintOutcome PrintShownPage(QWidget* parent, const QImage& image, QPrinter& printer) {
  if (image.isNull()) return PrintOutcome::NothingToPrint;
  printer.setPrintRange(QPrinter::PageRange);
  printer.setFromTo(1, 1);
  if (!dialogs().printSetup(parent, printer)) return PrintOutcome::Cancelled;
  if (!PrintPageImage(image, printer)) {
    dialogs().inform(parent, QCoreApplication::translate(kPrintContext, kPrintFailedText));
    return PrintOutcome::Failed;
  }
  dialogs().inform(parent, QCoreApplication::translate(kPrintContext, kPrintDoneText));
  return PrintOutcome::Printed;
}

QPrinter& WindowPrinter(QWidget& window) {
  auto* holder = window.findChild<WindowPrinterHolder*>(QStringLiteral("PrintDialog1"),
                                                        Qt::FindDirectChildrenOnly);
  if (!holder) holder = new WindowPrinterHolder(&window);
  return holder->printer;
}

}  // namespace zelk

#include "print_page.moc"
