#include "pages/page_model.h"

namespace zelk {

PageModel::PageModel(BiLevelPlane plane, std::vector<PageFigure> figures)
    : plane_(std::make_shared<const BiLevelPlane>(std::move(plane))),
      figures_(std::move(figures)) {}

PageModel::PageModel(QImage picture, Colours colours)
    : picture_(std::move(picture)), colours_(colours) {}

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
