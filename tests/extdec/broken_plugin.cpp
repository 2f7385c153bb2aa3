// A decoder plug-in broken in the way the build chooses: it crashes while its
// library loads (ZELK_BROKEN_CRASH_ON_LOAD), crashes in its self-registration
// (ZELK_BROKEN_CRASH_IN_REGISTER), or never returns from it
// (ZELK_BROKEN_HANG_IN_REGISTER).
#include <chrono>
#include <csignal>
#include <thread>

namespace {

#ifdef ZELK_BROKEN_CRASH_ON_LOAD
struct CrashOnLoad {
  CrashOnLoad() { std::raise(SIGSEGV); }
} crashOnLoad;
#endif

}  // namespace

extern "C" __attribute__((visibility("default"))) int DllRegisterServer() {
#ifdef ZELK_BROKEN_CRASH_IN_REGISTER
  std::raise(SIGSEGV);
#endif
#ifdef ZELK_BROKEN_HANG_IN_REGISTER
  for (;;) std::this_thread::sleep_for(std::chrono::seconds(1));
#endif
  return 0;
}
