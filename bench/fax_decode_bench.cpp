// Decoding an A4 300 dpi page of dense Chinese text (2480 x 3508): our
// decoder on the PDG page made by our encoder, beside libtiff's Group 4
// decoder on the same image encoded by libtiff, and our decoder on that
// Group 4 page (the decoder alone, and the TIFF page as the loader reads it).
//
// For instruction counts, run one benchmark under callgrind collecting only
// inside the decoder (scripts/bench_callgrind.sh does this for both) and
// divide the instructions by the calls.

#include <benchmark/benchmark.h>
#include <tiffio.h>

#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

#include "codecs/fax_decode.h"
#include "codecs/g3fax2d.h"
#include "codecs/pdg_decode.h"
#include "codecs/pdg_encode.h"
#include "dense_text_page.h"
#include "pages/tiff_page.h"

namespace {

constexpr int kWidth = zelk::bench::kPageWidth;
constexpr int kHeight = zelk::bench::kPageHeight;

struct Fixture {
  zelk::BiLevelImage image;
  std::vector<uint8_t> record;  // our PDG page
  std::vector<uint8_t> tiff;    // the same image as a Group 4 TIFF
  size_t tiffStripBytes = 0;
  double inkShare = 0;
};

// A TIFF read from memory.
struct MemoryFile {
  const std::vector<uint8_t>* bytes;
  toff_t at = 0;
};

tsize_t MemRead(thandle_t h, tdata_t buf, tsize_t size) {
  auto* f = static_cast<MemoryFile*>(h);
  const toff_t left = f->bytes->size() - std::min<toff_t>(f->at, f->bytes->size());
  const tsize_t n = static_cast<tsize_t>(std::min<toff_t>(left, static_cast<toff_t>(size)));
  std::memcpy(buf, f->bytes->data() + f->at, static_cast<size_t>(n));
  f->at += static_cast<toff_t>(n);
  return n;
}
tsize_t MemWrite(thandle_t, tdata_t, tsize_t) {
  return -1;
}
toff_t MemSeek(thandle_t h, toff_t off, int whence) {
  auto* f = static_cast<MemoryFile*>(h);
  if (whence == SEEK_SET) f->at = off;
  if (whence == SEEK_CUR) f->at += off;
  if (whence == SEEK_END) f->at = f->bytes->size() + off;
  return f->at;
}
int MemClose(thandle_t) {
  return 0;
}
toff_t MemSize(thandle_t h) {
  return static_cast<MemoryFile*>(h)->bytes->size();
}
int MemMap(thandle_t, tdata_t*, toff_t*) {
  return 0;
}
void MemUnmap(thandle_t, tdata_t, toff_t) {}

TIFF* OpenMemoryTiff(MemoryFile& file) {
  return TIFFClientOpen("page.tif", "rm", &file, MemRead, MemWrite, MemSeek, MemClose, MemSize,
                        MemMap, MemUnmap);
}

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "fax_decode_bench: %s\n", what);
  std::exit(1);
}

