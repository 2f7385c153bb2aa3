// The texts the error report and zelk-pdg show for what was thrown.
#include "platform/errors.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <new>
#include <stdexcept>

namespace zelk {
namespace {

TEST(ErrorText, NamesTheCauseNotTheType) {
  EXPECT_EQ(errorText(std::make_exception_ptr(Error(QStringLiteral("无法打开文件")))),
            QStringLiteral("无法打开文件"));
  EXPECT_EQ(errorText(std::make_exception_ptr(std::runtime_error("disk gone"))),
            QStringLiteral("disk gone"));
  // A failed allocation says so in the interface language, not "std::bad_alloc".
  const QString memory = errorText(std::make_exception_ptr(std::bad_alloc()));
  EXPECT_EQ(memory, QCoreApplication::translate("Errors", "内存不足"));
  EXPECT_FALSE(memory.contains(QStringLiteral("bad_alloc")));
}

}  // namespace
}  // namespace zelk
