// The settings file as the viewer reads it at start, and the bookmark list
// kept in it: the tree rebuilt from the two stored texts, stored again and
// rebuilt gives the same tree; the settings saved at exit and read at the next
// start give the same values.

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "books/bookmarks.h"
#include "fuzz_check.h"
#include "platform/configure_settings.h"

namespace {

using namespace zelk;

class NoKeyring : public SecretStore {
 public:
  ReadResult read(const QString&) override { return {Status::NotFound, {}}; }
  Status write(const QString&, const QString&) override { return Status::Ok; }
  Status remove(const QString&) override { return Status::Ok; }
};

QTemporaryDir* home = nullptr;
int run = 0;

bool sameValues(const RegsConfigure& a, const RegsConfigure& b) {
  return a.ContributorName == b.ContributorName && a.Background == b.Background &&
         a.ForeColor == b.ForeColor && a.BackColor == b.BackColor && a.Proxy == b.Proxy &&
         a.ReadHistory == b.ReadHistory && a.HistoryAddr == b.HistoryAddr &&
         a.ProxyPort == b.ProxyPort && a.Interval == b.Interval &&
         a.ProxyUserName == b.ProxyUserName && a.RootURL == b.RootURL &&
         a.StartShow == b.StartShow && a.UseProxy == b.UseProxy && a.DecoderIdx == b.DecoderIdx &&
         a.DecoderPath == b.DecoderPath;
}

QByteArray contents(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  home = new QTemporaryDir(QDir::tempPath() + QStringLiteral("/zelk-fuzz-settings-XXXXXX"));
  return home->isValid() ? 0 : 1;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // A folder of its own per input: the settings reader keeps parsed files
  // by name and would otherwise hand back the last input's values.
  const QString dir = home->filePath(QString::number(++run));
  const QString file = dir + QStringLiteral("/Zelk/Viewer.conf");
  CHECK(QDir().mkpath(dir + QStringLiteral("/Zelk")));
  {
    QFile out(file);
    CHECK(out.open(QIODevice::WriteOnly));
    CHECK(out.write(reinterpret_cast<const char*>(data), qint64(size)) == qint64(size));
  }
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir);
  // The program judges its one settings file once per run; every input here
  // is a new file, judged anew.
  forgetSettingsFileVerdict();
  const bool readable = settingsFileReadable();

  {
    RegsConfigure first(std::make_unique<NoKeyring>());
    const BookmarkTree tree = LoadBookmarkTree(first.ReadHistory, first.HistoryAddr);
    const StoredBookmarks stored = StoreBookmarks(tree);
    const BookmarkTree again = LoadBookmarkTree(stored.readHistory, stored.historyAddr);
    CHECK(again == tree);
    CHECK(StoreBookmarks(again) == stored);

    // What closing the main window does: the list back into the settings,
    // then the settings written.
    first.ReadHistory = stored.readHistory;
    first.HistoryAddr = stored.historyAddr;
    first.save();
    RegsConfigure next(std::make_unique<NoKeyring>());
    if (readable) {
      CHECK(sameValues(first, next));
    } else {
      // A file the reader could not make sense of is left as it was.
      CHECK(contents(file) == QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    }
    // `next` writes again when it goes; that must read back the same too.
  }
  QDir(dir).removeRecursively();
  return 0;
}
