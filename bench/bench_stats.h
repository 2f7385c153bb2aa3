#pragma once

// Small figures the window benchmarks share.

#include <QFile>
#include <algorithm>
#include <vector>

namespace zelk::bench {

// The process's peak resident memory so far (VmHWM), in KiB; -1 when unknown.
inline long PeakResidentKb() {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return -1;
  for (const QByteArray& line : status.readAll().split('\n')) {
    if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').value(0).toLong();
  }
  return -1;
}

// The value below which a share `p` (0 to 1) of `v` lies; 1 gives the largest.
inline double Percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const size_t at = std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size())));
  return v[at];
}

}  // namespace zelk::bench
