#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QtGlobal>
#include <cstdint>
#include <memory>
#include <vector>

namespace zelk {

// A page's pixels at one bit each, as the fax decoder leaves them: top-down
// rows `stride` bytes apart, pixel x at bit 7 - x % 8 of byte x / 8, 1 white
// (paper), 0 black (ink). Bits past the width are ignored.
//
// A plane that goes hands its rows to the decoders' row block pool
// (`codecs/row_block_pool.h`), so the next page decoded writes into memory
// already mapped.
struct BiLevelPlane {
  BiLevelPlane() = default;
  BiLevelPlane(BiLevelPlane&&) = default;
  BiLevelPlane& operator=(BiLevelPlane&& other) noexcept;
  ~BiLevelPlane();

  int width = 0;
  int height = 0;
  qsizetype stride = 0;
  std::unique_ptr<uint8_t[]> rows;  // stride × height bytes, from `new uint8_t[]`

  const uint8_t* Row(int y) const { return rows.get() + y * stride; }
  qint64 ByteSize() const { return static_cast<qint64>(stride) * height; }
};

// A picture drawn over a bi-level page, stretched into `rect` (page pixels).
// It keeps its own colours whatever the ink and paper.
struct PageFigure {
  QRect rect;
  QImage picture;  // opaque 32-bit
};

// What a page is in memory: a bi-level plane with its figures (a PDG page),
// or a colour picture (a GIF or JPEG page, an outside decoder's bitmap), or
// nothing (a page that decoded to no pixels). Colours and orientation are not
// part of it; they are applied when rendering. Copies share the pixels.
class PageModel {
 public:
  // Whether a colour picture takes the ink and paper colours when rendered:
  // an outside decoder's bitmap of a bi-level page does (its pure black and
  // pure white), a GIF or JPEG page keeps its own.
  enum class Colours { Keep, Take };

  PageModel() = default;
  PageModel(BiLevelPlane plane, std::vector<PageFigure> figures);
  explicit PageModel(QImage picture, Colours colours = Colours::Keep);

  bool IsNull() const { return !IsBiLevel() && picture_.isNull(); }
  bool IsBiLevel() const { return plane_ != nullptr; }
  int Width() const;
  int Height() const;
  QSize Size() const { return {Width(), Height()}; }

  // Null unless the page is bi-level.
  const BiLevelPlane* Plane() const { return plane_.get(); }
  const std::vector<PageFigure>& Figures() const { return figures_; }
  // Null unless the page is a colour picture.
  const QImage& Picture() const { return picture_; }
  bool PictureTakesColours() const { return colours_ == Colours::Take; }

  // A number that no other page's pixels have had in this process, shared
  // by copies (what is drawn from a page can be kept under it); 0 for a
  // default-made page.
  quint64 Id() const { return id_; }

  // The memory the page's pixels take, for cache budgets.
  qint64 ByteSize() const;

  // Where this page's top left lies in the page it was cut from (a page cut
  // to its ink); (0, 0) for a page as decoded. What is kept in the whole
  // page's pixels (the words of its text) moves by it.
  QPoint Origin() const { return origin_; }
  void SetOrigin(QPoint origin) { origin_ = origin; }

 private:
  std::shared_ptr<const BiLevelPlane> plane_;
  std::vector<PageFigure> figures_;
  QImage picture_;
  Colours colours_ = Colours::Keep;
  QPoint origin_;
  quint64 id_ = 0;
};

}  // namespace zelk
