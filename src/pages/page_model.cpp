#include "pages/page_model.h"

#include <atomic>

#include "codecs/row_block_pool.h"

namespace zelk {

BiLevelPlane& BiLevelPlane::operator=(BiLevelPlane&& other) noexcept {
  if (this != &other) {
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

// Numbers handed out in turn stay below 2^63; a cut's number has the top
// bit set and is mixed from its page's number and the cut, so that equal
// cuts share it without a table of them.
quint64 NextPageId() {
  static std::atomic<quint64> last{0};
  return ++last;
}

quint64 Mix(quint64 h, quint64 v) {
  h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
  h ^= h >> 31;
  h *= 0xBF58476D1CE4E5B9ull;
  return h ^ (h >> 29);
}

}  // namespace

PageModel::PageModel(BiLevelPlane plane, std::vector<PageFigure> figures)
    : plane_(std::make_shared<const BiLevelPlane>(std::move(plane))),
      figures_(std::move(figures)),
      id_(NextPageId()) {}

PageModel::PageModel(QImage picture, Colours colours)
    : picture_(std::move(picture)), colours_(colours), id_(NextPageId()) {}

void PageModel::SetCutOf(const PageModel& from, const QRect& area) {
  if (IsNull() || from.id_ == 0) return;
  quint64 h = Mix(from.id_, static_cast<quint32>(area.left()));
  h = Mix(h, static_cast<quint32>(area.top()));
  h = Mix(h, static_cast<quint32>(area.width()));
  h = Mix(h, static_cast<quint32>(area.height()));
  id_ = h | (quint64{1} << 63);
}

int PageModel::Width() const {
  return plane_ ? plane_->width : picture_.width();
}

int PageModel::Height() const {
  return plane_ ? plane_->height : picture_.height();
}

qint64 PageModel::ByteSize() const {
  qint64 bytes = plane_ ? plane_->ByteSize() : picture_.sizeInBytes();
  for (const PageFigure& figure : figures_) bytes += figure.picture.sizeInBytes();
  return bytes;
}

}  // namespace zelk