const Fixture& GetFixture() {
  static const Fixture fixture = [] {
    Fixture f;
    f.image = zelk::bench::RenderDenseTextPage();
    f.record = zelk::PdgEncode(f.image);
    if (f.record.empty()) Fail("the page cannot be encoded");

    // libtiff's fax codecs take 0 as white: write the inverted rows.
    QTemporaryDir dir;
    const QByteArray path = dir.filePath(QStringLiteral("page.tif")).toLocal8Bit();
    TIFF* out = TIFFOpen(path.constData(), "w");
    if (!out) Fail("cannot write the TIFF");
    TIFFSetField(out, TIFFTAG_IMAGEWIDTH, kWidth);
    TIFFSetField(out, TIFFTAG_IMAGELENGTH, kHeight);
    TIFFSetField(out, TIFFTAG_BITSPERSAMPLE, 1);
    TIFFSetField(out, TIFFTAG_SAMPLESPERPIXEL, 1);
    TIFFSetField(out, TIFFTAG_COMPRESSION, COMPRESSION_CCITTFAX4);
    TIFFSetField(out, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISWHITE);
    TIFFSetField(out, TIFFTAG_FILLORDER, FILLORDER_MSB2LSB);
    TIFFSetField(out, TIFFTAG_ROWSPERSTRIP, kHeight);
    std::vector<uint8_t> row(static_cast<size_t>(kWidth + 7) / 8);
    size_t ink = 0;
    for (int y = 0; y < kHeight; ++y) {
      for (size_t i = 0; i < row.size(); ++i) {
        row[i] = static_cast<uint8_t>(~f.image.rows[static_cast<size_t>(y) * f.image.stride + i]);
      }
      row.back() &= static_cast<uint8_t>(0xFF << (row.size() * 8 - kWidth));
      for (uint8_t b : row) ink += static_cast<size_t>(__builtin_popcount(b));
      if (TIFFWriteScanline(out, row.data(), static_cast<uint32_t>(y), 0) < 0) Fail("TIFF write");
    }
    TIFFClose(out);
    f.inkShare = static_cast<double>(ink) / (double{kWidth} * kHeight);
    FILE* in = std::fopen(path.constData(), "rb");
    if (!in) Fail("cannot read the TIFF back");
    int c;
    while ((c = std::fgetc(in)) != EOF) f.tiff.push_back(static_cast<uint8_t>(c));
    std::fclose(in);

    // Both decoders must give the image back.
    zelk::PdgDecode d;
    if (d.Decode(f.record.data(), static_cast<uint32_t>(f.record.size())) != 0) Fail("decode");
    MemoryFile file{&f.tiff};
    TIFF* t = OpenMemoryTiff(file);
    if (!t) Fail("cannot open the TIFF from memory");
    uint64_t* counts = nullptr;
    TIFFGetField(t, TIFFTAG_STRIPBYTECOUNTS, &counts);
    f.tiffStripBytes = static_cast<size_t>(counts[0]);
    std::vector<uint8_t> strip(static_cast<size_t>(TIFFStripSize(t)));
    if (TIFFReadEncodedStrip(t, 0, strip.data(), static_cast<tmsize_t>(strip.size())) < 0) {
      Fail("libtiff decode");
    }
    TIFFClose(t);
    const size_t bytesPerRow = row.size();
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        const int ours =
            (d.GetBits()[static_cast<size_t>(y) * d.GetStride() + x / 8] >> (7 - x % 8)) & 1;
        const int theirs = (strip[static_cast<size_t>(y) * bytesPerRow + x / 8] >> (7 - x % 8)) & 1;
        const int want =
            (f.image.rows[static_cast<size_t>(y) * f.image.stride + x / 8] >> (7 - x % 8)) & 1;
        if (ours != want || theirs == want) Fail("decoded pages differ");
      }
    }
    return f;
  }();
  return fixture;
}

void SetCounters(benchmark::State& state, size_t codedBytes) {
  state.counters["coded_bytes"] = static_cast<double>(codedBytes);
  state.counters["ink_percent"] = GetFixture().inkShare * 100;
  state.counters["pages_per_s"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

// The built-in decoder as the page loader calls it: record checks, row
// block allocation, decoding.
void BM_PdgDecode(benchmark::State& state) {
  const Fixture& f = GetFixture();
  for (auto _ : state) {
    zelk::PdgDecode d;
    benchmark::DoNotOptimize(d.Decode(f.record.data(), static_cast<uint32_t>(f.record.size())));
    benchmark::DoNotOptimize(d.GetBits());
  }
  SetCounters(state, f.record.size() - 340);
}
BENCHMARK(BM_PdgDecode)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

// The fax decoder alone, into a block allocated once.
void BM_G3Fax2D(benchmark::State& state) {
  const Fixture& f = GetFixture();
  const int32_t stride = zelk::PdgDecode::StrideFor(kWidth);
  std::vector<uint8_t> rows(static_cast<size_t>(stride) * kHeight);
  const uint8_t* data = f.record.data() + 340;
  const size_t length = f.record.size() - 340;
  for (auto _ : state) {
    zelk::G3Fax2D fax;
    benchmark::DoNotOptimize(fax.DecodePage(kWidth, kHeight, data, length, rows.data(), stride));
    benchmark::ClobberMemory();
  }
  SetCounters(state, length);
}
BENCHMARK(BM_G3Fax2D)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

// libtiff: the strip read from memory and decoded into a block allocated once.
void BM_LibtiffGroup4(benchmark::State& state) {
  const Fixture& f = GetFixture();
  MemoryFile file{&f.tiff};
  TIFF* t = OpenMemoryTiff(file);
  std::vector<uint8_t> strip(static_cast<size_t>(TIFFStripSize(t)));
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        TIFFReadEncodedStrip(t, 0, strip.data(), static_cast<tmsize_t>(strip.size())));
    benchmark::ClobberMemory();
  }
  TIFFClose(t);
  SetCounters(state, f.tiffStripBytes);
}
BENCHMARK(BM_LibtiffGroup4)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

