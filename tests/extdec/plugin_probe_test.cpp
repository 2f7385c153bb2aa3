#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QAction>
#include <QComboBox>
#include <QTemporaryDir>
#include <cerrno>
#include <csignal>

#include "decoder_kit/decoder_registration.h"
#include "extdec/decoder_registry.h"
#include "extdec/decoder_switch.h"
#include "extdec/outside_decoder_window.h"
#include "extdec/plugin_probe.h"
#include "extdec_fixtures.h"
#include "platform/errors.h"
#include "testkit/allocation_peak.h"
#include "testkit/scripted_dialogs.h"

namespace zelk {
namespace {

using test::Canonical;
using test::CopyLibrary;
using test::RegisteredPath;
using test::SamplePluginPath;

struct Broken {
  const char* name;
  QString path;
};

std::vector<Broken> BrokenPlugins() {
  return {{"crashes while it loads", QStringLiteral(ZELK_CRASH_ON_LOAD_PLUGIN)},
          {"crashes in DllRegisterServer", QStringLiteral(ZELK_CRASH_IN_REGISTER_PLUGIN)},
          {"hangs in DllRegisterServer", QStringLiteral(ZELK_HANG_IN_REGISTER_PLUGIN)}};
}

class PluginProbeTest : public test::DecoderUiTest {
 protected:
  void SetUp() override {
    DecoderUiTest::SetUp();
    // A hung trial costs the whole timeout; a short one keeps the tests quick.
    // Trials that must pass get the full one back (shortTrials(false)): the
    // machine may be busy.
    shortTrials(true);
  }
  void TearDown() override {
    shortTrials(false);
    DecoderUiTest::TearDown();
  }

