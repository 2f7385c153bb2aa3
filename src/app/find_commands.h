#pragma once

#include <QList>
#include <QObject>
#include <QPoint>
#include <QString>
#include <QTimer>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "text/find_session.h"
#include "text/page_text.h"
#include "text/text_store.h"

class QDockWidget;
class QMainWindow;
class QStatusBar;
class QTreeWidget;

namespace zelk {

class FindBar;
class PageTextOverlay;
class PageView;
class ReadingModel;

// Finding and copying the text of the book's pages, for the window: the find
// bar in a pane beside the page (`dkFind`), the hits marked in the page list
// and on the page, Shift+drag to choose words on the page and the copy
// commands. The finding, the order and the recognition are FindSession's;
// this arranges and calls.
//
// The book is recognised in the background once the bar is first opened for
// it, and stays so while the book is open (closing the bar leaves it
// running, so that finding again is at once). Next and previous hits wrap
// around the book's ends.
class FindCommands : public QObject {
  Q_OBJECT
 public:
  struct Controls {
    QMainWindow* window = nullptr;
    PageView* view = nullptr;
    QTreeWidget* list = nullptr;
    QStatusBar* status = nullptr;
  };
  // Colour of a page list row that holds a hit.
  static constexpr QRgb kHitRowColour = 0xFFFFE08Au;
  // Typing waits this long before the book is searched.
  static constexpr int kQueryDelayMs = 150;
  // While pages come in, the hits are brought up to date at most this often.
  static constexpr int kRefreshMs = 400;

  FindCommands(ReadingModel& model, const Controls& controls);
  ~FindCommands() override;

  bool isOpen() const;
  // Ctrl+F: shows the bar with its text selected and starts recognising the
  // book (the shown page first).
  void open();
  // Esc: hides the bar and the hits' marks.
  void close();
  // F3 (1) and Shift+F3 (-1): the next or previous hit from the one shown
  // (or from the shown page), wrapping around; opens the bar when closed.
  void step(int direction);
  // Ctrl+C: the words chosen with Shift+drag, in reading order.
  void copySelection();
  // The whole shown page's text. A page not recognised yet is recognised at
  // once and copied when its text arrives.
  void copyPageText();

  FindBar* bar() const { return bar_; }
  QDockWidget* dock() const { return dock_; }
  // Null until the bar is opened or text is first needed.
  FindSession* session() const { return session_; }
  const std::vector<FindHit>& hits() const { return hits_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void ensureSession();
  // Hands the session the model's book when it changed.
  void syncBook();
  void bookChanged();
  void currentChanged(int index);
  void pageDone(int index, int done, int total);
  void runQuery();
  void choose(int hit);
  void markRows();
  void clearRowMarks();
  // Marks the hits' words, when the bar is open: on the page shown in the
  // single layout, on every page in view that holds a hit in the others.
  void refreshHighlight();
  // The stored text of page `index`, kept for the page last asked about.
  const std::optional<PageText>& pageText(int index);
  void forgetPageText();
  void showMessage(const QString& text);
  void finishSelection(const QPoint& end);

  ReadingModel& model_;
  Controls controls_;
  QDockWidget* dock_ = nullptr;
  FindBar* bar_ = nullptr;
  PageTextOverlay* overlay_ = nullptr;
  std::unique_ptr<TextStore> store_;
  FindSession* session_ = nullptr;
  std::vector<FindHit> hits_;
  int current_ = -1;
  QString ranQuery_;
  QTimer queryTimer_;
  QTimer refreshTimer_;
  QList<int> markedRows_;
  // Page texts asked for lately, by index; nullopt: not recognised yet.
  static constexpr size_t kTextsKept = 16;
  std::map<int, std::optional<PageText>> texts_;
  // The pages in view whose hits were last marked (continuous and spread).
  std::vector<int> markedPages_;
  // Shift+drag on the page.
  bool dragging_ = false;
  QPoint dragStart_;
  int dragIndex_ = -1;
  int selectionIndex_ = -1;
  std::vector<int> selection_;
  // The page whose text is copied once it is recognised.
  int pendingCopy_ = -1;
};

}  // namespace zelk
