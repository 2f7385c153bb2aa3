#pragma once

#include <QImage>
#include <QSize>
#include <QString>

class QPrinter;
class QWidget;

namespace zelk {

// Translation context of the printing messages.
inline constexpr const char* kPrintContext = "PrintPage";
inline constexpr const char* kPrintDoneText = QT_TRANSLATE_NOOP("PrintPage", "打印成功!");
inline constexpr const char* kPrintFailedText = QT_TRANSLATE_NOOP("PrintPage", "打印失败!");

// The size a page of `page` pixels prints at on a printable area of
// `printable` device pixels: as large as fits both ways, proportions kept.
// Products are taken before dividing and rounded down, but never below one
// device pixel. A page exactly as proportioned as the paper (square on square
// paper, say) fits the height. Empty when either size is.
QSize PrintedPageSize(QSize page, QSize printable);

// Prints `image` once on one sheet of `printer`, at the top left of the
// printable area, at PrintedPageSize. False when there is nothing to print
// (an empty image or printable area), when the job could not be started, or
// when the printer reports an error.
bool PrintPageImage(const QImage& image, QPrinter& printer);

enum class PrintOutcome { NothingToPrint, Cancelled, Printed, Failed };

// The print command: nothing for an empty image; otherwise the print dialog
// preset to page 1 (whatever range is picked, the shown page prints once),
// then the job and the message that says how it went.
PrintOutcome PrintShownPage(QWidget* parent, const QImage& image, QPrinter& printer);

// The printer a window prints on: made on first use and kept with the window,
// so the printer and settings chosen in the dialog stay for the next print.
QPrinter& WindowPrinter(QWidget& window);

}  // namespace zelk
