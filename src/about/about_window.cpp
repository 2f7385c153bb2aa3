/*
 * Builds the modal about box: a tab widget with four read-only text pages and a picture page laid
 * out at fixed pixel positions, whose book picture and seal are painted in code. The dialog
 * filters mouse events on the picture and on the two author labels. A left click released on an
 * author opens a mail to the address kept in that label's tooltip. A Ctrl+Shift press on the
 * ribbon hands Label1 to a timer-driven fade whose state lives in SharedAboutAnimation.
 * AboutPageForTag and ShowAbout let menu entries open the box at a chosen page.
 */
#include "about/about_window.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFont>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include "about/about_animation.h"
#include "about/about_texts.h"

namespace zelk {
namespace {

// The picture label is fixed to this size, and the positions on the icon page assume it: the
// version line at y 96 sits just below the picture's 8 + 81.
constexpr int kPictureWidth = 169;
constexpr int kPictureHeight = 81;
constexpr int kSealSize = 36;

// An open book with a ribbon marker; the marker sits on the animation's spot.
QPixmap drawPicture() {
  QPixmap picture(kPictureWidth, kPictureHeight);
  QPainter p(&picture);
  p.setRenderHint(QPainter::Antialiasing);
  QLinearGradient sky(0, 0, 0, kPictureHeight);
  sky.setColorAt(0, QColor(40, 70, 130));
  sky.setColorAt(1, QColor(120, 160, 210));
  p.fillRect(picture.rect(), sky);

  // The two pages meet on the spine at x 84, each curving at its top and bottom edges.
  QPainterPath left;
  left.moveTo(20, 20);
  left.quadTo(50, 12, 84, 22);
  left.lineTo(84, 70);
  left.quadTo(50, 60, 20, 68);
  left.closeSubpath();
  QPainterPath right;
  right.moveTo(148, 20);
  right.quadTo(118, 12, 84, 22);
  right.lineTo(84, 70);
  right.quadTo(118, 60, 148, 68);
  right.closeSubpath();
  p.setPen(QPen(QColor(90, 70, 40), 1.5));
  p.setBrush(QColor(250, 246, 232));
  p.drawPath(left);
  p.drawPath(right);
  p.setPen(QPen(QColor(160, 150, 130), 1));
  // Rules five lines on each page, at y 30, 37, 44, 51 and 58, each slanting by one pixel.
  for (int y = 30; y <= 58; y += 7) {
    p.drawLine(28, y, 74, y + 1);
    p.drawLine(100, y + 1, 140, y);
  }
  // The ribbon, over X 75..93 and Y 19..44.
  QPainterPath ribbon;
  // Spans x 77..91, inside the trigger's 75..93, leaving two pixels of slack on each side of the
  // hit spot.
  ribbon.moveTo(77, 19);
  ribbon.lineTo(91, 19);
  ribbon.lineTo(91, 44);
  ribbon.lineTo(84, 38);
  ribbon.lineTo(77, 44);
  ribbon.closeSubpath();
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(200, 30, 40));
  p.drawPath(ribbon);

  QFont font(QStringLiteral("Serif"));
  font.setPixelSize(13);
  font.setBold(true);
  p.setFont(font);
  p.setPen(Qt::white);
  p.drawText(QRect(0, 0, kPictureWidth, 16), Qt::AlignCenter, QStringLiteral("Zelk Viewer"));
  return picture;
}

QPixmap drawSeal() {
  QPixmap seal(kSealSize, kSealSize);
  // Cleared first, so the corners outside the rounded square stay transparent.
  seal.fill(Qt::transparent);
  QPainter p(&seal);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(190, 20, 30), 2));
  p.setBrush(QColor(210, 40, 40));
  p.drawRoundedRect(QRectF(1, 1, kSealSize - 2, kSealSize - 2), 4, 4);
  QFont font;
  font.setPixelSize(22);
  font.setBold(true);
  p.setFont(font);
  p.setPen(Qt::white);
  p.drawText(seal.rect(), Qt::AlignCenter, QStringLiteral("阅"));
  return seal;
}

QPlainTextEdit* makeMemo(QWidget* page, const char* name, const QString& text) {
  // Created without a parent; the layout added to the page takes it over and fills the page edge
  // to edge.
  auto* memo = new QPlainTextEdit(text);
  memo->setObjectName(QString::fromLatin1(name));
  memo->setReadOnly(true);
  memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  memo->setFont(QFont(QStringLiteral("Book Antiqua")));
  auto* layout = new QVBoxLayout(page);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(memo);
  return memo;
}

