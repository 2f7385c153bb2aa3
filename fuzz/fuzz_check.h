// The fuzz targets' checks: a failed one names itself and aborts, so the
// fuzzer keeps the input as a finding and a replay shows which check it was.
#pragma once

#include <cstdio>
#include <cstdlib>

[[noreturn]] inline void zelkFuzzCheckFailed(const char* file, int line, const char* what) {
  std::fprintf(stderr, "%s:%d: check failed: %s\n", file, line, what);
  std::abort();
}

#define CHECK(condition) \
  ((condition) ? static_cast<void>(0) : zelkFuzzCheckFailed(__FILE__, __LINE__, #condition))