// A TIFF page as the page loader decodes it: libtiff reads the directory,
// our decoder the Group 4 strip, into a new plane each time (as
// BM_PdgDecode does for the PDG page).
void BM_TiffPage(benchmark::State& state) {
  const Fixture& f = GetFixture();
  const QByteArray tiff(reinterpret_cast<const char*>(f.tiff.data()),
                        static_cast<qsizetype>(f.tiff.size()));
  for (auto _ : state) {
    zelk::TiffPlaneDecode page = zelk::DecodeTiffPlane(tiff);
    if (page.status != zelk::TiffPlaneDecode::Status::BiLevel || page.rowsFailed)
      Fail("the TIFF page does not decode");
    benchmark::DoNotOptimize(page.plane.rows.get());
  }
  SetCounters(state, f.tiffStripBytes);
}
BENCHMARK(BM_TiffPage)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

// Our decoder alone on libtiff's Group 4 strip, into a block allocated once.
void BM_DecodeFaxGroup4(benchmark::State& state) {
  const Fixture& f = GetFixture();
  const QByteArray tiff(reinterpret_cast<const char*>(f.tiff.data()),
                        static_cast<qsizetype>(f.tiff.size()));
  const std::optional<zelk::TiffGroup4Strip> strip = zelk::FindTiffGroup4Strip(tiff);
  if (!strip) Fail("no Group 4 strip");
  const int32_t stride = zelk::PdgDecode::StrideFor(kWidth);
  std::vector<uint8_t> rows(static_cast<size_t>(stride) * kHeight);
  for (auto _ : state) {
    benchmark::DoNotOptimize(zelk::DecodeFax(
        zelk::FaxCoding::kGroup4, false, kWidth, kHeight, f.tiff.data() + strip->offset,
        static_cast<size_t>(strip->length), rows.data(), stride));
    benchmark::ClobberMemory();
  }
  SetCounters(state, static_cast<size_t>(strip->length));
}
BENCHMARK(BM_DecodeFaxGroup4)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  // Fonts need a GUI application; no display is needed.
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  const Fixture& f = GetFixture();
  // ZELK_DECODE_ONLY=zelk|libtiff: decode the page three more times and stop,
  // for counting instructions (the fixture's own check decoded it once).
  const QByteArray only = qgetenv("ZELK_DECODE_ONLY");
  if (only == "zelk") {
    std::vector<uint8_t> rows(static_cast<size_t>(zelk::PdgDecode::StrideFor(kWidth)) * kHeight);
    for (int i = 0; i < 3; ++i) {
      zelk::G3Fax2D().DecodePage(kWidth, kHeight, f.record.data() + 340, f.record.size() - 340,
                                 rows.data(), zelk::PdgDecode::StrideFor(kWidth));
    }
    return 0;
  }
  if (only == "libtiff") {
    MemoryFile file{&f.tiff};
    TIFF* t = OpenMemoryTiff(file);
    std::vector<uint8_t> strip(static_cast<size_t>(TIFFStripSize(t)));
    for (int i = 0; i < 3; ++i) {
      TIFFReadEncodedStrip(t, 0, strip.data(), static_cast<tmsize_t>(strip.size()));
    }
    TIFFClose(t);
    return 0;
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
