/*
 * These tests start the glyph server as a child process through GlyphServerProcess and check four
 * things: the glyph text it prints for each font, how getchar.cgi hands out the configured codes
 * in turn and skips those posted back to putchar.cgi, which requests it refuses and with what
 * status, and how it copes with missing data, idle connection bursts, a taken port and hostile
 * request lines. The glyph text is GBK and made of "KEY value" lines. The helpers at the top read
 * those fields and count pure-blue pixels in the picture that glyphTextPicture draws from the
 * text.
 */
#include <gtest/gtest.h>

#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <memory>
#include <vector>

#include "glyph_http_server.h"
#include "platform/code_page.h"
#include "stroke/glyph_text.h"
#include "stroke/stroke_http.h"
#include "testkit/glyph_server_process.h"

namespace zelk::stroke::test {
namespace {

// The rest of the header line that starts with `key` and a blank; null when absent.
QByteArray field(const QByteArray& text, const QByteArray& key) {
  // The text is split on '\n' only, so a line keeps its '\r'; trimmed removes it. Requiring a
  // blank after the key keeps "UNICODE" from matching a longer key. Only the first matching line
  // counts.
  for (const QByteArray& line : text.split('\n'))
    if (line.startsWith(key + ' ')) return line.mid(key.size() + 1).trimmed();
  return {};
}

// Groups of neighbouring picture rows with stroke pixels: one per bar of 一, 二, 三.
int inkBands(const QImage& picture) {
  // A band starts at each row with ink that follows a row without ink. Rows clear, ink, ink,
  // clear, ink give 2.
  int bands = 0;
  bool previous = false;
  for (int r = 0; r < picture.height(); ++r) {
    bool ink = false;
    // A pixel is ink only if it is exactly qRgb(0, 0, 255), so any other colour in the picture is
    // ignored.
    for (int c = 0; c < picture.width(); ++c) ink = ink || picture.pixel(c, r) == qRgb(0, 0, 255);
    if (ink && !previous) ++bands;
    previous = ink;
  }
  return bands;
}

// inkPixels counts every blue pixel. The tests use it to tell a drawn glyph from an empty cell.
int inkPixels(const QImage& picture) {
  int count = 0;
  for (int r = 0; r < picture.height(); ++r)
    for (int c = 0; c < picture.width(); ++c) count += picture.pixel(c, r) == qRgb(0, 0, 255);
  return count;
}

// The script is appended to the server's root URL. The 10-second timeout keeps a hung server from
// stalling the test.
HttpReply get(const GlyphServerProcess& server, const QString& script) {
  HttpRequest request;
  request.url = server.rootUrl() + script;
  request.timeoutMs = 10000;
  return performRequest(request);
}

HttpReply post(const GlyphServerProcess& server, const QString& script, const QByteArray& body) {
  HttpRequest request;
  request.url = server.rootUrl() + script;
  request.post = true;
  request.body = body;
  request.timeoutMs = 10000;
  return performRequest(request);
}

// The query is eight lowercase hex digits, which the refusals below show the server requires.
// Which character comes back depends on the hand-out order, not on the query's value.
QByteArray fetchedCode(const GlyphServerProcess& server) {
  const HttpReply reply = get(server, QStringLiteral("getchar.cgi?00c0ffee"));
  EXPECT_TRUE(reply.ok) << reply.error.toStdString();
  return field(reply.body, "UNICODE");
}

// submission builds a putchar.cgi body: "LNFCSI=" followed by CRLF-ended "%KEY: value" headers and
// one stroke line, with the creator in GBK. The same code always gives the same bytes, so stored()
// can be compared byte for byte.
QByteArray submission(const char* code) {
  return "LNFCSI=%UNICODE: " + QByteArray(code) +
         "\r\n%VERSION: 1.11bc\r\n%DATE: 2026-12-12 10:00:00\r\n%CREATOR: " +
         CodePage::toGbk(QStringLiteral("张三")) + "\r\nH,0.1000;0.5000,0.9000;0.5000\r\n";
}

TEST(GlyphServerFonts, OneTwoThreeFromEveryFontWithTheirUnihanData) {
  struct Font {
    const char* name;
    int cell;
  };
  struct Character {
    const char* code;
    int bars;
    const char* strokes;
    const char* pinyin;
  };
  // Three fonts by three characters: nine glyphs, each checked against its own font's cell and the
  // Unihan values.
  for (const Font& font : {Font{"song40", 40}, Font{"cns24", 24}, Font{"unifont16", 16}})
    for (const Character& ch : {Character{"4E00", 1, "1", "yī"}, Character{"4E8C", 2, "2", "èr"},
                                Character{"4E09", 3, "3", "sān"}}) {
      SCOPED_TRACE(std::string(font.name) + " U+" + ch.code);
      const QByteArray text = GlyphServerProcess::printGlyph(
          QString::fromLatin1(ch.code), {QStringLiteral("--font"), QString::fromLatin1(font.name)});
      ASSERT_FALSE(text.isEmpty());
      EXPECT_EQ(QByteArray(ch.code), field(text, "UNICODE"));
      // The cell tells which font it came from: a wrong code mapping would
      // miss the glyph and fall back to another font, or draw another character.
      EXPECT_EQ(QByteArray::number(font.cell) + " 0", field(text, "DWIDTH"));
      EXPECT_EQ(QByteArray(ch.strokes), field(text, "STROKENUM"));
      // Pinyin is compared in GBK because the glyph text is GBK.
      EXPECT_EQ(CodePage::toGbk(QString::fromUtf8(ch.pinyin)), field(text, "PINYIN"));
      const QImage picture = glyphTextPicture(text);
      ASSERT_EQ(font.cell, picture.width());
      // 一, 二 and 三 have one, two and three horizontal bars, so the band count shows the right
      // character was drawn.
      EXPECT_EQ(ch.bars, inkBands(picture));
    }
}

TEST(GlyphServerFonts, EachFontTakesItsOwnStrokeCountAndReading) {
  // Unihan gives 骨 9 strokes in its simplified form and 10 in its traditional one.
  EXPECT_EQ("9",
            field(GlyphServerProcess::printGlyph(
                      QStringLiteral("9AA8"), {QStringLiteral("--font"), QStringLiteral("song40")}),
                  "STROKENUM"));
  EXPECT_EQ("10",
            field(GlyphServerProcess::printGlyph(
                      QStringLiteral("9AA8"), {QStringLiteral("--font"), QStringLiteral("cns24")}),
                  "STROKENUM"));
  // 乂 sits on the second plane of CNS 11643.
  const QByteArray yi = GlyphServerProcess::printGlyph(
      QStringLiteral("4E42"), {QStringLiteral("--font"), QStringLiteral("cns24")});
  // A width of 24 shows that cns24 itself drew the glyph and did not fall back to another font.
  EXPECT_EQ("24 0", field(yi, "DWIDTH"));
  EXPECT_GT(inkPixels(glyphTextPicture(yi)), 20);
}

TEST(GlyphServerFonts, TheToolReadsEveryFontsGlyphText) {
  for (const char* font : {"song40", "cns24", "unifont16"}) {
    SCOPED_TRACE(font);
    const QByteArray text = GlyphServerProcess::printGlyph(
        QStringLiteral("6C38"), {QStringLiteral("--font"), QString::fromLatin1(font)});
    // This is the client's own parsing path: GBK is decoded, the text split into lines, then
    // parsed.
    const GlyphReply glyph = ParseGlyph(SplitLines(CodePage::fromGbk(text)));
    ASSERT_TRUE(glyph.error.isEmpty()) << glyph.error.toStdString();
    EXPECT_EQ(QStringLiteral("6C38"), glyph.unicode);
    EXPECT_EQ(QStringLiteral("5"), glyph.strokeNum);
    EXPECT_EQ(QStringLiteral("yǒng"), glyph.pinyin);
    // The parsed picture, converted to RGB32, must match the test's rendering pixel for pixel.
    EXPECT_EQ(glyphTextPicture(text), glyph.picture.convertToFormat(QImage::Format_RGB32));
    // More ink pixels than twice the width rules out an empty or nearly empty glyph.
    EXPECT_GT(inkPixels(glyph.picture), glyph.picture.width() * 2);
  }
}

TEST(GlyphServer, HandsOutInTurnAndSkipsCharactersSentBack) {
  // The codes are handed out in the order listed, wrapping round after the last.
  GlyphServerProcess server({QStringLiteral("--codes"), QStringLiteral("6C38,56FD,5B57")});
  ASSERT_TRUE(server.listening()) << server.log().toStdString();
  EXPECT_EQ("6C38", fetchedCode(server));
  EXPECT_EQ("56FD", fetchedCode(server));
  EXPECT_EQ("5B57", fetchedCode(server));
  EXPECT_EQ("6C38", fetchedCode(server));

  // The body is stored verbatim, and 56FD leaves the rotation.
  const HttpReply sent = post(server, QStringLiteral("putchar.cgi"), submission("56FD"));
  ASSERT_TRUE(sent.ok) << sent.error.toStdString();
  EXPECT_EQ(200, sent.status);
  ASSERT_EQ(1, server.stored().size());
  EXPECT_EQ(submission("56FD"), server.stored()[0]);
  // The fourth fetch was 6C38, so next would be 56FD. It is skipped, giving 5B57, 6C38, 5B57.
  EXPECT_EQ("5B57", fetchedCode(server));
  EXPECT_EQ("6C38", fetchedCode(server));
  EXPECT_EQ("5B57", fetchedCode(server));

  // Once every character is back, they come round again.
  ASSERT_TRUE(post(server, QStringLiteral("putchar.cgi"), submission("6C38")).ok);
  ASSERT_TRUE(post(server, QStringLiteral("putchar.cgi"), submission("5B57")).ok);
  EXPECT_EQ("6C38", fetchedCode(server));
  EXPECT_EQ("56FD", fetchedCode(server));
  // stored() keeps the submissions in the order they arrived.
  EXPECT_EQ((QList<QByteArray>{submission("56FD"), submission("6C38"), submission("5B57")}),
            server.stored());
  // The third submission is logged under a numbered file name together with its code.
  EXPECT_TRUE(server.log().contains(QStringLiteral("putchar-000003.txt U+5B57")));
}

TEST(GlyphServer, RefusesRequestsTheToolNeverSends) {
  GlyphServerProcess server({QStringLiteral("--codes"), QStringLiteral("6C38,56FD")});
  ASSERT_TRUE(server.listening()) << server.log().toStdString();
  struct Case {
    const char* script;
    bool post;
    long status;
  };
  // A malformed or missing query gets 400, the wrong method 405, and an unknown script 404.
  for (const Case& c :
       {Case{"getchar.cgi?0000ABCD", false, 400}, Case{"getchar.cgi", false, 400},
        Case{"getchar.cgi?0000abcd1", false, 400}, Case{"getchar.cgi?0000abcd", true, 405},
        Case{"putchar.cgi", false, 405}, Case{"other.cgi", false, 404}}) {
    SCOPED_TRACE(c.script);
    const QString script = QString::fromLatin1(c.script);
    const HttpReply reply =
        c.post ? post(server, script, "LNFCSI=%UNICODE: 6C38\r\n") : get(server, script);
    EXPECT_FALSE(reply.ok);
    EXPECT_EQ(c.status, reply.status);
  }
  // A body beyond the limit is refused from its announced length alone.
  QTcpSocket socket;
  socket.connectToHost(QHostAddress::LocalHost, server.port());
  ASSERT_TRUE(socket.waitForConnected(5000));
  // A raw socket is used so the body can announce 2000000 bytes while only a few are sent. The
  // server answers from the Content-Length header without waiting for the rest.
  socket.write(
      "POST /cgi-bin/putchar.cgi HTTP/1.0\r\nContent-Length: 2000000\r\n\r\nLNFCSI=%UNICODE: 6C38");
  QByteArray answer;
  while (socket.waitForReadyRead(5000)) answer += socket.readAll();
  EXPECT_TRUE(answer.startsWith("HTTP/1.0 413 ")) << answer.constData();

  EXPECT_TRUE(server.stored().isEmpty());
  EXPECT_EQ("6C38", fetchedCode(server));  // nothing refused moved the queue on
}

TEST(GlyphServer, ServesWhatItHasWhenFontsOrUnihanAreMissing) {
  // An empty folder stands in for missing fonts or missing Unihan data.
  QTemporaryDir empty;
  {
    // Without fonts, the server serves the 16-wide Unifont glyph, and Unihan still gives the
    // stroke count.
    GlyphServerProcess server({QStringLiteral("--fonts"), empty.path(), QStringLiteral("--codes"),
                               QStringLiteral("6C38")});
    ASSERT_TRUE(server.listening()) << server.log().toStdString();
    const HttpReply reply = get(server, QStringLiteral("getchar.cgi?00000001"));
    ASSERT_TRUE(reply.ok);
    EXPECT_EQ("16 0", field(reply.body, "DWIDTH"));  // GNU Unifont
    EXPECT_EQ("5", field(reply.body, "STROKENUM"));
  }
  {
    // Without Unihan, song40 still draws the glyph, but the stroke and pinyin fields are left out
    // entirely.
    GlyphServerProcess server({QStringLiteral("--unihan"), empty.path(), QStringLiteral("--codes"),
                               QStringLiteral("6C38")});
    ASSERT_TRUE(server.listening()) << server.log().toStdString();
    const HttpReply reply = get(server, QStringLiteral("getchar.cgi?00000001"));
    ASSERT_TRUE(reply.ok);
    EXPECT_EQ("40 0", field(reply.body, "DWIDTH"));
    EXPECT_FALSE(reply.body.contains("STROKENUM"));
    EXPECT_FALSE(reply.body.contains("PINYIN"));
  }
  {
    // With no fonts and no Unifont file, getchar.cgi returns 503. putchar.cgi still stores
    // submissions, and the log names the code it could not draw.
    GlyphServerProcess server({QStringLiteral("--fonts"), empty.path(), QStringLiteral("--unifont"),
                               empty.filePath(QStringLiteral("unifont.hex")),
                               QStringLiteral("--codes"), QStringLiteral("6C38")});
    ASSERT_TRUE(server.listening()) << server.log().toStdString();
    const HttpReply reply = get(server, QStringLiteral("getchar.cgi?00000001"));
    EXPECT_FALSE(reply.ok);
    EXPECT_EQ(503, reply.status);
    EXPECT_TRUE(post(server, QStringLiteral("putchar.cgi"), submission("6C38")).ok);
    EXPECT_EQ(1, server.stored().size());
    EXPECT_TRUE(server.log().contains(QStringLiteral("U+6C38 is in none of the fonts")));
  }
}

// A burst of connections that send nothing, under a limit of 64 open files:
// the server used to accept until it ran out of descriptors and then never
// accepted again. Now it keeps fewer connections than it has descriptors,
// sheds quiet ones for new ones, and answers during and after the burst.
TEST(GlyphServer, AnswersDuringAndAfterABurstOfIdleConnections) {
  GlyphServerProcess server({QStringLiteral("--codes"), QStringLiteral("6C38")}, 64);
  ASSERT_TRUE(server.listening()) << server.log().toStdString();
  std::vector<std::unique_ptr<QTcpSocket>> burst;
  // 200 sockets, far more than the 64 open files the server may use.
  for (int i = 0; i < 200; ++i) {
    burst.push_back(std::make_unique<QTcpSocket>());
    burst.back()->connectToHost(QHostAddress::LocalHost, server.port());
  }
  // Every connection made (or already shed) is ahead of the next request.
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        return std::none_of(burst.begin(), burst.end(), [](const auto& socket) {
          return socket->state() == QAbstractSocket::HostLookupState ||
                 socket->state() == QAbstractSocket::ConnectingState;
        });
      },
      5000));
  // The request is made while the burst sockets are still open. The server must shed idle ones to
  // answer it.
  const HttpReply during = get(server, QStringLiteral("getchar.cgi?00000001"));
  EXPECT_TRUE(during.ok) << during.error.toStdString();
  EXPECT_EQ("6C38", field(during.body, "UNICODE"));
  // Counting sockets still connected shows that the server accepted part of the burst rather than
  // refusing it all.
  int open = 0;
  for (const auto& socket : burst) open += socket->state() == QAbstractSocket::ConnectedState;
  // Destroying the sockets closes every burst connection before the next request.
  burst.clear();
  const HttpReply after = get(server, QStringLiteral("getchar.cgi?00000002"));
  EXPECT_TRUE(after.ok) << after.error.toStdString();
  EXPECT_GT(open, 0);  // the burst really held connections
  // Fewer than 50 failed accepts for 200 connections shows the server stopped accepting once it
  // reached its own limit.
  EXPECT_LT(server.log().count(QStringLiteral("accept failed")), 50) << server.log().toStdString();
}

