// Results written through OutputFile: files are replaced whole, device nodes
// and FIFOs are written into and stay what they are, descriptors named by
// path are written through. Device nodes are the test's own (mknod in a
// temporary folder), never the machine's.
#include "platform/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cerrno>
#include <cstring>
#include <thread>

#include "testkit/file_writes.h"
#include "testkit/odd_files.h"

namespace zelk {
namespace {

mode_t NodeType(const QString& path) {
  struct stat st {};
  if (::lstat(QFile::encodeName(path).constData(), &st) != 0) return 0;
  return st.st_mode & S_IFMT;
}

QByteArray ReadAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool WriteThrough(OutputFile& out, const QByteArray& bytes) {
  return out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size() && out.commit();
}

class OutputFileTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(dir_.isValid()); }
  QString Path(const char* name) const { return dir_.filePath(QString::fromLatin1(name)); }
  QTemporaryDir dir_;
};

TEST_F(OutputFileTest, AFileIsReplacedOnlyByACompleteOne) {
  const QString path = Path("page.png");
  {
    OutputFile out(path);
    ASSERT_TRUE(WriteThrough(out, "first")) << out.errorString().toStdString();
    EXPECT_EQ(out.kind(), OutputFile::Kind::File);
  }
  EXPECT_EQ(ReadAll(path), "first");
  {
    OutputFile out(path);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write("half of the sec");
    out.cancelWriting();
    EXPECT_FALSE(out.commit());
  }
  {
    // Dropped without commit: the same.
    OutputFile out(path);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write("other");
  }
  EXPECT_EQ(ReadAll(path), "first");
  EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"page.png"});
}

// A copy of the null device and of the full device: written into, never
// replaced; a full device's failure names its cause.
TEST_F(OutputFileTest, CharacterDevicesAreWrittenIntoAndStayDevices) {
  const QString null = Path("null");
  const QString full = Path("full");
  if (::mknod(QFile::encodeName(null).constData(), S_IFCHR | 0666, makedev(1, 3)) != 0 ||
      ::mknod(QFile::encodeName(full).constData(), S_IFCHR | 0666, makedev(1, 7)) != 0) {
    GTEST_SKIP() << "cannot make device nodes here: " << std::strerror(errno);
  }
  {
    OutputFile out(null);
    EXPECT_TRUE(WriteThrough(out, QByteArray(100000, 'x'))) << out.errorString().toStdString();
    EXPECT_EQ(out.kind(), OutputFile::Kind::Stream);
  }
  EXPECT_EQ(NodeType(null), S_IFCHR);
  {
    OutputFile out(full);
    const bool written = WriteThrough(out, QByteArray(1000, 'x'));
    EXPECT_FALSE(written);
    EXPECT_EQ(out.errorString(), QString::fromLocal8Bit(std::strerror(ENOSPC)));
  }
  EXPECT_EQ(NodeType(full), S_IFCHR);
  // A link to the device is the device.
  ASSERT_TRUE(test::MakeLink(null, Path("link")));
  OutputFile linked(Path("link"));
  EXPECT_TRUE(WriteThrough(linked, "bytes"));
  EXPECT_EQ(NodeType(null), S_IFCHR);
  EXPECT_EQ(NodeType(Path("link")), S_IFLNK);
}

TEST_F(OutputFileTest, AFifoGetsTheBytesAndStaysAFifo) {
  const QString fifo = Path("pipe");
  ASSERT_TRUE(test::MakeFifo(fifo));
  const QByteArray bytes(200000, 'p');  // more than a pipe holds at once
  test::FifoDrain drain(fifo);
  OutputFile out(fifo);
  EXPECT_TRUE(WriteThrough(out, bytes)) << out.errorString().toStdString();
  EXPECT_EQ(out.kind(), OutputFile::Kind::Stream);
  EXPECT_EQ(drain.take(), bytes);
  EXPECT_EQ(NodeType(fifo), S_IFIFO);
}

TEST_F(OutputFileTest, NamedDescriptorsAreWrittenThrough) {
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  for (const QString& prefix : {QStringLiteral("/dev/fd/"), QStringLiteral("/proc/self/fd/")}) {
    OutputFile out(prefix + QString::number(ends[1]));
    EXPECT_TRUE(WriteThrough(out, "through")) << out.errorString().toStdString();
    EXPECT_EQ(out.kind(), OutputFile::Kind::Stream);
    char buffer[16] = {};
    EXPECT_EQ(::read(ends[0], buffer, sizeof buffer), 7);
    EXPECT_STREQ(buffer, "through");
  }
  // The reading end is no place for a result.
  OutputFile reading(QStringLiteral("/dev/fd/") + QString::number(ends[0]));
  EXPECT_FALSE(reading.open(QIODevice::WriteOnly));
  EXPECT_FALSE(reading.errorString().isEmpty());
  ::close(ends[0]);
  ::close(ends[1]);
}

TEST_F(OutputFileTest, AFolderIsRefusedWithAReason) {
  ASSERT_TRUE(QDir(dir_.path()).mkdir(QStringLiteral("folder")));
  OutputFile out(Path("folder"));
  EXPECT_FALSE(out.open(QIODevice::WriteOnly));
  EXPECT_FALSE(out.errorString().isEmpty());
  EXPECT_NE(out.errorString(), QStringLiteral("Unknown error"));
  EXPECT_TRUE(QFileInfo(Path("folder")).isDir());

  OutputFile missing(Path("no/such/folder/out.png"));
  EXPECT_FALSE(missing.open(QIODevice::WriteOnly));
  EXPECT_NE(missing.errorString(), QStringLiteral("Unknown error"));
}

// The identity behind a path, however it is spelt: a hard link, a relative
// path and a named descriptor all lead to the same file.
TEST_F(OutputFileTest, TargetsAreKnownByIdentityNotSpelling) {
  const QString page = Path("000001.pdg");
  test::WriteFile(page, "page");
  ASSERT_EQ(
      ::link(QFile::encodeName(page).constData(), QFile::encodeName(Path("hard")).constData()), 0);
  const std::optional<FileIdentity> identity = OutputFile::TargetIdentity(page);
  ASSERT_TRUE(identity.has_value());
  EXPECT_EQ(OutputFile::TargetIdentity(Path("hard")), identity);
  EXPECT_EQ(OutputFile::TargetIdentity(dir_.path() + QStringLiteral("/./000001.pdg")), identity);
  EXPECT_FALSE(OutputFile::TargetIdentity(Path("new.png")).has_value());
  const int fd = ::open(QFile::encodeName(page).constData(), O_RDONLY);
  ASSERT_GE(fd, 0);
  EXPECT_EQ(OutputFile::TargetIdentity(QStringLiteral("/dev/fd/") + QString::number(fd)), identity);
  ::close(fd);
}

}  // namespace
}  // namespace zelk
