#pragma once

#include <gtest/gtest.h>

#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "app/zelk_view.h"
#include "page_writers.h"
#include "platform/configure_settings.h"
#include "testkit/scripted_dialogs.h"

namespace zelk::test {

// A book folder of tall JPEG pages named 000001.pdg, 000002.pdg, ... Each
// page is numbered by its shade, so a test can tell which one is shown. The
// viewer's settings are cleared before and after each test.
class ShadedBookTest : public ::testing::Test {
 protected:
  void SetUp() override {
    clearSettings();
    ASSERT_TRUE(dir_.isValid());
    book_ = dir_.filePath(QStringLiteral("my book"));
    ASSERT_TRUE(QDir().mkpath(book_));
  }
  void TearDown() override { clearSettings(); }
  static void clearSettings() {
    QSettings(RegsConfigure::kOrganization, RegsConfigure::kApplication).clear();
  }

  void writeBook(int pages, QSize size = {300, 3000}) {
    for (int i = 1; i <= pages; ++i) {
      QImage page(size, QImage::Format_RGB32);
      page.fill(QColor(255 - 10 * i, 255, 255));
      QFile file(pagePath(i));
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
      file.write(samples::WriteJpeg(page));
    }
  }
  static QString pageName(int i) {
    return QStringLiteral("%1.pdg").arg(i, 6, 10, QLatin1Char('0'));
  }
  QString pagePath(int i) const { return book_ + QLatin1Char('/') + pageName(i); }

  // The window started on page `page`, shown and exposed.
  std::unique_ptr<TZelkView> openShown(int page) const {
    auto view =
        std::make_unique<TZelkView>(QStringList{QStringLiteral("zelk-viewer"), pagePath(page)});
    view->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    return view;
  }

  ScopedScriptedDialogs dialogs_;
  QTemporaryDir dir_;
  QString book_;
};

}  // namespace zelk::test
