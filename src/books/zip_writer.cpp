/*
 * Packs a folder book's pages and its *.dat files into a new ZIP through libzip. begin() opens an
 * empty archive held by a Handle. addFile() reads each file once to record its size and time and
 * to estimate its deflated size, then registers a Source whose callback libzip calls to read the
 * file again when finish() closes the archive. Every Source shares the Handle's failure text, so
 * the first file that fails during writing is named in the error. CompressBook runs begin, addFile
 * per page, the *.dat files unless cancelled, then finish.
 */
#include "books/zip_writer.h"

#include <zip.h>
#include <zlib.h>

#include <QCoreApplication>
#include <QFile>
#include <QStringDecoder>
#include <algorithm>
#include <limits>
#include <vector>

#include "books/book_folder.h"
#include "books/zip_archive.h"
#include "platform/code_page.h"
#include "platform/local_files.h"

namespace zelk {

// Owns the libzip archive; unless finish() cleared `za` after a successful close, destruction
// discards it and no partial archive is left.
struct ZipBookWriter::Handle {
  zip_t* za = nullptr;
  // Written by the sources while the archive is written; names the file
  // that failed, which libzip's own error does not.
  std::shared_ptr<QString> failure = std::make_shared<QString>();
  ~Handle() {
    if (za) zip_discard(za);
  }
};

// The data of one added file, read when the archive is written: only a
// regular file, and exactly the size it had when it was added.
struct ZipBookWriter::Source {
  QString path;  // for messages
  QByteArray nativePath;
  qint64 size = 0;
  qint64 modified = 0;
  // Reset on every open, so a reopened source reads from the start again.
  qint64 done = 0;  // bytes handed to libzip since the last open
  std::shared_ptr<QString> failure;
  RegularFile file;
  zip_error_t error;

  Source() { zip_error_init(&error); }
  ~Source() { zip_error_fini(&error); }

  // Keeps the libzip code for ZIP_SOURCE_ERROR but only the first reason across all sources, since
  // later failures often follow from it.
  zip_int64_t fail(int zipCode, const QString& reason) {
    zip_error_set(&error, zipCode, 0);
    if (failure->isEmpty()) *failure = QStringLiteral("%1: %2").arg(path, reason);
    return -1;
  }

  static zip_int64_t callback(void* state, void* data, zip_uint64_t len, zip_source_cmd_t cmd) {
    auto* self = static_cast<Source*>(state);
    switch (cmd) {
      case ZIP_SOURCE_OPEN:
        if (self->file.open(self->nativePath) != RegularFile::Status::Ok)
          return self->fail(ZIP_ER_OPEN, self->file.errorText());
        // A file that shrank since addFile() fails; one that grew is cut to the recorded size by
        // the read case.
        if (self->file.size() < self->size)
          return self->fail(ZIP_ER_READ,
                            QCoreApplication::translate("Books", "文件在压缩时变短了"));
        self->done = 0;
        return 0;
      case ZIP_SOURCE_READ: {
        // Reads no more than the recorded size and at most qint32 max per call: size 100, done 64,
        // len 65536 reads 36 bytes; the next call sees left 0 and returns 0 as end of data.
        const qint64 left = self->size - self->done;
        if (left <= 0) return 0;
        const qint64 n =
            self->file.read(static_cast<char*>(data),
                            std::min(left, static_cast<qint64>(std::min<zip_uint64_t>(
                                               len, std::numeric_limits<qint32>::max()))));
        if (n < 0) return self->fail(ZIP_ER_READ, self->file.errorText());
        // Zero bytes before the recorded size means the file got shorter while being read.
        if (n == 0)
          return self->fail(ZIP_ER_READ,
                            QCoreApplication::translate("Books", "文件在压缩时变短了"));
        self->done += n;
        return n;
      }
      case ZIP_SOURCE_CLOSE:
        self->file.close();
        return 0;
      case ZIP_SOURCE_STAT: {
        auto* st = static_cast<zip_stat_t*>(data);
        zip_stat_init(st);
        st->size = static_cast<zip_uint64_t>(self->size);
        st->mtime = static_cast<time_t>(self->modified);
        st->valid |= ZIP_STAT_SIZE | ZIP_STAT_MTIME;
        // libzip expects the byte count of the stat filled in.
        return sizeof(*st);
      }
      case ZIP_SOURCE_ERROR:
        return zip_error_to_data(&self->error, data, len);
      case ZIP_SOURCE_FREE:
        // The Source was made with new in addFile(); this is its only delete once libzip owns it.
        delete self;
        return 0;
      case ZIP_SOURCE_SUPPORTS:
        // No seek or tell is offered, so libzip reads each source once from the start.
        return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE,
                                              ZIP_SOURCE_STAT, ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE,
                                              -1);
      default:
        zip_error_set(&self->error, ZIP_ER_OPNOTSUPP, 0);
        return -1;
    }
  }
};

