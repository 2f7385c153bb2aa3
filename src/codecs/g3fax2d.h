#pragma once

#include <cstddef>
#include <cstdint>

namespace zelk {

// Decodes the data area of a PDG page: two-dimensional T.4/T.6 mode codes,
// every row coded against the row above, with this format's own rules for
// the imaginary first row, the reference index and broken codes.
//
// Cases the format leaves open, each with one outcome:
// - Data that ends before the last row: the first code that needs a bit past
//   the data area stops the page. That row and every row after it are left
//   black (all 0 bits); rows above it keep what was decoded.
// - A row that would write more than kMaxChanges change positions (the
//   8192-entry list less its two closing copies) stops the page the same way.
// - A mode that reads the reference list past its written entries reads the
//   row's final position (its closing copies), as if the row above went on.
// - A run whose make-up codes add up to more than kMaxRun is held at kMaxRun
//   (the codes are still consumed); no real page comes near it, and it keeps
//   every position inside 32 bits.
// - The −1 and −2 results of end-of-line or invalid codes in a run are used as
//   that run's length and nothing more.
class G3Fax2D {
 public:
  static constexpr int kListEntries = 8192;
  static constexpr int kMaxChanges = kListEntries - 2;
  static constexpr int32_t kMaxRun = 1 << 24;
  static constexpr int32_t kMaxDimension = 65535;

  // Decodes `height` rows of `width` pixels into `rows` (rows `stride` bytes
  // apart; 1 bits white). Returns 0, or −1 when the change lists cannot be
  // allocated or the arguments are out of range (width or height outside 0 to
  // 65535, a negative stride, no row block); then no row is written.
  int DecodePage(int32_t width, int32_t height, const uint8_t* data, size_t length, uint8_t* rows,
                 int32_t stride);

  // Takes the decoded rows as change lists, top-down.
  class RowSink {
   public:
    // Row `y`'s list as FillRow takes it.
    virtual void Row(int32_t y, const int32_t* changes, int count) = 0;
    // Decoding stopped at row `y` (see above): that row and the rest are black.
    virtual void Stop(int32_t y) = 0;

   protected:
    ~RowSink() = default;
  };

  // Decodes as DecodePage does, handing each row's change list to `sink`
  // instead of painting it. −1 when the lists cannot be allocated or the size
  // is out of range; then `sink` hears of no row.
  int DecodeChanges(int32_t width, int32_t height, const uint8_t* data, size_t length,
                    RowSink& sink);

  // The changing elements of the row FillRow paints from `changes`, inside
  // `width`: every position whose pixel differs from the one on its left, the
  // pixel left of the row being white. They go to `out` (at most `width` of
  // them, rising); their count, or −1 for a list that goes back or starts left of the row
  // (paint it to learn its changes).
  static int PaintedChanges(const int32_t* changes, int count, int32_t width, int32_t* out);

  // Paints one row: all `stride` bytes cleared, then pixels e[k] to e[k+1]-1
  // set to 1 for k = 0, 2, ... while k < count-1, ends clipped to the row.
  static void FillRow(const int32_t* changes, int count, uint8_t* row, int32_t stride);
};

}  // namespace zelk
