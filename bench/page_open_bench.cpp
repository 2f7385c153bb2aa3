// Opening a page end to end, two ways: the full-size path (read the file,
// decode, expand to 32 bits, draw two figures, scale for a view 900 pixels
// wide) and the page model path (read, decode into the model with its
// figures, render at 900 wide from the 1-bit rows). The page is A4 at 300 dpi
// (2480 x 3508) of dense Chinese text. Besides the Google Benchmark figures,
// the program prints each step's share and both wholes against the decode
// alone, measured in the same run.

#include <benchmark/benchmark.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

#include "codecs/pdg_decode.h"
#include "codecs/pdg_encode.h"
#include "dense_text_page.h"
#include "page_writers.h"
#include "pages/page_image.h"
#include "pages/page_loader.h"
#include "pages/page_render.h"
#include "pages/pdg_page.h"
#include "testkit/reference_composition.h"

namespace {

// Times each step of opening one dense-text PDG page with two foot figures. It uses Google
// Benchmark first, then its own median timings printed by PrintShares. A single Fixture, built on
// first use by Page(), encodes the page, keeps the bytes in memory and writes them to a temporary
// file. Each benchmark starts from those bytes or that file. The BM_ functions time each step
// alone and the two whole opens; PrintShares reruns the steps in order, each feeding the next.
constexpr int kWidth = zelk::bench::kPageWidth;
constexpr int kHeight = zelk::bench::kPageHeight;
constexpr int kViewWidth = 900;

// The temporary folder is declared first, so it exists before the constructor body writes into it.
// It is removed when the fixture is destroyed.
struct Fixture {
  QTemporaryDir dir;
  QString path;
  QByteArray record;
  Fixture() {
    zelk::PdgEncodeOptions options;
    zelk::bench::AddFootFigures(options, QColor(30, 90, 200), QColor(30, 90, 200));
    const std::vector<uint8_t> bytes = zelk::PdgEncode(zelk::bench::RenderDenseTextPage(), options);
    record = QByteArray(reinterpret_cast<const char*>(bytes.data()),
                        static_cast<qsizetype>(bytes.size()));
    path = dir.filePath(QStringLiteral("000001.pdg"));
    QFile file(path);
    // The benchmarks that read the file cannot run without it, so a failed write ends the program.
    if (!file.open(QIODevice::WriteOnly) || file.write(record) != record.size()) std::abort();
  }
};

// Built on the first call, after main has created the QGuiApplication, not during static
// initialisation.
Fixture& Page() {
  static Fixture fixture;
  return fixture;
}

// Multiplying before dividing keeps the page's proportions: 3508 * 900 / 2480 = 1273 rows.
// Dividing 900 by 2480 first would give 0.
const QSize kView(kViewWidth, kHeight* kViewWidth / kWidth);

// Points into the array without copying; the pointer holds only while the array is unchanged.
const uint8_t* Bytes(const QByteArray& a) {
  return reinterpret_cast<const uint8_t*>(a.data());
}

void Decode() {
  zelk::PdgDecode decoder;
  decoder.Decode(Bytes(Page().record), static_cast<uint32_t>(Page().record.size()));
  // Passing the bits to DoNotOptimize keeps the compiler from dropping the decode as unused.
  benchmark::DoNotOptimize(decoder.GetBits());
}

void BM_ReadFile(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(zelk::ReadPageFile(Page().path));
}
void BM_Decode(benchmark::State& state) {
  for (auto _ : state) Decode();
}
void BM_DecodeAndExpand(benchmark::State& state) {
  for (auto _ : state) {
    zelk::PdgDecode decoder;
    decoder.Decode(Bytes(Page().record), static_cast<uint32_t>(Page().record.size()));
    benchmark::DoNotOptimize(zelk::test::ExpandBiLevelRows(
        decoder.GetBits(), decoder.GetStride(), decoder.GetWidth(), decoder.GetHeight()));
  }
}
void BM_DrawFigures(benchmark::State& state) {
  QImage page(kWidth, kHeight, QImage::Format_ARGB32);
  page.fill(zelk::kPageWhite);
  for (auto _ : state) {
    // Draws onto the same page every iteration, over the figures drawn before.
    benchmark::DoNotOptimize(zelk::test::DrawPageFigures(
        Bytes(Page().record), static_cast<size_t>(Page().record.size()), page));
  }
}
void BM_ScaleForView(benchmark::State& state) {
  QImage page(kWidth, kHeight, QImage::Format_ARGB32);
  page.fill(zelk::kPageWhite);
  // Scales a white page of full size; no decode is timed here.
  for (auto _ : state) benchmark::DoNotOptimize(zelk::test::ScalePageImage(page, kView, true));
}
void OpenEndToEnd() {
  const QByteArray data = zelk::ReadPageFile(Page().path);
  const zelk::DecodedPage decoded = zelk::DecodePage(data);
  benchmark::DoNotOptimize(zelk::RenderPage(decoded.page, kView, {}));
}
void BM_OpenEndToEnd(benchmark::State& state) {
  for (auto _ : state) OpenEndToEnd();
}

zelk::PdgPageBuild BuildModel(const QByteArray& data) {
  return zelk::BuildPdgPage(Bytes(data), static_cast<size_t>(data.size()));
}
void BM_BuildModel(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(BuildModel(Page().record));
}
void BM_RenderForView(benchmark::State& state) {
  // The model is built once outside the loop, so only the rendering is timed.
  const zelk::PdgPageBuild build = BuildModel(Page().record);
  for (auto _ : state) benchmark::DoNotOptimize(zelk::RenderPage(build.model, kView, {}));
}
void OpenThroughModel() {
  const QByteArray data = zelk::ReadPageFile(Page().path);
  const zelk::PdgPageBuild build = BuildModel(data);
  benchmark::DoNotOptimize(zelk::RenderPage(build.model, kView, {}));
}
void BM_OpenThroughModel(benchmark::State& state) {
  for (auto _ : state) OpenThroughModel();
}

BENCHMARK(BM_ReadFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Decode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeAndExpand)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawFigures)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScaleForView)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenEndToEnd)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildModel)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderForView)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenThroughModel)->Unit(benchmark::kMillisecond);