  static void shortTrials(bool on) {
    SetPluginProbeTimeoutMs(on ? kShortTrialMs : kPluginProbeTimeoutMs);
  }
  static constexpr int kShortTrialMs = 3000;
};

// Choosing a broken plug-in used to load it into the viewer, which then
// crashed or hung with it. Now it gets a message and is not loaded, and the
// sample plug-in still starts afterwards in the same run.
TEST_F(PluginProbeTest, ABrokenPluginIsRefusedWithAMessageAndTheSampleStillLoads) {
  for (const Broken& broken : BrokenPlugins()) {
    SCOPED_TRACE(broken.name);
    dialogs_->clear();
    settings_.DecoderPath =
        QStringLiteral("broken=%1\nsample=%2").arg(broken.path, SamplePluginPath());
    FillDecoderList(cbDecoder_, settings_.DecoderPath);
    dialogs_->queueAnswer(Dialogs::Answer::Ok);
    choose(1);
    ASSERT_EQ(dialogs_->messages().size(), 1);
    const QString message = dialogs_->messages()[0];
    EXPECT_TRUE(message.startsWith(QString::fromUtf8(kPluginRefusedText))) << message.toStdString();
    EXPECT_TRUE(message.contains(broken.path)) << message.toStdString();
    EXPECT_EQ(fmExt_.control(), nullptr);
    EXPECT_FALSE(btSSWin_.isEnabled());
    EXPECT_EQ(reloads_, 0);
    EXPECT_TRUE(RegisteredPath().isEmpty());
  }
  // Nothing was started, so the sample is not a second decoder of the run.
  shortTrials(false);
  choose(2);
  ASSERT_NE(fmExt_.control(), nullptr);
  EXPECT_TRUE(btSSWin_.isEnabled());
  EXPECT_EQ(reloads_, 1);
  EXPECT_EQ(dialogs_->messages().size(), 1);  // only the last refusal
}

TEST_F(PluginProbeTest, TheReasonTellsACrashFromAHang) {
  const std::vector<Broken> broken = BrokenPlugins();
  for (size_t i = 0; i < broken.size(); ++i) {
    SCOPED_TRACE(broken[i].name);
    const PluginProbeResult result = ProbeDecoderPlugin(broken[i].path);
    EXPECT_FALSE(result.passed);
    const bool hangs = i == 2;
    EXPECT_EQ(result.reason.contains(QStringLiteral("秒内没有结束")), hangs)
        << result.reason.toStdString();
    EXPECT_EQ(result.reason.contains(QStringLiteral("崩溃")), !hangs)
        << result.reason.toStdString();
  }
  shortTrials(false);
  const PluginProbeResult sample = ProbeDecoderPlugin(SamplePluginPath());
  EXPECT_TRUE(sample.passed) << sample.reason.toStdString();
  // A file that is no library passes: loading it fails quietly anyway.
  const QString text = dir_.filePath(QStringLiteral("pdgtext.so"));
  ASSERT_TRUE(test::WriteFile(text, "not a library"));
  EXPECT_TRUE(ProbeDecoderPlugin(text).passed);
}

// The verdict is kept per file, size and modification time: the same file is
// not tried twice, and a file replaced by another is tried again.
TEST_F(PluginProbeTest, TheVerdictIsKeptUntilTheFileChanges) {
  const QString log = dir_.filePath(QStringLiteral("trials.log"));
  qputenv("ZELK_TEST_TRIAL_LOG", log.toLocal8Bit());
  const auto trials = [&log] {
    QFile file(log);
    return file.open(QIODevice::ReadOnly) ? file.readAll().count('\n') : 0;
  };
  const QString path =
      CopyLibrary(dir_, QStringLiteral(ZELK_CRASH_IN_LOAD_PLUGIN), QStringLiteral("pdgcopy.so"));
  EXPECT_FALSE(ProbeDecoderPlugin(path).passed);
  EXPECT_EQ(trials(), 1);
  EXPECT_FALSE(ProbeDecoderPlugin(path).passed);
  EXPECT_EQ(trials(), 1);  // remembered, not tried again
  CopyLibrary(dir_, SamplePluginPath(), QStringLiteral("pdgcopy.so"));
  shortTrials(false);
  const PluginProbeResult replaced = ProbeDecoderPlugin(path);
  qunsetenv("ZELK_TEST_TRIAL_LOG");
  EXPECT_TRUE(replaced.passed) << replaced.reason.toStdString();
}

// The other ways a plug-in gets into the viewer are guarded as well:
// registering one, and creating the control from the one registered.
TEST_F(PluginProbeTest, RegisteringOrCreatingFromABrokenPluginLoadsNothing) {
  const QString crash = QStringLiteral(ZELK_CRASH_IN_REGISTER_PLUGIN);
  EXPECT_EQ(RegisterDecoderDll(crash), QString());
  EXPECT_TRUE(RegisteredPath().isEmpty());

  ClassRegistry::setDefaultValue(QString::fromLatin1(ClassRegistry::kPdg2LibTypeLib),
                                 QStringLiteral(ZELK_CRASH_ON_LOAD_PLUGIN));
  try {
    CreateDecoderControl(&fmExt_);
    ADD_FAILURE() << "a control came from a plug-in that crashes";
  } catch (const Error& e) {
    EXPECT_TRUE(e.message().contains(QString::fromUtf8(kPluginRefusedText)))
        << e.message().toStdString();
  }
  shortTrials(false);
  RegisterDecoderDll(SamplePluginPath());
  EXPECT_EQ(Canonical(RegisteredPath()), Canonical(SamplePluginPath()));
  EXPECT_NE(CreateDecoderControl(&fmExt_), nullptr);
}

// A plug-in that writes to its standard output without end used to have the
// viewer keep every byte of it until the trial's time ran out (and the
// viewer with it, on a long enough run). The output now goes nowhere.
TEST_F(PluginProbeTest, APluginThatNeverStopsWritingIsRefusedAndItsOutputIsNotKept) {
  PluginProbeResult result;
  const long long peak = test::AllocationPeak(
      [&] { result = ProbeDecoderPlugin(QStringLiteral(ZELK_SPAM_STDOUT_PLUGIN)); });
  EXPECT_FALSE(result.passed);
  EXPECT_TRUE(result.reason.contains(QStringLiteral("秒内没有结束")))
      << result.reason.toStdString();
  if (test::kCountsAllocations) {
    EXPECT_LT(peak, 4ll << 20) << peak;
  }
}

// The trial's verdict is the trial program's alone: a plug-in that prints
// the program's success line and ends the process, or that crashes in one of
// the calls the viewer makes on a page, does not pass.
TEST_F(PluginProbeTest, APluginThatForgesTheVerdictOrCrashesOnAPageIsRefused) {
  struct Case {
    const char* name;
    const char* path;
    const char* reason;
  };
  const Case cases[] = {
      {"prints the success line and ends in its constructor", ZELK_FORGE_VERDICT_PLUGIN,
       "试运行提前结束 (退出码 0)"},
      {"crashes in loadPage", ZELK_CRASH_IN_LOAD_PLUGIN, "试运行时崩溃"},
      {"crashes in copyToClipBoard", ZELK_CRASH_IN_COPY_PLUGIN, "试运行时崩溃"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const PluginProbeResult result = ProbeDecoderPlugin(QString::fromUtf8(c.path));
    EXPECT_FALSE(result.passed);
    EXPECT_EQ(result.reason, QString::fromUtf8(c.reason));
  }
}

// Descriptors the viewer was handed without close-on-exec are not handed on
// to the plug-in in the trial: the one that writes to every pipe it holds
// reaches none of the viewer's.
TEST_F(PluginProbeTest, ThePluginInTheTrialHoldsNoneOfTheViewersDescriptors) {
  int fds[2];
  ASSERT_EQ(pipe2(fds, O_NONBLOCK), 0);
  EXPECT_FALSE(ProbeDecoderPlugin(QStringLiteral(ZELK_FORGE_VERDICT_PLUGIN)).passed);
  char buffer[64];
  EXPECT_EQ(read(fds[0], buffer, sizeof buffer), -1);
  EXPECT_EQ(errno, EAGAIN);
  close(fds[0]);
  close(fds[1]);
}

// A process the plug-in forks during the trial goes with the trial. This
// test takes in the orphans of its children meanwhile, so it can see the
// forked one end and reap it.
TEST_F(PluginProbeTest, AProcessThePluginForksDoesNotOutliveTheTrial) {
  ASSERT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
  const QString pidFile = dir_.filePath(QStringLiteral("forked.pid"));
  qputenv("ZELK_TEST_FORKED_PID_FILE", pidFile.toLocal8Bit());
  shortTrials(false);
  const PluginProbeResult result = ProbeDecoderPlugin(QStringLiteral(ZELK_FORK_PLUGIN));
  qunsetenv("ZELK_TEST_FORKED_PID_FILE");
  EXPECT_TRUE(result.passed) << result.reason.toStdString();

  QFile file(pidFile);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const pid_t forked = file.readAll().toInt();
  ASSERT_GT(forked, 0);
  int status = 0;
  const bool reaped =
      test::RunUntil([&] { return waitpid(forked, &status, WNOHANG) == forked; }, 30000);
  if (!reaped) {
    kill(forked, SIGKILL);
    waitpid(forked, &status, 0);
  }
  prctl(PR_SET_CHILD_SUBREAPER, 0);
  ASSERT_TRUE(reaped) << "process " << forked << " outlived the trial";
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
}

}  // namespace
}  // namespace zelk