QLabel* makeLabel(QWidget* page, const char* name, const QString& text, QPoint at) {
  auto* label = new QLabel(text, page);
  label->setObjectName(QString::fromLatin1(name));
  // The icon page has no layout, so each label is placed at a fixed point and sized to its
  // content.
  label->move(at);
  label->adjustSize();
  return label;
}

// Sized to its text, with room for the slant of italic type.
void fitToText(QLabel* label) {
  label->adjustSize();
  // The four extra pixels keep the tail of an italic last letter from being clipped.
  label->resize(label->width() + 4, label->height());
}

void setTextColour(QLabel* label, const QColor& colour) {
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, colour);
  label->setPalette(palette);
}

// Blue, bold, italic and underlined, under a hand: the authors' look.
void styleAsLink(QLabel* label) {
  QFont font = label->font();
  font.setBold(true);
  font.setItalic(true);
  font.setUnderline(true);
  // The font is changed before the label is fitted, because bold italic type is wider.
  label->setFont(font);
  setTextColour(label, Qt::blue);
  label->setCursor(Qt::PointingHandCursor);
  fitToText(label);
}

}  // namespace

TAboutme::TAboutme(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint) {
  setObjectName(QStringLiteral("Aboutme"));
  setWindowTitle(tr(kCaption));
  // Fixed at the designed size; only the animation widens it later.
  setFixedSize(kDesignWidth, kDesignHeight);

  AboutPages = new QTabWidget(this);
  AboutPages->setObjectName(QStringLiteral("AboutPages"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  layout->addWidget(AboutPages);

  // Created without parents; addTab reparents each page to the tab widget.
  TabSheet1 = new QWidget;
  TabSheet2 = new QWidget;
  TabSheet3 = new QWidget;
  TabSheet4 = new QWidget;
  TabSheet5 = new QWidget;
  AboutPages->addTab(TabSheet1, tr("关于作者"));
  AboutPages->addTab(TabSheet2, tr("版权声明"));
  AboutPages->addTab(TabSheet3, tr("修订历史"));
  AboutPages->addTab(TabSheet4, tr("致谢"));
  AboutPages->addTab(TabSheet5, tr("图标"));
  Memo1 = makeMemo(TabSheet1, "Memo1", about::AuthorsText());
  Memo2 = makeMemo(TabSheet2, "Memo2", about::TermsText());
  Memo3 = makeMemo(TabSheet3, "Memo3", about::HistoryText());
  Memo4 = makeMemo(TabSheet4, "Memo4", about::ThanksText());
  buildIconPage();
  // Opens on the picture page; ShowAbout may switch the page before the box is shown.
  AboutPages->setCurrentWidget(TabSheet5);

  // Not started here; only a qualifying press on the picture starts it. The dialog owns the timer,
  // so it goes when the box is destroyed.
  AnimationTimer = new QTimer(this);
  AnimationTimer->setObjectName(QStringLiteral("QTimer"));
  AnimationTimer->setInterval(AboutAnimation::kTimerMs);
  connect(AnimationTimer, &QTimer::timeout, this, &TAboutme::QTimerTimer);
}

void TAboutme::buildIconPage() {
  QWidget* page = TabSheet5;
  Image1 = makeLabel(page, "Image1", QString(), QPoint(8, 8));
  Image1->setPixmap(drawPicture());
  Image1->setFixedSize(kPictureWidth, kPictureHeight);
  // QLabel has no click signal, so the dialog watches this label's events instead.
  Image1->installEventFilter(this);

  Label4 = makeLabel(page, "Label4", tr("作者"), QPoint(196, 10));
  setTextColour(Label4, Qt::red);
  Label1 =
      makeLabel(page, "Label1", QCoreApplication::translate(about::kAboutContext, about::kAuthor1),
                QPoint(196, 30));
  // The tooltip doubles as the address that Label1Click mails to.
  Label1->setToolTip(QString::fromLatin1(about::kAuthor1Mail));
  Label2 =
      makeLabel(page, "Label2", QCoreApplication::translate(about::kAboutContext, about::kAuthor2),
                QPoint(196, 50));
  Label2->setToolTip(QString::fromLatin1(about::kAuthor2Mail));
  Label6 = makeLabel(page, "Label6",
                     QCoreApplication::translate(about::kAboutContext, about::kContributor),
                     QPoint(196, 70));
  // All three labels take the link look, but only the two authors, who carry an address, get the
  // click filter.
  for (QLabel* label : {Label1, Label2, Label6}) styleAsLink(label);
  for (QLabel* label : {Label1, Label2}) label->installEventFilter(this);

  Label3 = makeLabel(page, "Label3", about::VersionLine(), QPoint(8, 96));
  Label8 = makeLabel(page, "Label8", QStringLiteral("Pemmic"), QPoint(196, 96));
  QFont edition = Label8->font();
  edition.setItalic(true);
  Label8->setFont(edition);
  setTextColour(Label8, Qt::red);
  fitToText(Label8);

  Label5 = makeLabel(page, "Label5", about::ThankYouNote(), QPoint(8, 118));
  Label5->setWordWrap(true);
  // A fixed width with word wrap makes adjustSize grow the note downward rather than sideways.
  Label5->setFixedWidth(300);
  Label5->adjustSize();
  Image2 = makeLabel(page, "Image2", QString(), QPoint(322, 112));
  Image2->setPixmap(drawSeal());
  Image2->setFixedSize(kSealSize, kSealSize);
  Label7 = makeLabel(page, "Label7", QString::fromLatin1(about::kHomePage), QPoint(8, 170));

  Button1 = new QPushButton(tr("关闭"), page);
  Button1->setObjectName(QStringLiteral("Button1"));
  // Uses absolute geometry like the rest of this page; a click closes the dialog through
  // Button1Click.
  Button1->setGeometry(290, 166, 75, 25);
  connect(Button1, &QPushButton::clicked, this, &TAboutme::Button1Click);
}

bool TAboutme::eventFilter(QObject* watched, QEvent* event) {
  if (watched == Image1 && event->type() == QEvent::MouseButtonPress) {
    const auto* mouse = static_cast<QMouseEvent*>(event);
    // Presses of every button reach Image1MouseDown; only the modifiers and the position decide
    // whether the animation starts.
    Image1MouseDown(mouse->button(), mouse->modifiers(), mouse->position().toPoint());
  } else if ((watched == Label1 || watched == Label2) &&
             event->type() == QEvent::MouseButtonRelease) {
    const auto* mouse = static_cast<QMouseEvent*>(event);
    auto* label = static_cast<QLabel*>(watched);
    // A click counts only for the left button released inside the label, so dragging off the label
    // before release cancels it.
    if (mouse->button() == Qt::LeftButton && label->rect().contains(mouse->position().toPoint()))
      Label1Click(label);
  }
  // Nothing is stopped here; the base filter's answer decides whether the event goes on.
  return QDialog::eventFilter(watched, event);
}

void TAboutme::Label1Click(QLabel* sender) {
  // Joins "mailto:" and the tooltip, so a hint of name@host gives mailto:name@host, and lets the
  // desktop pick the mail program.
  QDesktopServices::openUrl(QUrl(QStringLiteral("mailto:") + sender->toolTip()));
}

void TAboutme::Button1Click() {
  // close hides the dialog, which ends the exec call in ShowAbout.
  close();
}

void TAboutme::Image1MouseDown(Qt::MouseButton, Qt::KeyboardModifiers modifiers, QPoint pos) {
  if (!AboutAnimationTriggered(modifiers, pos)) return;
  // Widens the box from 386 to 416 on the first press; each further qualifying press adds another
  // 30.
  setFixedWidth(width() + AboutAnimation::kWiden);
  // The credit replaces the author's name, starting in white, the top of the fade.
  Label1->setText(AboutHiddenCredit());
  fitToText(Label1);
  setTextColour(Label1, Qt::white);
  // Calling start on a running timer restarts its interval.
  AnimationTimer->start();
}

void TAboutme::QTimerTimer() {
  // The palette is the only place the colour is kept between ticks.
  QColor colour = Label1->palette().color(QPalette::WindowText);
  // The state is shared, so a second box resumes the last direction and next phrase. From white,
  // one fade down and back takes 34 ticks, which is 3.4 seconds.
  if (auto caption = AboutAnimationStep(SharedAboutAnimation(), colour)) {
    Label1->setText(*caption);
    // The caption replaces whatever text the label held, and the label is resized to fit it.
    fitToText(Label1);
  }
  // Applied on every tick, whether or not the caption changed.
  setTextColour(Label1, colour);
}

int AboutPageForTag(int tag) {
  // Tag 0 and any unlisted tag fall through to the picture page.
  switch (tag) {
    case 1:
      return TAboutme::kAuthorsPage;
    case 2:
      return TAboutme::kTermsPage;
    case 3:
      return TAboutme::kHistoryPage;
    case 4:
      return TAboutme::kThanksPage;
    default:
      return TAboutme::kIconPage;
  }
}

void ShowAbout(QWidget* parent, int page) {
  // Lives on the stack: exec blocks until the box closes, and the dialog with all its child
  // widgets is destroyed on return.
  TAboutme about(parent);
  // Set after construction, so it overrides the picture page that the constructor chose.
  about.AboutPages->setCurrentIndex(page);
  about.exec();
}

}  // namespace zelk