// The median of `runs` timings of `step`, in milliseconds.
template <typename Step>
double Median(Step step, int runs = 15) {
  std::vector<double> ms;
  for (int i = 0; i < runs; ++i) {
    QElapsedTimer t;
    t.start();
    step();
    ms.push_back(t.nsecsElapsed() / 1e6);
  }
  std::sort(ms.begin(), ms.end());
  // With 15 runs this is the eighth-fastest; for an even count it takes the upper middle.
  return ms[ms.size() / 2];
}

// Counts CPU time of every thread in the process, so worker threads add to it and it can exceed
// wall time.
double CpuMs() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

struct SideBySide {
  double wallA, wallB;  // medians, ms
  double cpuA, cpuB;    // medians of the process's CPU time (all threads), ms
};

// `a` and `b` timed `runs` times each, in turn, so that load on the machine
// weighs on both alike.
template <typename A, typename B>
SideBySide MediansSideBySide(A a, B b, int runs = 31) {
  std::vector<double> wa, wb, ca, cb;
  const auto time = [](auto step, std::vector<double>& wall, std::vector<double>& cpu) {
    QElapsedTimer t;
    const double c = CpuMs();
    t.start();
    step();
    wall.push_back(t.nsecsElapsed() / 1e6);
    cpu.push_back(CpuMs() - c);
  };
  // Alternating a and b puts any change in machine load on both about equally; with 31 runs the
  // median is the sixteenth.
  for (int i = 0; i < runs; ++i) {
    time(a, wa, ca);
    time(b, wb, cb);
  }
  const auto median = [](std::vector<double>& v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
  };
  return {median(wa), median(wb), median(ca), median(cb)};
}

// The steps must run in this order: each Median leaves behind the data, decoder bits, image or
// build that the next step uses.
void PrintShares() {
  Fixture& page = Page();
  QByteArray data;
  zelk::PdgDecode decoder;
  QImage image;
  const double read = Median([&] { data = zelk::ReadPageFile(page.path); });
  const double decode =
      Median([&] { decoder.Decode(Bytes(data), static_cast<uint32_t>(data.size())); });
  const double expand = Median([&] {
    image = zelk::test::ExpandBiLevelRows(decoder.GetBits(), decoder.GetStride(),
                                          decoder.GetWidth(), decoder.GetHeight());
  });
  const double figures = Median(
      [&] { zelk::test::DrawPageFigures(Bytes(data), static_cast<size_t>(data.size()), image); });
  const double scale =
      Median([&] { benchmark::DoNotOptimize(zelk::test::ScalePageImage(image, kView, true)); });
  const double whole = Median(OpenEndToEnd);
  zelk::PdgPageBuild build;
  const double buildModel = Median([&] { build = BuildModel(data); });
  const double render =
      Median([&] { benchmark::DoNotOptimize(zelk::RenderPage(build.model, kView, {})); });
  const SideBySide open = MediansSideBySide(
      [&] {
        zelk::PdgDecode d;
        d.Decode(Bytes(data), static_cast<uint32_t>(data.size()));
      },
      OpenThroughModel);
  // Shares are of the five steps' sum, not of the separately timed whole, so they add to 100%: a
  // 40 ms decode in an 80 ms sum prints 50.0%.
  const double sum = read + decode + expand + figures + scale;
  std::printf("\nOpening an A4 300 dpi PDG page (%d x %d, %lld bytes, 2 figures), median ms:\n",
              kWidth, kHeight, static_cast<long long>(data.size()));
  const struct {
    const char* name;
    double ms;
  } steps[] = {{"read file", read},
               {"decode (PdgDecode)", decode},
               {"rows to 32 bits", expand},
               {"draw 2 figures", figures},
               {"scale to 900 wide", scale}};
  for (const auto& s : steps) {
    std::printf("  %-20s %8.2f ms  %5.1f%%\n", s.name, s.ms, 100.0 * s.ms / sum);
  }
  std::printf("  %-20s %8.2f ms\n", "whole open", whole);
  std::printf("  whole / decode = %.2f\n", whole / decode);
  std::printf("Through the page model, median ms:\n");
  std::printf("  %-20s %8.2f ms\n", "decode + figures", buildModel);
  std::printf("  %-20s %8.2f ms\n", "render 900 wide", render);
  std::printf("Read, decode, figures and render at 900 wide against the decode alone, in turn:\n");
  std::printf("  %-20s %8.2f ms wall %8.2f ms CPU\n", "decode alone", open.wallA, open.cpuA);
  std::printf("  %-20s %8.2f ms wall %8.2f ms CPU\n", "whole open", open.wallB, open.cpuB);
  // The target is only printed; the program returns 0 whatever the ratio.
  std::printf("  whole / decode = %.2f wall, %.2f CPU (target: at most 1.5)\n",
              open.wallB / open.wallA, open.cpuB / open.cpuA);
}

}  // namespace

int main(int argc, char** argv) {
  // Set before QGuiApplication is made, so no display is needed.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // Runs after the registered benchmarks, which have already built the fixture.
  PrintShares();
  return 0;
}
