// Replays the inputs the fuzzers once failed on through the fuzz target they
// came from, so the sanitizer test build runs them with every change. A
// failing check in the target aborts, as it did under the fuzzer.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);

namespace {

std::vector<std::string> regressionInputs() {
  std::vector<std::string> names;
  for (const QString& name :
       QDir(QStringLiteral(ZELK_REGRESSION_DIR)).entryList(QDir::Files, QDir::Name))
    names.push_back(name.toStdString());
  return names;
}

class Replay : public testing::TestWithParam<std::string> {
 protected:
  static void SetUpTestSuite() {
    if (!LLVMFuzzerInitialize) return;
    static int argc = 1;
    static char name[] = "replay";
    static char* args[] = {name, nullptr};
    static char** argv = args;
    ASSERT_EQ(LLVMFuzzerInitialize(&argc, &argv), 0);
  }
};

TEST_P(Replay, HoldsOnInput) {
  QFile file(
      QDir(QStringLiteral(ZELK_REGRESSION_DIR)).filePath(QString::fromStdString(GetParam())));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray bytes = file.readAll();
  EXPECT_EQ(LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.constData()),
                                   static_cast<size_t>(bytes.size())),
            0);
}

INSTANTIATE_TEST_SUITE_P(Regressions, Replay, testing::ValuesIn(regressionInputs()),
                         [](const testing::TestParamInfo<std::string>& input) {
                           std::string name = input.param;
                           for (char& c : name)
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           return name;
                         });

}  // namespace
