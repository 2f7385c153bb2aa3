// A glyph collection server for trying the stroke tool on this machine: it
// hands out real glyphs of Debian's bitmap fonts and keeps what comes back.
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <cstdio>

#include "bitmap_fonts.h"
#include "glyph_http_server.h"
#include "glyph_queue.h"
#include "unihan.h"

using namespace zelk::glyphserver;

namespace {

// Handed out when none of --chars, --codes or --print is given; each non-space character becomes
// one code.
const char* const kDefaultCharacters = "永字中国书画笔天地人";

// Warnings go to stderr in the local 8-bit encoding, so stdout carries only the port and address
// lines.
void warn(const QString& text) {
  std::fprintf(stderr, "zelk-glyph-server: %s\n", text.toLocal8Bit().constData());
}

// Code points from "6C38,570B" or from the characters of a text.
std::optional<std::vector<char32_t>> parseCodes(const QString& text, bool hex) {
  std::vector<char32_t> codes;
  // Hex mode skips empty parts between commas: "6C38,,570B" gives two codes. Any part that is not
  // hex, is 0, or is above 10FFFF refuses the whole list: "6C38,XYZ" gives nullopt.
  if (hex) {
    for (const QString& part : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
      bool ok = false;
      const uint code = part.trimmed().toUInt(&ok, 16);
      if (!ok || code == 0 || code > 0x10ffff) return std::nullopt;
      codes.push_back(code);
    }
  } else {
    // Text mode takes every code point except whitespace; toUcs4 joins surrogate pairs, so "永 字"
    // gives two codes.
    for (char32_t code : text.toUcs4())
      if (!QChar::isSpace(code)) codes.push_back(code);
  }
  return codes;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("zelk-glyph-server"));
  QCommandLineParser parser;
  parser.setApplicationDescription(QStringLiteral(
      "Serves getchar.cgi and putchar.cgi on 127.0.0.1 for the stroke tool. Prints the port "
      "on the first line of its output, then the server address to enter in the tool."));
  parser.addHelpOption();
  const QCommandLineOption port(QStringLiteral("port"),
                                QStringLiteral("Port on 127.0.0.1; 0 picks a free one."),
                                QStringLiteral("n"), QStringLiteral("0"));
  const QCommandLineOption store(QStringLiteral("store"),
                                 QStringLiteral("Folder for the bodies posted to putchar.cgi."),
                                 QStringLiteral("dir"));
  const QCommandLineOption font(QStringLiteral("font"),
                                QStringLiteral("Font tried first: song40, cns24 or unifont16."),
                                QStringLiteral("name"), QStringLiteral("song40"));
  const QCommandLineOption chars(QStringLiteral("chars"),
                                 QStringLiteral("The characters handed out, in turn."),
                                 QStringLiteral("text"));
  const QCommandLineOption codes(QStringLiteral("codes"),
                                 QStringLiteral("The same as hexadecimal codes: 6C38,5B57."),
                                 QStringLiteral("list"));
  const QCommandLineOption fonts(QStringLiteral("fonts"),
                                 QStringLiteral("Folder of the X11 bitmap fonts."),
                                 QStringLiteral("dir"), FontPaths().x11Dir);
  const QCommandLineOption unifont(QStringLiteral("unifont"),
                                   QStringLiteral("GNU Unifont in its .hex form."),
                                   QStringLiteral("file"), FontPaths().unifontHex);
  const QCommandLineOption unihan(QStringLiteral("unihan"),
                                  QStringLiteral("Folder of the Unihan database files."),
                                  QStringLiteral("dir"), QStringLiteral("/usr/share/unicode"));
  const QCommandLineOption cache(
      QStringLiteral("cache"), QStringLiteral("Folder for the converted fonts and Unihan fields."),
      QStringLiteral("dir"),
      QCoreApplication::applicationDirPath() + QStringLiteral("/glyph-cache"));
  const QCommandLineOption print(QStringLiteral("print"),
                                 QStringLiteral("Print the glyph text of one code and quit."),
                                 QStringLiteral("code"));
  parser.addOptions({port, store, font, chars, codes, fonts, unifont, unihan, cache, print});
  parser.process(app);