TEST(GlyphServer, ListensOnTheGivenPortOnly) {
  // Port 0 makes the system pick a free port. The probe is closed so the server can bind that
  // port.
  QTcpServer probe;
  ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
  const quint16 port = probe.serverPort();
  probe.close();
  GlyphServerProcess first({QStringLiteral("--port"), QString::number(port)});
  ASSERT_TRUE(first.listening()) << first.log().toStdString();
  EXPECT_EQ(port, first.port());
  EXPECT_TRUE(get(first, QStringLiteral("getchar.cgi?00000001")).ok);
  // The port is taken now: a second server reports it and does not start.
  GlyphServerProcess second({QStringLiteral("--port"), QString::number(port)});
  // A failed bind is reported in the log, and listening() stays false.
  EXPECT_FALSE(second.listening());
  EXPECT_TRUE(second.log().contains(QStringLiteral("cannot listen"))) << second.log().toStdString();
}

TEST(GlyphServerLog, EscapesWhatIsNotPrintable) {
  // From these cases: bytes from blank to '~' pass unchanged, every other byte becomes \x and two
  // uppercase hex digits, and a backslash is doubled.
  const struct {
    QByteArray raw;
    QByteArray logged;
  } cases[] = {
      {"GET /cgi-bin/getchar.cgi?00c0ffee HTTP/1.0", "GET /cgi-bin/getchar.cgi?00c0ffee HTTP/1.0"},
      {"\x1b[2J\x1b]0;owned\x07", "\\x1B[2J\\x1B]0;owned\\x07"},
      {QByteArray("a\0b\r\n\t\x7f", 7), "a\\x00b\\x0D\\x0A\\x09\\x7F"},
      // C1 controls (CSI is 9BH) and any other byte above 7FH.
      {"\x9b"
       "31m\xc2\x9b\xd5\xc5",
       "\\x9B31m\\xC2\\x9B\\xD5\\xC5"},
      // A backslash of the client's cannot pass for an escape of ours.
      {"\\x1B", "\\\\x1B"},
      {"", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.logged, glyphserver::printableForLog(c.raw)) << c.logged.constData();
}

// A client's request line reaches the operator's terminal only escaped: no
// escape sequence, no control character, one log line per request.
TEST(GlyphServer, LogsRequestLinesEscaped) {
  GlyphServerProcess server({QStringLiteral("--codes"), QStringLiteral("6C38")});
  ASSERT_TRUE(server.listening()) << server.log().toStdString();
  // The first line names an unknown script and gets 404. The second has no valid method and gets
  // 400. Both must be logged escaped.
  const QByteArray lines[] = {
      "GET /cgi-bin/\x1b[2J\x1b]0;owned\x07\x9b"
      "31m.cgi HTTP/1.0\r\n\r\n",
      "\x1b[31mBREW\x08\x08\x08\x08 /\r\n\r\n",
  };
  for (const QByteArray& request : lines) {
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, server.port());
    ASSERT_TRUE(socket.waitForConnected(5000));
    socket.write(request);
    QByteArray answer;
    while (socket.waitForReadyRead(5000)) answer += socket.readAll();
    EXPECT_TRUE(answer.startsWith("HTTP/1.0 40")) << answer.constData();
  }
  // A normal request after the two shows the server still answers, and its line is logged as well.
  ASSERT_TRUE(get(server, QStringLiteral("getchar.cgi?00000001")).ok);
  const QString log = server.log();
  EXPECT_TRUE(log.contains(
      QStringLiteral("GET /cgi-bin/\\x1B[2J\\x1B]0;owned\\x07\\x9B31m.cgi HTTP/1.0 -> 404")))
      << log.toStdString();
  EXPECT_TRUE(log.contains(QStringLiteral("\\x1B[31mBREW\\x08\\x08\\x08\\x08 / -> 400")))
      << log.toStdString();
  // Every character of the log is either a newline or printable ASCII, so no request can add lines
  // or control the terminal.
  for (const QChar c : log)
    EXPECT_TRUE(c == QLatin1Char('\n') || (c >= QLatin1Char(' ') && c < QChar(0x7F)))
        << "U+" << std::hex << int(c.unicode());
}

}  // namespace
}  // namespace zelk::stroke::test
