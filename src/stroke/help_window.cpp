/*
 * Builds the key-point help dialog: a read-only text of the marking rules beside a drawn
 * illustration, with a start-up checkbox and a close button. The checkbox mirrors the StartShow
 * field of the settings object, which the dialog holds by reference. FormCreate loads that field
 * after the widgets exist, and each user click writes it back. songFont supplies the CJK serif
 * font that both the text and the illustration captions use.
 */
#include "stroke/help_window.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace zelk::stroke {
namespace {

// The text is marked in the TfmHelp context, so the tr(kHelpText) call in the constructor finds
// its translation.
constexpr const char* kHelpText = QT_TRANSLATE_NOOP(
    "zelk::stroke::TfmHelp",
    "您的任务：按照书写顺序，分析当前汉字每一个笔画的几何关键点和笔画类型。\n"
    "\n"
    "规则：\n"
    "1. 关键点都在笔画的中轴线上。\n"
    "2. 起点和终点是中轴线与笔画轮廓的交点。\n"
    "3. 有明显转折的笔画，中间关键点在中轴线的转折处。\n"
    "4. 弯曲的笔画，中间关键点处的切线大致平行于相邻两个关键点的连线。\n"
    "5. 关键点的顺序与书写方向一致。\n"
    "6. 允许有小的偏差，但请尽量减小偏差。\n"
    "7. 台湾字型特有的笔画，请标记为台湾字型。\n"
    "8. 简体字的推荐笔画数可能不准确。\n"
    "\n"
    "操作：鼠标左键选取关键点，右键取消上一个关键点。选好关键点后，常用笔画可用快捷键输入："
    "H 横，S 竖，P 撇，N 捺，D 点，T 提，G 钩，Z 横折。\n"
    "\n"
    "感谢您的参与和贡献！");

// Draws an X of two diagonals reaching 5 pixels from `at` in each direction, used as the key-point
// mark.
void cross(QPainter& p, QPointF at) {
  p.drawLine(at + QPointF(-5, -5), at + QPointF(5, 5));
  p.drawLine(at + QPointF(-5, 5), at + QPointF(5, -5));
}

// Three example strokes (竖, 竖提, 竖折折钩) with their centre lines and key points.
QPixmap illustration() {
  // The pixmap has the same 340 by 283 size that Image1 is fixed to, so the label shows it without
  // scaling.
  QPixmap pixmap(340, 283);
  pixmap.fill(Qt::white);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  const std::vector<std::vector<QPointF>> strokes = {
      {{50, 40}, {50, 235}},                                                    // 竖
      {{115, 40}, {115, 215}, {165, 180}},                                      // 竖提
      {{200, 40}, {200, 110}, {290, 110}, {290, 225}, {275, 240}, {255, 222}},  // 竖折折钩
  };
  for (const auto& s : strokes) {
    QPainterPath path(s.front());
    for (size_t i = 1; i < s.size(); ++i) path.lineTo(s[i]);
    // Each stroke is drawn twice along one path. The first pass is a 20-pixel blue band with
    // square caps and mitre joins, standing for the stroke body. The second is a thin dashed pale
    // line standing for the centre line.
    p.setPen(QPen(QColor(0, 0, 255), 20, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    p.drawPath(path);
    p.setPen(QPen(QColor(255, 255, 160), 1.5, Qt::DashLine));
    p.drawPath(path);
  }
  // The red crosses are drawn only after every stroke, so no later band can cover a key point.
  p.setPen(QPen(QColor(255, 0, 0), 2));
  for (const auto& s : strokes)
    for (const QPointF& k : s) cross(p, k);

  p.setFont(songFont(13));
  p.setPen(QPen(Qt::black, 1));
  // Draws a leader line from 4 pixels above the caption's anchor to `target`, then the caption 2
  // pixels to the right. Captions must be marked in the TfmHelp context for the tr call to
  // translate them.
  auto label = [&p](QPointF text, QPointF target, const char* caption) {
    p.drawLine(text + QPointF(0, -4), target);
    p.drawText(text + QPointF(2, 0), TfmHelp::tr(caption));
  };
  label({60, 270}, {50, 200}, QT_TRANSLATE_NOOP("zelk::stroke::TfmHelp", "笔画中轴线"));
  label({10, 20}, {50, 40}, QT_TRANSLATE_NOOP("zelk::stroke::TfmHelp", "起点"));
  label({150, 275}, {115, 215}, QT_TRANSLATE_NOOP("zelk::stroke::TfmHelp", "中间点"));
  label({230, 80}, {200, 110}, QT_TRANSLATE_NOOP("zelk::stroke::TfmHelp", "中间点"));
  label({175, 145}, {165, 180}, QT_TRANSLATE_NOOP("zelk::stroke::TfmHelp", "终点"));
  return pixmap;
}

}  // namespace

QFont songFont(int pixelSize) {
  QFont font;
  // Families are tried in this order, so a system without the first two falls back to a CJK serif,
  // then a CJK sans.
  font.setFamilies({QStringLiteral("SimSun"), QStringLiteral("宋体"),
                    QStringLiteral("Noto Serif CJK SC"), QStringLiteral("Noto Sans CJK SC")});
  font.setPixelSize(pixelSize);
  return font;
}

TfmHelp::TfmHelp(RegsConfigure& settings, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      settings_(settings) {
  setWindowTitle(tr("操作重点说明"));
  setFixedSize(650, 338);

  Memo1 = new QPlainTextEdit(tr(kHelpText), this);
  Memo1->setReadOnly(true);
  Memo1->setFont(songFont(12));
  Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  Image1 = new QLabel(this);
  Image1->setFixedSize(340, 283);
  Image1->setPixmap(illustration());
  isStartShow = new QCheckBox(tr("程序启动时显示"), this);
  // This default is overwritten by FormCreate from the stored setting before the dialog is shown.
  isStartShow->setChecked(true);
  btClose = new QPushButton(tr("关闭"), this);

  auto* top = new QHBoxLayout;
  top->addWidget(Memo1, 1);
  top->addWidget(Image1);
  auto* bottom = new QHBoxLayout;
  bottom->addWidget(isStartShow);
  bottom->addStretch();
  bottom->addWidget(btClose);
  auto* root = new QVBoxLayout(this);
  root->setContentsMargins(6, 6, 6, 6);
  root->addLayout(top, 1);
  root->addLayout(bottom);

  // QAbstractButton emits clicked only for user action, not for setChecked. Because of this,
  // FormCreate loading the value does not write it back to the settings.
  connect(isStartShow, &QCheckBox::clicked, this, &TfmHelp::isStartShowClick);
  connect(btClose, &QPushButton::clicked, this, &TfmHelp::btCloseClick);
  FormCreate();
}

void TfmHelp::FormCreate() {
  isStartShow->setChecked(settings_.StartShow);
}

void TfmHelp::isStartShowClick() {
  settings_.StartShow = isStartShow->isChecked();
}

void TfmHelp::btCloseClick() {
  close();
}

}  // namespace zelk::stroke
