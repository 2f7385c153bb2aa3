/*
 * A modal dialog that edits the decoder list as two parallel list widgets, with names on the left
 * and paths on the right, where row i of both lists is one entry. FormCreate fills the lists from
 * the settings' DecoderPath. The add, delete and OK handlers keep the row counts equal, and OK
 * writes the rows back as text before accepting. Clicking a row in either list selects the same
 * row in both and enables the button that registers the selected plug-ins.
 */
#include "extdec/decoder_manager.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "extdec/decoder_list.h"
#include "extdec/decoder_registry.h"
#include "extdec/plugin_probe.h"
#include "platform/class_registry.h"
#include "platform/configure_settings.h"
#include "platform/dialogs.h"
#include "platform/errors.h"
#include "platform/handler_guard.h"

namespace zelk {
namespace {

// Gives false for an empty path before QFileInfo is asked, and false for a directory.
bool fileExists(const QString& path) {
  return !path.isEmpty() && QFileInfo(path).isFile();
}

}  // namespace

QString TfmDecoder::DefaultDllName() {
  return QStringLiteral("pdg2.") + LibrarySuffix();
}

QString TfmDecoder::DllFilter() {
  return tr("解码器DLL (pdg*.%1)").arg(LibrarySuffix());
}

// The widgets are made without parents and are reparented to the dialog or the group box when the
// layouts holding them are installed.
TfmDecoder::TfmDecoder(RegsConfigure& settings, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint), settings_(settings) {
  setObjectName(QStringLiteral("fmDecoder"));
  setWindowTitle(tr(kCaption));
  setModal(true);

  Label1 = new QLabel(tr("设置解码器"));
  lbDecoderName = new QListWidget;
  lbDecoderName->setObjectName(QStringLiteral("lbDecoderName"));
  lbDecoderPath = new QListWidget;
  lbDecoderPath->setObjectName(QStringLiteral("lbDecoderPath"));
  for (QListWidget* list : {lbDecoderName, lbDecoderPath})
    list->setSelectionMode(QAbstractItemView::SingleSelection);

  GroupBox1 = new QGroupBox(tr("定义新的解码器"));
  edDecoderName = new QLineEdit;
  edDecoderName->setObjectName(QStringLiteral("edDecoderName"));
  edDecoderPath = new QLineEdit;
  edDecoderPath->setObjectName(QStringLiteral("edDecoderPath"));
  Button5 = new QPushButton(QStringLiteral("..."));
  Button5->setObjectName(QStringLiteral("Button5"));
  Button5->setFixedWidth(28);
  auto* fields = new QGridLayout(GroupBox1);
  fields->addWidget(new QLabel(tr("解码器名称")), 0, 0);
  fields->addWidget(edDecoderName, 0, 1, 1, 2);
  fields->addWidget(new QLabel(tr("解码器路径")), 1, 0);
  fields->addWidget(edDecoderPath, 1, 1);
  fields->addWidget(Button5, 1, 2);

  Button1 = new QPushButton(tr("添加"));
  Button2 = new QPushButton(tr("删除选中项"));
  Button3 = new QPushButton(tr("确定"));
  Button4 = new QPushButton(tr("取消"));
  btReg = new QPushButton(tr("设置选中项为Windows默认解码器"));
  Button1->setObjectName(QStringLiteral("Button1"));
  Button2->setObjectName(QStringLiteral("Button2"));
  Button3->setObjectName(QStringLiteral("Button3"));
  Button4->setObjectName(QStringLiteral("Button4"));
  btReg->setObjectName(QStringLiteral("btReg"));
  btReg->setEnabled(false);
  // With auto-default off, Enter typed in a line edit does not press one of these buttons.
  for (QPushButton* b : {Button1, Button2, Button3, Button4, Button5, btReg})
    b->setAutoDefault(false);

  auto* lists = new QHBoxLayout;
  lists->addWidget(lbDecoderName, 1);
  lists->addWidget(lbDecoderPath, 3);
  auto* editRow = new QHBoxLayout;
  editRow->addWidget(btReg);
  editRow->addStretch(1);
  editRow->addWidget(Button2);
  auto* addRow = new QHBoxLayout;
  addRow->addStretch(1);
  addRow->addWidget(Button1);
  auto* closeRow = new QHBoxLayout;
  closeRow->addStretch(1);
  closeRow->addWidget(Button3);
  closeRow->addWidget(Button4);
  auto* all = new QVBoxLayout(this);
  all->addWidget(Label1);
  all->addLayout(lists, 1);
  all->addLayout(editRow);
  all->addWidget(GroupBox1);
  all->addLayout(addRow);
  all->addLayout(closeRow);
  // A fixed border, as a dialog of settings.
  setFixedSize(sizeHint().expandedTo(QSize(520, 380)));

  connect(lbDecoderName, &QListWidget::itemClicked, this, [this] { lbDecoderNameClick(); });
  connect(lbDecoderPath, &QListWidget::itemClicked, this, [this] { lbDecoderPathClick(); });
  connect(Button1, &QPushButton::clicked, this, [this] { runGuarded([this] { Button1Click(); }); });
  connect(Button2, &QPushButton::clicked, this, [this] { runGuarded([this] { Button2Click(); }); });
  connect(Button3, &QPushButton::clicked, this, [this] { runGuarded([this] { Button3Click(); }); });
  // Unlike the other buttons, Cancel calls its handler directly.
  connect(Button4, &QPushButton::clicked, this, [this] { Button4Click(); });
  connect(Button5, &QPushButton::clicked, this, [this] { runGuarded([this] { Button5Click(); }); });
  connect(btReg, &QPushButton::clicked, this, [this] { runGuarded([this] { btRegClick(); }); });

  FormCreate();
}

// Lines of DecoderPath without "=" are dropped here. Since OK rewrites the whole setting from the
// rows, those lines are gone from the setting after OK.
void TfmDecoder::FormCreate() {
  for (const DecoderEntry& e : DecoderEntries(settings_.DecoderPath)) {
    lbDecoderName->addItem(e.name);
    lbDecoderPath->addItem(e.path);
  }
}

// A row past the end of one list is skipped there, so with lists of unequal length the row is
// still selected in the longer list.
void TfmDecoder::selectBoth(int row) {
  lbDecoderName->clearSelection();
  lbDecoderPath->clearSelection();
  for (QListWidget* list : {lbDecoderName, lbDecoderPath}) {
    if (row < list->count()) list->item(row)->setSelected(true);
  }
  btReg->setEnabled(true);
}

namespace {

int firstSelected(const QListWidget* list) {
  for (int i = 0; i < list->count(); ++i) {
    if (list->item(i)->isSelected()) return i;
  }
  return -1;
}

}  // namespace

// When nothing ends up selected in the name list, both selections are left as they are; the path
// list's handler clears both instead.
void TfmDecoder::lbDecoderNameClick() {
  const int row = firstSelected(lbDecoderName);
  if (row < 0) return;
  selectBoth(row);
}

void TfmDecoder::lbDecoderPathClick() {
  const int row = firstSelected(lbDecoderPath);
  if (row < 0) {
    lbDecoderName->clearSelection();
    lbDecoderPath->clearSelection();
    return;
  }
  selectBoth(row);
}

// A name containing "=" is refused because the stored line is split at its first "=". For example,
// name "a=b" with path "/p.so" would be stored as "a=b=/p.so" and read back as name "a", path
// "b=/p.so".
void TfmDecoder::Button1Click() {
  const QString name = edDecoderName->text();
  const QString path = edDecoderPath->text();
  if (name.contains(QLatin1Char('=')) || name.isEmpty() || !fileExists(path)) {
    dialogs().inform(this, tr(kInvalidEntryText));
    return;
  }
  // Adding to lists of unequal length would pair the new name with another row's path.
  if (lbDecoderName->count() != lbDecoderPath->count()) {
    dialogs().inform(this, tr(kListsDifferAddText));
    return;
  }
  lbDecoderName->addItem(name);
  lbDecoderPath->addItem(path);
}

// i advances only past unselected rows, since taking row i moves the next row into place i. The
// path at the same index goes with the name, so the rows stay paired.
void TfmDecoder::Button2Click() {
  int i = 0;
  while (i < lbDecoderName->count()) {
    if (!lbDecoderName->item(i)->isSelected()) {
      ++i;
      continue;
    }
    delete lbDecoderName->takeItem(i);
    if (i < lbDecoderPath->count()) delete lbDecoderPath->takeItem(i);
  }
}

void TfmDecoder::Button3Click() {
  // The check comes before anything is written, so a mismatch leaves DecoderPath unchanged and the
  // dialog does not accept.
  if (lbDecoderName->count() != lbDecoderPath->count()) throw Error(tr(kListsDifferOkText));
  std::vector<DecoderEntry> entries;
  for (int i = 0; i < lbDecoderName->count(); ++i)
    entries.push_back({lbDecoderName->item(i)->text(), lbDecoderPath->item(i)->text()});
  // Each entry becomes "name=path" on its own line through DecoderListText; an empty list stores
  // an empty string.
  settings_.DecoderPath = DecoderListText(entries);
  accept();
}

void TfmDecoder::Button4Click() {
  reject();
}

void TfmDecoder::Button5Click() {
  // An empty result leaves the path field unchanged.
  const QString path = dialogs().openFile(this, QString(), DefaultDllName(), {DllFilter()});
  if (!path.isEmpty()) edDecoderPath->setText(path);
}

// Every selected path that names an existing file is tried with ProbeDecoderPlugin first. A file
// that fails gets its own message, and the loop goes on to the next one. The previous registration
// returned by RegisterDecoderDll is not put back here, so the last plug-in registered stays the
// registry's choice.
void TfmDecoder::btRegClick() {
  for (int i = 0; i < lbDecoderPath->count(); ++i) {
    const QListWidgetItem* item = lbDecoderPath->item(i);
    if (!item->isSelected() || !fileExists(item->text())) continue;
    if (const PluginProbeResult probe = ProbeDecoderPlugin(item->text()); !probe.passed) {
      dialogs().inform(this, PluginRefusedMessage(item->text(), probe));
      continue;
    }
    RegisterDecoderDll(item->text());
  }
}

}  // namespace zelk
