// Writes starting corpora for the fuzz targets: encoded pages (plain, with
// figures, damaged), code-word streams and a few images.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "codecs/pdg_encode.h"
#include "codecs/random_streams.h"
#include "codecs/test_images.h"

namespace {

void Save(const std::filesystem::path& dir, int n, const std::vector<uint8_t>& bytes) {
  std::filesystem::create_directories(dir);
  std::ofstream out(dir / ("seed" + std::to_string(n)), std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

std::vector<uint8_t> Dimensions(int32_t width, int32_t height) {
  return {static_cast<uint8_t>(width), static_cast<uint8_t>(width >> 8),
          static_cast<uint8_t>(height), static_cast<uint8_t>(height >> 8)};
}

// An 8 x 8 grey JFIF picture and a 4 x 4 GIF89a, made once with an image
// tool: the page loader's two other formats, for the fuzzer to mutate.
const std::vector<uint8_t> kSmallJfif = {
    0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 0x4A, 0x46, 0x49, 0x46, 0x00, 0x01, 0x01, 0x00, 0x00,
    0x01, 0x00, 0x01, 0x00, 0x00, 0xFF, 0xDB, 0x00, 0x43, 0x00, 0x10, 0x0B, 0x0C, 0x0E, 0x0C,
    0x0A, 0x10, 0x0E, 0x0D, 0x0E, 0x12, 0x11, 0x10, 0x13, 0x18, 0x28, 0x1A, 0x18, 0x16, 0x16,
    0x18, 0x31, 0x23, 0x25, 0x1D, 0x28, 0x3A, 0x33, 0x3D, 0x3C, 0x39, 0x33, 0x38, 0x37, 0x40,
    0x48, 0x5C, 0x4E, 0x40, 0x44, 0x57, 0x45, 0x37, 0x38, 0x50, 0x6D, 0x51, 0x57, 0x5F, 0x62,
    0x67, 0x68, 0x67, 0x3E, 0x4D, 0x71, 0x79, 0x70, 0x64, 0x78, 0x5C, 0x65, 0x67, 0x63, 0xFF,
    0xC0, 0x00, 0x0B, 0x08, 0x00, 0x08, 0x00, 0x08, 0x01, 0x01, 0x11, 0x00, 0xFF, 0xC4, 0x00,
    0x14, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0xFF, 0xC4, 0x00, 0x17, 0x10, 0x00, 0x03, 0x01, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x16, 0x63, 0xA1, 0xFF,
    0xDA, 0x00, 0x08, 0x01, 0x01, 0x00, 0x00, 0x3F, 0x00, 0x3B, 0xD7, 0x4F, 0xFF, 0xD9,
};
const std::vector<uint8_t> kSmallGif = {
    0x47, 0x49, 0x46, 0x38, 0x39, 0x61, 0x04, 0x00, 0x04, 0x00, 0xF0, 0x00, 0x00, 0xFF, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x21, 0xF9, 0x04, 0x00, 0x00, 0x00, 0x00, 0x00, 0x2C, 0x00, 0x00,
    0x00, 0x00, 0x04, 0x00, 0x04, 0x00, 0x00, 0x02, 0x04, 0x84, 0x8F, 0x09, 0x05, 0x00, 0x3B,
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_seeds CORPUS_ROOT\n");
    return 2;
  }
  const std::filesystem::path root = argv[1];
  std::mt19937 rng(2024);
  for (int i = 0; i < 40; ++i) {
    const int32_t w = 1 + static_cast<int32_t>(rng() % 300);
    const int32_t h = 1 + static_cast<int32_t>(rng() % 60);
    const zelk::BiLevelImage image = i % 2 ? zelk::test::TextLikePage(rng, w, h)
                                           : zelk::test::RandomImage(rng, w, h, 0.1 * (i % 10));
    zelk::PdgEncodeOptions options;
    options.typeCode = static_cast<uint8_t>(rng());
    if (i % 5 == 0) options.figures.push_back({1, 2, 30, 40, {0xFF, 0xD8, 0xFF, 0xD9}});
    std::vector<uint8_t> record = zelk::PdgEncode(image, options);
    if (i % 3 == 0) zelk::test::Mutate(rng, record);
    Save(root / "fuzz_pdg_decode", i, record);
    if (i % 4 == 0) {
      // Pages with a real JPEG figure inside the record.
      zelk::PdgEncodeOptions withFigure = options;
      withFigure.figures.assign(
          1, {0, 0, static_cast<uint16_t>(w), static_cast<uint16_t>(h), kSmallJfif});
      Save(root / "fuzz_page_load", i, zelk::PdgEncode(image, withFigure));
    } else {
      Save(root / "fuzz_page_load", i, record);
    }

    bool ok = false;
    std::vector<uint8_t> area = Dimensions(w, h);
    const std::vector<uint8_t> coded =
        i % 2 ? zelk::G3Fax2DEncode(image, &ok) : zelk::test::RandomCodeStream(rng, 300);
    area.insert(area.end(), coded.begin(), coded.end());
    Save(root / "fuzz_g3fax2d", i, area);

    std::vector<uint8_t> raw = Dimensions(w, h);
    raw.insert(raw.end(), image.rows.begin(), image.rows.end());
    Save(root / "fuzz_pdg_roundtrip", i, raw);
  }
  Save(root / "fuzz_page_load", 100, kSmallJfif);
  Save(root / "fuzz_page_load", 101, kSmallGif);
  return 0;
}
