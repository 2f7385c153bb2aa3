/*
 * Keeps bi-level rows and page ids: a plane that is destroyed or overwritten hands its rows, with
 * their byte count, to the shared row block pool, and each page model built from a plane or
 * picture gets a fresh id. Size queries read the plane when there is one, else the picture.
 */
#include "pages/page_model.h"

#include <atomic>

#include "codecs/row_block_pool.h"

namespace zelk {

BiLevelPlane& BiLevelPlane::operator=(BiLevelPlane&& other) noexcept {
  if (this != &other) {
    // Old rows go to the pool before the move. A moved-from plane has null rows, so no block is
    // given back twice.
    if (rows && ByteSize() > 0) {
      RowBlockPool::Shared().GiveBack(std::move(rows), static_cast<size_t>(ByteSize()));
    }
    width = other.width;
    height = other.height;
    stride = other.stride;
    rows = std::move(other.rows);
  }
  return *this;
}

BiLevelPlane::~BiLevelPlane() {
  if (rows && ByteSize() > 0) {
    RowBlockPool::Shared().GiveBack(std::move(rows), static_cast<size_t>(ByteSize()));
  }
}

namespace {

quint64 NextPageId() {
  static std::atomic<quint64> last{0};
  // Pre-increment, so the first id is 1 and 0 stays for default-made pages.
  return ++last;
}

}  // namespace

PageModel::PageModel(BiLevelPlane plane, std::vector<PageFigure> figures)
    : plane_(std::make_shared<const BiLevelPlane>(std::move(plane))),
      figures_(std::move(figures)),
      id_(NextPageId()) {}

PageModel::PageModel(QImage picture, Colours colours)
    : picture_(std::move(picture)), colours_(colours), id_(NextPageId()) {}

int PageModel::Width() const {
  return plane_ ? plane_->width : picture_.width();
}

int PageModel::Height() const {
  return plane_ ? plane_->height : picture_.height();
}

qint64 PageModel::ByteSize() const {
  qint64 bytes = plane_ ? plane_->ByteSize() : picture_.sizeInBytes();
  // Figure pixels count on top of the plane's.
  for (const PageFigure& figure : figures_) bytes += figure.picture.sizeInBytes();
  return bytes;
}

}  // namespace zelk
