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
  return 0;
}
