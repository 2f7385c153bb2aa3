#pragma once

namespace zelk {

// How a book is kept: a folder of page files, or a ZIP file of them. The
// values are stored (reading places) and kept as the page list's tag.
enum class BookKind { Folder = 0, Zip = 1 };

}  // namespace zelk