ZipBookWriter::ZipBookWriter(QString zipPath) : path_(std::move(zipPath)) {}
ZipBookWriter::~ZipBookWriter() = default;

bool ZipBookWriter::begin() {
  int code = 0;
  // ZIP_TRUNCATE starts an empty archive even when a file already exists at the path.
  zip_t* za = zip_open(QFile::encodeName(path_).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
  if (!za) {
    error_ = ZipErrorText(code);
    return false;
  }
  handle_ = std::make_unique<Handle>();
  handle_->za = za;
  return true;
}

namespace {

// Bytes that deflate at its fastest setting makes of a file, streamed so that
// a large page never sits in memory whole. -1 when the file cannot be read.
qint64 deflatedSize(RegularFile& file) {
  z_stream z{};
  // Level 1 and raw deflate (window bits -15, no zlib header), the same level addFile() sets for
  // the entry, so the estimate follows what is stored.
  if (deflateInit2(&z, 1, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) return -1;
  static constexpr qint64 kChunk = 64 * 1024;
  std::vector<unsigned char> in(kChunk), out(kChunk);
  qint64 produced = 0;
  int flush = Z_NO_FLUSH;
  do {
    const qint64 n = file.read(reinterpret_cast<char*>(in.data()), kChunk);
    if (n < 0) {
      deflateEnd(&z);
      return -1;
    }
    // The empty read at end of file switches to Z_FINISH; the inner loop keeps draining while
    // deflate fills the whole output buffer.
    flush = n == 0 ? Z_FINISH : Z_NO_FLUSH;
    z.next_in = in.data();
    z.avail_in = static_cast<uInt>(n);
    do {
      z.next_out = out.data();
      z.avail_out = static_cast<uInt>(kChunk);
      deflate(&z, flush);
      produced += kChunk - z.avail_out;
    } while (z.avail_out == 0);
  } while (flush != Z_FINISH);
  deflateEnd(&z);
  return produced;
}

bool validUtf8(const QByteArray& bytes) {
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  // Converting runs the decoder, so hasError() reflects the whole input.
  const QString decoded = utf8(bytes);  // decodes only when converted
  return !utf8.hasError();
}

}  // namespace

bool ZipBookWriter::addFile(const QString& filePath, const QString& entryName) {
  if (!handle_) return false;
  // The file is opened here only to measure it, then closed; the Source opens it again when the
  // archive is written.
  const QByteArray nativePath = NativeFilePath(filePath);
  RegularFile file;
  if (file.open(nativePath) != RegularFile::Status::Ok) {
    error_ = QStringLiteral("%1: %2").arg(filePath, file.errorText());
    return false;
  }
  const qint64 size = file.size();
  const qint64 modified = file.modified();
  const qint64 packed = deflatedSize(file);
  if (packed < 0) {
    error_ = QStringLiteral("%1: %2").arg(filePath, file.errorText());
    return false;
  }
  file.close();
  auto* source = new Source;
  source->path = filePath;
  source->nativePath = nativePath;
  source->size = size;
  source->modified = modified;
  source->failure = handle_->failure;
  zip_error_t err;
  zip_error_init(&err);
  zip_source_t* src = zip_source_function_create(Source::callback, source, &err);
  if (!src) {
    delete source;
    error_ = QStringLiteral("%1: %2").arg(filePath, ZipErrorText(&err));
    zip_error_fini(&err);
    return false;
  }
  zip_error_fini(&err);
  // Names stay in code page 936 as book readers expect; a name it cannot hold
  // is stored as UTF-8 with the UTF-8 flag. A file listed by its own bytes
  // (not valid UTF-8) keeps those bytes.
  const QByteArray rawFileName = nativePath.mid(nativePath.lastIndexOf('/') + 1);
  QByteArray name = CodePage::toGbk(entryName);
  // CP437 makes libzip store the bytes as given, without the UTF-8 flag.
  zip_flags_t enc = ZIP_FL_ENC_CP437;
  if (!validUtf8(rawFileName) && FileNameText(rawFileName) == entryName) {
    name = rawFileName;
  } else if (CodePage::fromGbk(name) != entryName) {
    name = entryName.toUtf8();
    enc = ZIP_FL_ENC_UTF_8;
  }
  const zip_int64_t index =
      zip_file_add(handle_->za, name.constData(), src, ZIP_FL_OVERWRITE | enc);
  if (index < 0) {
    // zip_file_add failed, so the source was not taken over and must be freed here.
    zip_source_free(src);
    error_ = ZipErrorText(zip_get_error(handle_->za));
    return false;
  }
  zip_set_file_compression(handle_->za, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 1);
  ++files_;
  input_ += static_cast<quint64>(size);
  // Local header (30 bytes + name) and the data as deflate stores it.
  compressed_ += 30 + static_cast<quint64>(name.size()) + static_cast<quint64>(packed);
  return true;
}

QString ZipBookWriter::ratioText() const {
  const double ratio =
      input_ == 0 ? 0.0 : static_cast<double>(compressed_) / static_cast<double>(input_) * 100.0;
  return QString::asprintf("%6.3f%%", ratio);
}

namespace {
void reportProgress(zip_t*, double value, void* state) {
  (*static_cast<const std::function<void(double)>*>(state))(value);
}
}  // namespace

bool ZipBookWriter::finish(const std::function<void(double)>& progress) {
  if (!handle_) return false;
  if (files_ == 0) {
    handle_.reset();  // libzip would delete an existing file for an empty archive
    return true;
  }
  if (progress)
    zip_register_progress_callback_with_state(handle_->za, 0.01, reportProgress, nullptr,
                                              const_cast<std::function<void(double)>*>(&progress));
  if (zip_close(handle_->za) != 0) {
    error_ =
        handle_->failure->isEmpty() ? ZipErrorText(zip_get_error(handle_->za)) : *handle_->failure;
    return false;  // the handle discards the archive; an older file stays as it was
  }
  // zip_close freed the archive; clearing it keeps ~Handle from discarding it again.
  handle_->za = nullptr;
  handle_.reset();
  return true;
}

CompressResult CompressBook(const Book& book, const QString& zipPath,
                            const CompressCallbacks& callbacks) {
  CompressResult result;
  // Status stays NotAFolder.
  if (book.kind() != BookKind::Folder) return result;
  ZipBookWriter writer(zipPath);
  if (!writer.begin()) {
    result.status = CompressResult::Status::NotCreated;
    result.error = writer.errorText();
    return result;
  }
  bool cancelled = false;
  for (qsizetype i = 0; i < book.pageCount(); ++i) {
    if (callbacks.cancelled && callbacks.cancelled()) {
      cancelled = true;
      break;
    }
    const ListedPage& page = book.page(i);
    // A page that cannot be read is listed in the result and the loop goes on.
    if (!writer.addFile(book.pageFile(page), page.fileName)) result.unreadable << page.fileName;
    if (callbacks.pageAdded) callbacks.pageAdded(i + 1, page.fileName, writer.ratioText());
  }
  if (!cancelled) {
    // Regular files only: a FIFO named *.dat would stall the archive.
    QStringList dats;
    for (const FolderFile& file : ListRegularFiles(book.location())) {
      if (file.name.endsWith(QLatin1String(".dat"), Qt::CaseInsensitive)) dats << file.name;
    }
    dats.sort();
    // A *.dat file that cannot be read is left out without being reported.
    for (const QString& dat : dats)
      writer.addFile(book.location() + QLatin1Char(kPathDelimiter) + dat, dat);
  }
  if (!writer.finish(callbacks.writing)) {
    result.status = CompressResult::Status::NotWritten;
    result.error = writer.errorText();
    return result;
  }
  result.status = cancelled ? CompressResult::Status::Cancelled : CompressResult::Status::Written;
  return result;
}

}  // namespace zelk
