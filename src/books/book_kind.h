#pragma once

namespace zelk {

// How a book is kept: a folder of page files, a ZIP file of them, or a
// multi-page TIFF file. The values are stored (reading places) and kept as
// the page list's tag.
enum class BookKind { Folder = 0, Zip = 1, Tiff = 2 };

}  // namespace zelk
