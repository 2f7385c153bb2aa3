#include <cstdio>
#include <cstdlib>
#include <cstring>

// Writes each argument after the program's name followed by a zero byte, into
// a temporary file renamed into place, so a reader never sees half of it.
int main(int argc, char** argv) {
  const char* out = std::getenv("ZELK_ARGS_OUT");
  if (!out) return 2;
  char partial[4096];
  std::snprintf(partial, sizeof partial, "%s.partial", out);
  std::FILE* f = std::fopen(partial, "wb");
  if (!f) return 3;
  for (int i = 1; i < argc; ++i) std::fwrite(argv[i], 1, std::strlen(argv[i]) + 1, f);
  std::fclose(f);
  return std::rename(partial, out) == 0 ? 0 : 4;
}