  bool portOk = false;
  // toUInt refuses signs and non-digits. 0 passes and lets listen pick a free port.
  const uint portNumber = parser.value(port).toUInt(&portOk);
  if (!portOk || portNumber > 65535) {
    warn(QStringLiteral("bad port %1").arg(parser.value(port)));
    return 2;
  }
  const QString preferred = parser.value(font);
  if (!fontNames().contains(preferred)) {
    warn(QStringLiteral("unknown font %1").arg(preferred));
    return 2;
  }
  std::optional<std::vector<char32_t>> wanted;
  // --print takes precedence over --codes, which takes precedence over --chars. --print reads its
  // value as hex codes, like --codes.
  if (parser.isSet(print))
    wanted = parseCodes(parser.value(print), true);
  else if (parser.isSet(codes))
    wanted = parseCodes(parser.value(codes), true);
  else
    wanted = parseCodes(
        parser.isSet(chars) ? parser.value(chars) : QString::fromUtf8(kDefaultCharacters), false);
  // An empty list, from "--codes ," or "--chars ' '", stops the program with exit 2, the same as a
  // list that cannot be parsed.
  if (!wanted || wanted->empty()) {
    warn(QStringLiteral("no characters to hand out"));
    return 2;
  }
  QDir storeDir(parser.value(store));
  // --store is required only when serving. mkpath(".") creates the folder and its parents, and
  // succeeds when the folder already exists.
  if (!parser.isSet(print) && (!parser.isSet(store) || !storeDir.mkpath(QStringLiteral(".")))) {
    warn(QStringLiteral("--store needs a folder it can write"));
    return 2;
  }

  FontPaths paths;
  paths.x11Dir = parser.value(fonts);
  paths.unifontHex = parser.value(unifont);
  paths.cache = QDir(parser.value(cache));
  QStringList warnings;
  std::vector<std::unique_ptr<BitmapFont>> loaded;
  // Every known font is loaded with the preferred one moved to the front. findGlyph tries it first
  // and falls back to the rest in fontNames order.
  QStringList order = fontNames();
  order.removeAll(preferred);
  order.prepend(preferred);
  for (const QString& name : order) loaded.push_back(loadFont(name, paths, &warnings));
  std::vector<const BitmapFont*> usable;
  // Fonts that failed to load (null) or hold no glyphs are dropped; their warnings are already in
  // the list.
  for (const auto& f : loaded)
    if (f && !f->empty()) usable.push_back(f.get());
  Unihan database;
  database.load(parser.value(unihan), paths.cache, &warnings);

  GlyphQueue queue;
  // Codes found in no font are left out with a warning. Otherwise the order and any duplicates of
  // the list are kept.
  for (char32_t code : *wanted) {
    if (std::optional<ServedGlyph> glyph = findGlyph(code, usable, database))
      queue.add(std::move(*glyph));
    else
      warnings.append(QStringLiteral("U+%1 is in none of the fonts")
                          .arg(QString::number(uint(code), 16).toUpper().rightJustified(4, u'0')));
  }
  // All loading warnings are printed together, before the port line.
  for (const QString& w : warnings) warn(w);

  if (parser.isSet(print)) {
    // With --print, exit 1 when no requested code was found. Otherwise the first glyph found is
    // written raw to stdout; it belongs to the first requested code that some font has.
    if (queue.empty()) return 1;
    std::fwrite(queue.glyphs()[0].text.constData(), 1, size_t(queue.glyphs()[0].text.size()),
                stdout);
    return 0;
  }
  // An empty queue still serves; the warning states what getchar.cgi then answers.
  if (queue.empty()) warn(QStringLiteral("no glyphs: getchar.cgi answers 503"));

  GlyphHttpServer server(&queue, storeDir);
  if (!server.listen(quint16(portNumber))) {
    warn(QStringLiteral("cannot listen on 127.0.0.1:%1: %2")
             .arg(portNumber)
             .arg(server.errorString()));
    return 1;
  }
  // The port is printed only after listen succeeds, so with --port 0 it is the one actually taken.
  // The flush lets a process reading the output see it while the event loop runs.
  std::printf("%u\nhttp://127.0.0.1:%u/cgi-bin/\n", unsigned(server.port()),
              unsigned(server.port()));
  std::fflush(stdout);
  return app.exec();
}
