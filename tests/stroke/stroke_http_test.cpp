/*
 * Tests the blocking HTTP client and the stroke-splitting window against local test servers: an
 * in-process GlyphServer, a ProxyServer that demands a user and password, and a glyph server run
 * as its own process. The client tests call performRequest on a worker through run() and then
 * check what each server recorded. The window tests build a TmfStrokeSplit over fresh settings and
 * a StrokeSession, drive it by clicks, keys and direct handler calls, and answer its dialogs from
 * queued scripted answers. The session carries the stroke-order confirmation from one window to
 * the next, while the servers count requests and stored POST bodies for the checks. Most window
 * tests follow one order: open(), fetch or set rows, queue the dialog answers, start a send or a
 * close, then waitForRequest().
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QtConcurrent>
#include <cstdlib>

#include "platform/code_page.h"
#include "platform/own_module.h"
#include "stroke/glyph_text.h"
#include "stroke/glyph_view.h"
#include "stroke/send_rules.h"
#include "stroke/stroke_file.h"
#include "stroke/stroke_http.h"
#include "stroke/stroke_session.h"
#include "stroke/stroke_split_window.h"
#include "stroke_test_support.h"
#include "testkit/event_waits.h"
#include "testkit/glyph_server_process.h"
#include "testkit/scripted_dialogs.h"
#include "testkit/test_http_server.h"

namespace zelk::stroke::test {
namespace {

using Answer = Dialogs::Answer;

// Runs the blocking request on a worker while this thread serves the test
// servers. Every request here ends well within the limit: it only stops a
// test whose request never ends.
HttpReply run(const HttpRequest& request) {
  // QtConcurrent copies the request and runs performRequest on a pool thread. If the wait runs
  // out, the EXPECT records a failure, but f.result() still blocks until the worker returns.
  QFuture<HttpReply> f = QtConcurrent::run(performRequest, request);
  EXPECT_TRUE(zelk::test::waitForFinished(f, kDefaultRequestTimeoutMs));
  return f.result();
}

QByteArray glyphText() {
  // Both the body the server sends and the body a test expects come from this one call, so
  // comparing them checks the reply byte for byte.
  return renderedGlyphText(U'永', 40, QStringLiteral("5"), QStringLiteral("yǒng"));
}

TEST(HttpClient, GetSendsTheFixedHeadersOverHttp10) {
  GlyphServer server;
  server.setGlyphs({glyphText()});
  // The environment's proxy is not used for a direct connection.
  setenv("http_proxy", "http://127.0.0.1:1", 1);
  // The root URL ends at the script folder, so the server records the path with /cgi-bin/ in front
  // of the script name.
  HttpRequest request;
  request.url = server.rootUrl() + QStringLiteral("getchar.cgi?0000abcd");
  const HttpReply reply = run(request);
  // The variable is unset before any ASSERT, so a failing check cannot leave the unreachable proxy
  // set for the tests that follow.
  unsetenv("http_proxy");
  ASSERT_TRUE(reply.ok) << reply.error.toStdString();
  EXPECT_EQ(200, reply.status);
  EXPECT_EQ(glyphText(), reply.body);
  ASSERT_EQ(1u, server.requests().size());
  // The target is a bare path, not an absolute URL, so the request went straight to the server and
  // not through the proxy from the environment.
  const ReceivedRequest& r = server.requests()[0];
  EXPECT_EQ("GET", r.method);
  EXPECT_EQ("/cgi-bin/getchar.cgi?0000abcd", r.target);
  EXPECT_EQ("HTTP/1.0", r.version);
  EXPECT_EQ("Mozilla/3.0 (compatible)", r.headers.value("user-agent"));
  EXPECT_EQ("image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, */*", r.headers.value("accept"));
}

TEST(HttpClient, PostSendsTheBodyUnchanged) {
  GlyphServer server;
  HttpRequest request;
  request.url = server.rootUrl() + QStringLiteral("putchar.cgi");
  request.post = true;
  // The body mixes CRLF, two non-ASCII bytes, '+', '&', '=' and a trailing '%'. Any URL-encoding
  // or re-encoding on the way would break the equality below.
  request.body = QByteArray("LNFCSI=%UNICODE: 4E00\r\n\xd2\xbb a+b&c=%\r\n");
  const HttpReply reply = run(request);
  ASSERT_TRUE(reply.ok) << reply.error.toStdString();
  ASSERT_EQ(1, server.stored().size());
  // stored() holds the bodies of the POSTs the server received, in order.
  EXPECT_EQ(request.body, server.stored()[0]);
  EXPECT_EQ("application/x-www-form-urlencoded",
            server.requests()[0].headers.value("content-type"));
  EXPECT_EQ("POST", server.requests()[0].method);
}

TEST(HttpClient, ProxyWithUserAndPassword) {
  GlyphServer server;
  server.setGlyphs({glyphText()});
  // The password itself contains a colon, which tests how the credential pair is joined.
  ProxyServer proxy("lanfu", "pa:ss");
  HttpRequest request;
  request.url = server.rootUrl() + QStringLiteral("getchar.cgi?00000001");
  request.proxy = {QStringLiteral("127.0.0.1"), proxy.port(), QStringLiteral("lanfu"),
                   QStringLiteral("pa:ss")};
  HttpReply reply = run(request);
  ASSERT_TRUE(reply.ok) << reply.error.toStdString();
  EXPECT_EQ(glyphText(), reply.body);
  EXPECT_EQ(1, proxy.forwarded());
  // The Basic credential is base64 of user, colon and password, with the password's own colon kept
  // as it is.
  EXPECT_EQ(("Basic " + QByteArray("lanfu:pa:ss").toBase64()),
            proxy.requests()[0].headers.value("proxy-authorization"));
  // When a request goes through a proxy, its request line carries the absolute URL instead of a
  // path.
  EXPECT_TRUE(proxy.requests()[0].target.startsWith("http://127.0.0.1:"));

  // With a wrong password the proxy answers 407 itself. forwarded() stays at 1, so nothing reached
  // the glyph server, and the failed reply has no body.
  request.proxy.password = QStringLiteral("wrong");
  reply = run(request);
  EXPECT_FALSE(reply.ok);
  EXPECT_EQ(407, reply.status);
  EXPECT_TRUE(reply.body.isEmpty());
  EXPECT_EQ(1, proxy.forwarded());
}

TEST(HttpClient, FailuresOfTheServer) {
  GlyphServer server;
  HttpRequest request;
  request.url = server.rootUrl() + QStringLiteral("getchar.cgi?00000001");

  // Each run below uses the mode set just before it.
  server.setMode(GlyphServer::Mode::Error500);
  HttpReply reply = run(request);
  EXPECT_FALSE(reply.ok);
  EXPECT_EQ(500, reply.status);

  // An oversized answer is refused as a whole: the body is dropped and the error text says it was
  // larger.
  server.setMode(GlyphServer::Mode::Oversized);
  reply = run(request);
  EXPECT_FALSE(reply.ok);
  EXPECT_TRUE(reply.body.isEmpty());
  EXPECT_TRUE(reply.error.contains(QStringLiteral("larger"))) << reply.error.toStdString();

  server.setMode(GlyphServer::Mode::Hang);
  // The server never answers, so the request's own 300 ms limit must end it. The 5000 ms bound
  // fails if the request waited seconds past that limit.
  request.timeoutMs = 300;
  QElapsedTimer clock;
  clock.start();
  reply = run(request);
  EXPECT_FALSE(reply.ok);
  EXPECT_LT(clock.elapsed(), 5000);

  // Nobody listening.
  HttpRequest nowhere;
  // Nothing listens on port 1, so the connection fails before any HTTP exchange.
  nowhere.url = QStringLiteral("http://127.0.0.1:1/cgi-bin/getchar.cgi?0");
  EXPECT_FALSE(run(nowhere).ok);
  // Only web addresses.
  HttpRequest file;
  // A file URL is refused instead of read from disk.
  file.url = QStringLiteral("file:///etc/hostname");
  EXPECT_FALSE(run(file).ok);
}

// Without the client's module a request fails with the reason and sends
// nothing; with it back, requests go out again.
TEST(HttpClient, WithoutItsModuleARequestFailsWithTheReason) {
  GlyphServer server;
  server.setGlyphs({glyphText()});
  HttpRequest request;
  request.url = server.rootUrl() + QStringLiteral("getchar.cgi?00000001");
  // Remember the folder the client module is loaded from, so it can be put back afterwards.
  const QString built = OwnModuleFolders().front();
  QTemporaryDir empty;
  ASSERT_TRUE(empty.isValid());

  // With the module folder pointed at an empty directory, loading the client module fails.
  SetOwnModuleFolder(empty.path());
  const HttpReply reply = run(request);
  // The folder is restored before the checks, so a failed assertion cannot leave later tests
  // without the module.
  SetOwnModuleFolder(built);
  EXPECT_FALSE(reply.ok);
  EXPECT_EQ(reply.status, 0);
  // The error names the module file and the folder that was searched. Status 0 means no HTTP
  // exchange took place.
  EXPECT_EQ(reply.error,
            QStringLiteral("无法加载网络模块：http-client.so: not found in ") + empty.path());
  EXPECT_TRUE(server.requests().empty());

  // With the module back, the same request object goes out and reaches the server exactly once.
  EXPECT_TRUE(run(request).ok);
  EXPECT_EQ(server.requests().size(), 1u);
}

TEST(HttpClient, AbortEndsARequest) {
  GlyphServer server;
  server.setMode(GlyphServer::Mode::Hang);
  HttpRequest request;
  request.url = server.rootUrl() + QStringLiteral("getchar.cgi?1");
  // The worker gets a copy of the request, but that copy shares this atomic through the
  // shared_ptr. Storing true here is therefore seen by the running request.
  request.abort = std::make_shared<std::atomic_bool>(false);
  QFuture<HttpReply> f = QtConcurrent::run(performRequest, request);
  // Aborted once it is in the hanging server's hands, not before it starts.
  ASSERT_TRUE(QTest::qWaitFor([&] { return server.requests().size() == 1; }, 5000));
  // The abort, not a timeout, must end the request against the hanging server within 5 seconds.
  request.abort->store(true);
  ASSERT_TRUE(zelk::test::waitForFinished(f, 5000));
  EXPECT_FALSE(f.result().ok);
}

// ---- the window against the local servers ----

class StrokeNetworkTest : public ::testing::Test {
 protected:
  // Every window test starts with fresh settings backed by the keyring map and pointed at the
  // in-process server. That server serves 永, and the picture it renders is also written into
  // expectedPicture for later comparison.
  void SetUp() override {
    settings = freshSettings(&keyring);
    settings->RootURL = server.rootUrl();
    settings->ContributorName = QStringLiteral("张三");
    server.setGlyphs({renderedGlyphText(U'永', 40, QStringLiteral("5"), QStringLiteral("yǒng"),
                                        &expectedPicture)});
  }
  void TearDown() override {
    // The window was built over *settings, so it is destroyed first.
    window.reset();
    settings.reset();
  }
  void open() {
    window = std::make_unique<TmfStrokeSplit>(*settings, session);
    // A 2-second request limit keeps the tests against a hanging server short, unless a test sets
    // its own.
    window->setRequestTimeout(2000);
    window->show();
    // Processing events lets the show take effect before the test starts clicking.
    QCoreApplication::processEvents();
  }
  bool waitForRequest() {
    // True once no request is running; the wait gives up after 10 seconds.
    return QTest::qWaitFor([this] { return !window->requestRunning(); }, 10000);
  }
  QString lastLog() const {
    // The last line of the log pane is the newest message.
    return window->mmLogWin->toPlainText().split(QLatin1Char('\n')).last();
  }
  // Clicks pixel (c, r) of the glyph on the screen.
  void clickPixel(int c, int r) {
    // Maps a picture pixel to the centre of its cell on the widget. For example, a 40-pixel
    // picture on a 400-wide widget sends column 3 to x = 3.5 × 400 / 40 = 35.
    const QImage& p = window->imChar->picture();
    const QSize s = window->imChar->size();
    QTest::mouseClick(
        window->imChar, Qt::LeftButton, Qt::NoModifier,
        QPoint(int((c + 0.5) * s.width() / p.width()), int((r + 0.5) * s.height() / p.height())));
  }
  // Stroke pixels are the ones drawn pure blue, collected row by row from top to bottom.
  std::vector<QPoint> strokePixels() const {
    std::vector<QPoint> pixels;
    const QImage& p = window->imChar->picture();
    for (int r = 0; r < p.height(); ++r)
      for (int c = 0; c < p.width(); ++c)
        if (p.pixel(c, r) == qRgb(0, 0, 255)) pixels.emplace_back(c, r);
    return pixels;
  }

  GlyphServer server;
  QImage expectedPicture;
  std::map<QString, QString> keyring;
  // Held by pointer so SetUp can build the settings from the keyring and TearDown can drop them
  // after the window.
  std::unique_ptr<RegsConfigure> settings;
  // A fresh run: the stroke-order reminder not yet confirmed.
  StrokeSession session;
  // The scripted dialogs answer from queues, so every answer must be queued before the action that
  // shows the dialog.
  zelk::test::ScopedScriptedDialogs dialogs;
  std::unique_ptr<TmfStrokeSplit> window;
};

// The real collection server in its own process, handing out 永 from the
// 40-pixel Song font with its Unihan stroke count and reading, reached through
// a proxy that wants a user and password. The window starts with an analysis
// that a fetch must clear.
class ProxiedGlyphServerTest : public StrokeNetworkTest {
 protected:
  // The base SetUp runs first, then RootURL is moved to the separate server process. The
  // in-process server therefore receives nothing, which the proxy test checks.
  void SetUp() override {
    StrokeNetworkTest::SetUp();
    // If the server process failed to start, the test stops here and shows its log.
    ASSERT_TRUE(glyphServer.listening()) << glyphServer.log().toStdString();
    settings->RootURL = glyphServer.rootUrl();
    settings->UseProxy = 1;
    settings->Proxy = QStringLiteral("127.0.0.1");
    settings->ProxyPort = proxy.port();
    settings->ProxyUserName = QStringLiteral("lanfu");
    // The proxy password goes through its own setter, which stores it via the keyring and not as a
    // plain field.
    settings->setProxyPassword(QStringLiteral("s3cret"));
    open();
    // A stroke row and a comment are set after opening the window, so a successful fetch has
    // something to clear.
    window->strokeList().setRows({QStringLiteral("H,0.1;0.1,0.2;0.2")});
    window->setComment(QStringLiteral("old"));
  }

  // A fetch counts as successful only when the log ends with the success line for U_6C38.
  void fetch() {
    window->btGetChar->click();
    ASSERT_TRUE(waitForRequest());
    ASSERT_EQ(QStringLiteral(">>获取成功：U_6C38"), lastLog());
  }
  // Five strokes, each from two stroke pixels, named 横 by its button.
  void markFiveStrokes() {
    // Stroke s uses pixels s*4 and s*4+1, so the highest index used is 17. More than 20 stroke
    // pixels are required.
    const std::vector<QPoint> pixels = strokePixels();
    ASSERT_GT(pixels.size(), 20u);
    for (int s = 0; s < 5; ++s) {
      clickPixel(pixels[s * 4].x(), pixels[s * 4].y());
      clickPixel(pixels[s * 4 + 1].x(), pixels[s * 4 + 1].y());
      // Exactly two key points must be pending before the first stroke button turns them into one
      // stroke row.
      ASSERT_EQ(2, window->lbCoord->count());
      QTest::mouseClick(window->strokeButtons[0].button, Qt::LeftButton);
    }
    // Five named strokes mean five rows in the stroke list.
    ASSERT_EQ(5, window->lbStrokeList->count());
  }
  void fetchAndMark() {
    ASSERT_NO_FATAL_FAILURE(fetch());
    ASSERT_NO_FATAL_FAILURE(markFiveStrokes());
  }
  void send() {
    QTest::mouseClick(window->btPutChar, Qt::LeftButton);
    ASSERT_TRUE(waitForRequest());
  }

  GlyphServerProcess glyphServer{{QStringLiteral("--font"), QStringLiteral("song40"),
                                  QStringLiteral("--codes"), QStringLiteral("6C38")}};
  ProxyServer proxy{"lanfu", "s3cret"};
};

// The expected picture is replaced by the one parsed from the glyph the separate process prints,
// so the comparison is against what that process serves.
TEST_F(ProxiedGlyphServerTest, FetchShowsTheServedGlyphAndClearsTheAnalysis) {
  const QByteArray served = GlyphServerProcess::printGlyph(
      QStringLiteral("6C38"), {QStringLiteral("--font"), QStringLiteral("song40")});
  expectedPicture = glyphTextPicture(served);
  ASSERT_EQ(40, expectedPicture.width());
  window->btGetChar->click();
  // The fetch button stays disabled while the request runs, and is enabled again once it ends.
  EXPECT_FALSE(window->btGetChar->isEnabled());
  EXPECT_EQ(QStringLiteral(">>正在通过代理127.0.0.1获取汉字点阵..."), lastLog());
  ASSERT_TRUE(waitForRequest());
  EXPECT_TRUE(window->btGetChar->isEnabled());
  EXPECT_EQ(QStringLiteral(">>获取成功：U_6C38"), lastLog());
  EXPECT_EQ(QStringLiteral("6C38"), window->edUnicode->text());
  EXPECT_EQ(QStringLiteral("永"), window->lbUnicode->text());
  EXPECT_EQ(QStringLiteral("5"), window->edStrokeNum->text());
  EXPECT_EQ(QStringLiteral("yǒng"), window->edPinYin->text());
  // The shown picture is converted to RGB32 to match the expected picture's format before
  // comparing.
  EXPECT_EQ(expectedPicture, window->imChar->picture().convertToFormat(QImage::Format_RGB32));
  EXPECT_EQ(0, window->lbStrokeList->count());
  EXPECT_TRUE(window->comment().isEmpty());
  // A fetch leaves Timer1 stopped, whereas a successful send starts it.
  EXPECT_FALSE(window->Timer1->isActive());
}

TEST_F(ProxiedGlyphServerTest, FetchGoesThroughTheProxyWithAFreshToken) {
  ASSERT_NO_FATAL_FAILURE(fetch());
  ASSERT_EQ(1, proxy.forwarded());
  EXPECT_TRUE(server.requests().empty());
  // The process log shows that the request arrived and was answered with 200 for U+6C38 from
  // song40.
  EXPECT_TRUE(glyphServer.log().contains(QStringLiteral("getchar.cgi?")) &&
              glyphServer.log().contains(QStringLiteral("-> 200 U+6C38 song40")))
      << glyphServer.log().toStdString();
  // Through the proxy the target is absolute, and the query is a fresh token of exactly eight
  // lowercase hex digits.
  EXPECT_TRUE(
      QRegularExpression(
          QStringLiteral("^http://127\\.0\\.0\\.1:\\d+/cgi-bin/getchar\\.cgi\\?[0-9a-f]{8}$"))
          .match(QString::fromLatin1(proxy.requests()[0].target))
          .hasMatch())
      << proxy.requests()[0].target.constData();
}

TEST_F(ProxiedGlyphServerTest, StrokesAreMarkedOnTheFetchedGlyph) {
  ASSERT_NO_FATAL_FAILURE(fetchAndMark());
  // Marking strokes on a fetched glyph must show no dialog at all.
  EXPECT_TRUE(dialogs->messages().isEmpty());
}

TEST_F(ProxiedGlyphServerTest, AnimationDrawsEveryStrokeToTheEnd) {
  ASSERT_NO_FATAL_FAILURE(fetchAndMark());
  window->btAni->click();
  // animationTag returns to 0 when the animation ends; by then the overlay must hold 50 lines for
  // these five strokes.
  ASSERT_TRUE(QTest::qWaitFor([this] { return window->animationTag() == 0; }, 10000));
  EXPECT_EQ(50, window->imChar->overlayLineCount());
}

TEST_F(ProxiedGlyphServerTest, SendAsksForTheStrokeOrderThenPostsTheAnalysis) {
  ASSERT_NO_FATAL_FAILURE(fetchAndMark());
  dialogs->queueAnswer(Answer::Ok);  // the stroke-order reminder
  QTest::mouseClick(window->btPutChar, Qt::LeftButton);
  // The stroke-order reminder is shown before any request starts.
  EXPECT_EQ(QStringList{QString::fromUtf8(kConfirmOrderText)}, dialogs->messages());
  EXPECT_EQ(QStringLiteral("提示"), dialogs->shown().back().title);
  EXPECT_FALSE(window->btPutChar->isEnabled());
  ASSERT_TRUE(waitForRequest());
  EXPECT_TRUE(window->btPutChar->isEnabled());
  EXPECT_TRUE(lastLog().startsWith(QStringLiteral(">>发送U6C38"))) << lastLog().toStdString();
  EXPECT_TRUE(window->Timer1->isActive());
  ASSERT_EQ(1, glyphServer.stored().size());
  // The proxy forwarded two requests: the fetch and this send.
  EXPECT_EQ(2, proxy.forwarded());

  // The date written into the body is read back and fed into the expected body, so the exact
  // comparison does not depend on the clock.
  const QByteArray body = glyphServer.stored()[0];
  const QRegularExpressionMatch date =
      QRegularExpression(QStringLiteral("%DATE: ([^\r]*)\r\n")).match(QString::fromLatin1(body));
  ASSERT_TRUE(date.hasMatch());
  QStringList entries;
  for (int i = 0; i < window->lbStrokeList->count(); ++i)
    entries << window->lbStrokeList->item(i)->text();
  EXPECT_EQ(submissionBody(strokeFileLines(QStringLiteral("6C38"), QStringLiteral("张三"),
                                           date.captured(1), entries),
                           QString()),
            body);
  // The body starts with the form field name and then the header lines, separated by CRLF.
  EXPECT_TRUE(body.startsWith("LNFCSI=%UNICODE: 6C38\r\n%VERSION: 1.11bc\r\n"));
  EXPECT_TRUE(body.contains("%CREATOR: \xd5\xc5\xc8\xfd\r\n"));
}

TEST_F(ProxiedGlyphServerTest, TheReminderIsAskedOncePerRun) {
  ASSERT_NO_FATAL_FAILURE(fetchAndMark());
  dialogs->queueAnswer(Answer::Ok);
  ASSERT_NO_FATAL_FAILURE(send());
  ASSERT_EQ(1, dialogs->messages().size());
  // The second send has no queued answer. It passes only because the reminder is not shown again.
  ASSERT_NO_FATAL_FAILURE(send());
  EXPECT_EQ(1, dialogs->messages().size());
  EXPECT_EQ(2, glyphServer.stored().size());
}

// The confirmation belongs to the session, not to a window: a second window
// of the run sends without asking, a window of a new run asks again.
TEST_F(StrokeNetworkTest, TheReminderHoldsForEveryWindowOfTheSession) {
  // Sets the code and four rows, then calls the send handler directly instead of clicking.
  const auto sendFourStrokes = [this](const QString& code) {
    window->edUnicode->setText(code);
    window->strokeList().setRows(QStringList(4, QStringLiteral("H,0.1;0.5,0.9;0.5")));
    window->N7Click();
    ASSERT_TRUE(waitForRequest());
  };
  open();
  dialogs->queueAnswer(Answer::Ok);
  ASSERT_NO_FATAL_FAILURE(sendFourStrokes(QStringLiteral("4E00")));
  ASSERT_EQ(1, dialogs->messages().size());
  // Destroying the window does not reset the session's confirmation.
  window.reset();

  open();
  ASSERT_NO_FATAL_FAILURE(sendFourStrokes(QStringLiteral("4E01")));
  EXPECT_EQ(1, dialogs->messages().size());
  window.reset();

  // A new StrokeSession stands for a new run, with the reminder not yet confirmed.
  StrokeSession nextRun;
  window = std::make_unique<TmfStrokeSplit>(*settings, nextRun);
  window->setRequestTimeout(2000);
  window->show();
  dialogs->queueAnswer(Answer::Ok);
  ASSERT_NO_FATAL_FAILURE(sendFourStrokes(QStringLiteral("4E02")));
  window.reset();
  // Three sends produced only two reminders: the second window of the first session was not asked.
  EXPECT_EQ(QStringList(2, QString::fromUtf8(kConfirmOrderText)), dialogs->messages());
  EXPECT_EQ(3, server.stored().size());
}

TEST_F(StrokeNetworkTest, ReminderAskedAgainAfterCancelAndCommentSent) {
  open();
  window->edUnicode->setText(QStringLiteral("4E00"));
  window->strokeList().setRows(QStringList(4, QStringLiteral("H,0.1;0.5,0.9;0.5")));
  // Cancel on the reminder starts no request, stores nothing, and leaves the confirmation
  // unrecorded.
  dialogs->queueAnswer(Answer::Cancel);
  window->N7Click();
  EXPECT_FALSE(window->requestRunning());
  EXPECT_TRUE(server.stored().isEmpty());

  // Ctrl: the comment editor comes first, then the reminder again.
  dialogs->queueText(QStringLiteral("第一行\n第二行"));
  dialogs->queueAnswer(Answer::Ok);
  // A right click with Ctrl on the send button opens the comment editor before the reminder.
  QTest::mouseClick(window->btPutChar, Qt::RightButton, Qt::ControlModifier);
  ASSERT_TRUE(waitForRequest());
  EXPECT_EQ(QStringList(2, QString::fromUtf8(kConfirmOrderText)), dialogs->messages());
  ASSERT_EQ(1, server.stored().size());
  // The comment follows a blank line after the strokes. Each of its lines is converted to GBK and
  // ends with CRLF, between %COMMENT: and %ENDCOMMENT.
  EXPECT_TRUE(server.stored()[0].endsWith(
      "H,0.1;0.5,0.9;0.5\r\n\r\n%COMMENT:\r\n" + CodePage::toGbk(QStringLiteral("第一行")) +
      "\r\n" + CodePage::toGbk(QStringLiteral("第二行")) + "\r\n%ENDCOMMENT\r\n"));
  // Answering OK this time records the confirmation in the session.
  EXPECT_TRUE(session.orderConfirmed());
}

TEST_F(StrokeNetworkTest, FailedFetchesKeepTheAnalysis) {
  ProxyServer proxy("lanfu", "s3cret");
  settings->UseProxy = 1;
  settings->Proxy = QStringLiteral("127.0.0.1");
  settings->ProxyPort = proxy.port();
  settings->ProxyUserName = QStringLiteral("lanfu");
  // A wrong proxy password makes the proxy answer 407 to the first fetch.
  settings->setProxyPassword(QStringLiteral("wrong"));
  open();
  // Lowered to 300 ms so the hanging mode ends quickly.
  window->setRequestTimeout(300);
  window->strokeList().setRows({QStringLiteral("H,0.1;0.1,0.2;0.2")});
  window->keyPoints().add(QStringLiteral("0.1000;0.1000"));
  window->setComment(QStringLiteral("kept"));
  const QImage picture = window->imChar->picture();

  // Checks that a failed fetch changed nothing: the failure line, the one stroke row, the one key
  // point, the comment, the picture and the enabled fetch button.
  auto expectUnchanged = [&](const char* what) {
    EXPECT_EQ(QString::fromUtf8(TmfStrokeSplit::kFailureLine), lastLog()) << what;
    EXPECT_EQ(1, window->lbStrokeList->count()) << what;
    EXPECT_EQ(1, window->lbCoord->count()) << what;
    EXPECT_EQ(QStringLiteral("kept"), window->comment()) << what;
    EXPECT_EQ(picture, window->imChar->picture()) << what;
    EXPECT_TRUE(window->btGetChar->isEnabled()) << what;
  };

  window->btGetCharClick();  // the proxy answers 407
  ASSERT_TRUE(waitForRequest());
  expectUnchanged("407");
  // The 407 came from the proxy itself; nothing was forwarded.
  EXPECT_EQ(0, proxy.forwarded());

  // Turning the proxy off sends the following fetches straight to the in-process server in each
  // failing mode.
  window->cbUseProxy->click();
  for (GlyphServer::Mode mode :
       {GlyphServer::Mode::Error500, GlyphServer::Mode::Oversized, GlyphServer::Mode::Hang}) {
    server.setMode(mode);
    window->btGetCharClick();
    ASSERT_TRUE(waitForRequest());
    expectUnchanged(mode == GlyphServer::Mode::Hang ? "hang" : "status or size");
  }
  // Failures are reported only in the log, never in a dialog.
  EXPECT_TRUE(dialogs->messages().isEmpty());
}

TEST_F(StrokeNetworkTest, BadGlyphShowsItsMessageButStillResets) {
  // The BBX and DWIDTH of this glyph do not fit the cell the window expects, so it is rejected
  // with the cell-size message.
  server.setGlyphs(
      {QByteArray("UNICODE 4E00\nSTROKENUM 1\nDWIDTH 301 0\nBBX 8 1 0 0\nBITMAP\nFF\nENDCHAR\n")});
  open();
  window->strokeList().setRows({QStringLiteral("H,0.1;0.1,0.2;0.2")});
  const QImage picture = window->imChar->picture();
  // OK answers the cell-size message.
  dialogs->queueAnswer(Answer::Ok);
  window->btGetCharClick();
  EXPECT_EQ(QStringLiteral(
                ">>正在获取在汉字点阵...(如果此时计算机防火墙提示有外向的连接，请允许本次连接)"),
            lastLog());
  ASSERT_TRUE(waitForRequest());
  // The picture is kept, yet the strokes are still cleared, the code is taken over and the success
  // line is logged.
  EXPECT_EQ(QStringList{QString::fromUtf8(kCellSizeText)}, dialogs->messages());
  EXPECT_EQ(picture, window->imChar->picture());
  EXPECT_EQ(0, window->lbStrokeList->count());
  EXPECT_EQ(QStringLiteral("4E00"), window->edUnicode->text());
  EXPECT_EQ(QStringLiteral(">>获取成功：U_4E00"), lastLog());
}

TEST_F(StrokeNetworkTest, CountMismatchOnA40PixelGlyphNeedsTheUncheckedSend) {
  // The server gives 國 a count of 11, and the test marks 10 strokes.
  server.setGlyphs({renderedGlyphText(U'國', 40, QStringLiteral("11"), QStringLiteral("guó"))});
  open();
  window->btGetCharClick();
  ASSERT_TRUE(waitForRequest());
  ASSERT_EQ(40, window->imChar->picture().width());
  window->strokeList().setRows(QStringList(10, QStringLiteral("S,0.5;0.1,0.5;0.9")));
  dialogs->queueAnswer(Answer::Ok);
  // On a 40-pixel glyph, the checked send refuses the mismatch with the count message and starts
  // no request.
  window->N7Click();
  EXPECT_EQ(QStringList{QString::fromUtf8(kStrokeCountText)}, dialogs->messages());
  EXPECT_FALSE(window->requestRunning());

  dialogs->queueText(QStringLiteral("繁体字少一画"));
  dialogs->queueAnswer(Answer::Ok);
  // N12 sends without the count check: the comment editor comes first, then the reminder.
  window->N12Click();
  ASSERT_TRUE(waitForRequest());
  EXPECT_EQ(kConfirmOrderText, dialogs->messages().last().toStdString());
  ASSERT_EQ(1, server.stored().size());
  EXPECT_TRUE(server.stored()[0].contains("%COMMENT:\r\n" +
                                          CodePage::toGbk(QStringLiteral("繁体字少一画"))));
}

TEST_F(StrokeNetworkTest, ClosingDuringAHangingRequestDoesNotWait) {
  server.setMode(GlyphServer::Mode::Hang);
  open();
  // A 60-second limit means only closing the window can end this request early.
  window->setRequestTimeout(60000);
  window->btGetCharClick();
  ASSERT_TRUE(window->requestRunning());
  // Closed while the server holds the request.
  ASSERT_TRUE(QTest::qWaitFor([this] { return server.requests().size() == 1; }, 5000));
  QElapsedTimer clock;
  clock.start();
  // Destroying the window while the server holds the request must return well within 5 seconds.
  window.reset();
  EXPECT_LT(clock.elapsed(), 5000);
}

TEST_F(StrokeNetworkTest, NoSecondSendWhileOneRuns) {
  // hold() keeps the server from answering until release().
  server.hold();
  // Confirmed beforehand, so no reminder gets in the way.
  session.confirmOrder();
  open();
  window->edUnicode->setText(QStringLiteral("4E00"));
  window->strokeList().setRows(QStringList(4, QStringLiteral("H,0.1;0.5,0.9;0.5")));
  QTest::mouseClick(window->btPutChar, Qt::LeftButton);
  ASSERT_TRUE(QTest::qWaitFor([this] { return server.requests().size() == 1; }, 5000));
  EXPECT_FALSE(window->btPutChar->isEnabled());
  const QString log = window->mmLogWin->toPlainText();
  // A second click and a direct handler call while the send runs must add nothing to the log.
  QTest::mouseClick(window->btPutChar, Qt::LeftButton);
  window->N7Click();
  EXPECT_EQ(log, window->mmLogWin->toPlainText());  // no second send began
  EXPECT_TRUE(window->requestRunning());
  // Once every request has ended, any send the clicks started has reached the server.
  server.release();
  ASSERT_TRUE(waitForRequest());
  EXPECT_EQ(1u, server.requests().size());
  EXPECT_EQ(1, server.stored().size());
}

// Ctrl+S, then Ctrl+N while the server holds the answer to the send: the fetch
// must neither cancel the send the server has taken in nor clear its strokes.
// Nor may a send start while a fetch runs.
TEST_F(StrokeNetworkTest, OneRequestAtATimeWhateverStartsTheOther) {
  session.confirmOrder();
  open();
  QApplication::setActiveWindow(window.get());
  window->setFocus();
  window->edUnicode->setText(QStringLiteral("4E00"));
  const QStringList five(5, QStringLiteral("H,0.1000;0.5000,0.9000;0.5000"));
  window->strokeList().setRows(five);
  // Names the fetch and send commands that are currently enabled, as buttons, menu items and
  // actions.
  auto enabledCommands = [this] {
    QStringList names;
    const std::pair<const char*, bool> commands[] = {{"btGetChar", window->btGetChar->isEnabled()},
                                                     {"miGetChar", window->miGetChar->isEnabled()},
                                                     {"btPutChar", window->btPutChar->isEnabled()},
                                                     {"N7", window->N7->isEnabled()},
                                                     {"N12", window->N12->isEnabled()}};
    for (const auto& [name, enabled] : commands)
      if (enabled) names << QString::fromLatin1(name);
    return names;
  };
  const QStringList all = enabledCommands();
  // At rest all five commands are enabled.
  ASSERT_EQ(5, all.size());
  // Every way of starting a fetch or a send: shortcuts, buttons, menu items, handlers.
  auto tryEveryCommand = [this] {
    QTest::keyClick(window.get(), Qt::Key_N, Qt::ControlModifier);
    QTest::keyClick(window.get(), Qt::Key_S, Qt::ControlModifier);
    QTest::mouseClick(window->btGetChar, Qt::LeftButton);
    QTest::mouseClick(window->btPutChar, Qt::LeftButton);
    window->miGetChar->trigger();
    window->N7->trigger();
    window->N12->trigger();
    window->btGetCharClick();
    window->N7Click();
    window->N12Click();
  };

  server.hold();
  QTest::keyClick(window.get(), Qt::Key_S, Qt::ControlModifier);
  ASSERT_TRUE(window->requestRunning());
  // Once stored() holds the body, the send is in the server's hands.
  ASSERT_TRUE(QTest::qWaitFor([this] { return server.stored().size() == 1; }, 5000));
  EXPECT_TRUE(enabledCommands().isEmpty()) << enabledCommands().join(' ').toStdString();
  QString log = window->mmLogWin->toPlainText();
  tryEveryCommand();
  EXPECT_EQ(log, window->mmLogWin->toPlainText());
  // The rows still match, so no fetch ran; a fetch would have cleared them.
  EXPECT_EQ(five, window->strokeList().rows());
  server.release();
  ASSERT_TRUE(waitForRequest());
  EXPECT_TRUE(lastLog().startsWith(QStringLiteral(">>发送U4E00"))) << lastLog().toStdString();
  // No failure line, so none of the attempts cancelled the held send.
  EXPECT_FALSE(
      window->mmLogWin->toPlainText().contains(QString::fromUtf8(TmfStrokeSplit::kFailureLine)));
  EXPECT_EQ(five, window->strokeList().rows());
  EXPECT_EQ(all, enabledCommands());
  // Only the one send reached the server.
  EXPECT_EQ(1u, server.requests().size());

  server.hold();
  QTest::keyClick(window.get(), Qt::Key_N, Qt::ControlModifier);
  ASSERT_TRUE(window->requestRunning());
  // A fetch stores nothing, so its arrival is seen by one held answer instead.
  ASSERT_TRUE(QTest::qWaitFor([this] { return server.heldAnswers() == 1; }, 5000));
  EXPECT_TRUE(enabledCommands().isEmpty()) << enabledCommands().join(' ').toStdString();
  log = window->mmLogWin->toPlainText();
  tryEveryCommand();
  EXPECT_EQ(log, window->mmLogWin->toPlainText());
  server.release();
  ASSERT_TRUE(waitForRequest());
  EXPECT_EQ(QStringLiteral(">>获取成功：U_6C38"), lastLog());
  EXPECT_EQ(all, enabledCommands());
  EXPECT_EQ(2u, server.requests().size());
  // Still one stored body: no send started during the fetch.
  EXPECT_EQ(1, server.stored().size());
  // No dialog appeared at any point, since the order was confirmed beforehand.
  EXPECT_TRUE(dialogs->shown().empty());
}

// Strokes that neither the server nor a file holds since their last change
// are lost with the window: every way of closing it asks first, and "no"
// keeps it open. Ctrl+X closes even from an edit, where one expects "cut".
TEST_F(StrokeNetworkTest, ClosingAsksWhileTheStrokesAreNeitherSentNorSaved) {
  session.confirmOrder();
  open();
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("U4E00.csi"));
  // After a close the window is shown and activated again, so keys and shortcuts reach it.
  auto reopen = [this] {
    window->show();
    QCoreApplication::processEvents();
    QApplication::setActiveWindow(window.get());
  };
  reopen();
  window->edUnicode->setText(QStringLiteral("4E00"));
  const QStringList five(5, QStringLiteral("H,0.1000;0.5000,0.9000;0.5000"));
  window->strokeList().setRows(five);

  const std::pair<const char*, std::function<void()>> ways[] = {
      {"Ctrl+X in an edit",
       [this] {
         window->edUnicode->setFocus();
         QTest::keyClick(window->edUnicode, Qt::Key_X, Qt::ControlModifier);
       }},
      {"退出", [this] { window->N4->trigger(); }},
      {"close box",
       [this] {
         QCloseEvent closeBox;
         QCoreApplication::sendEvent(window->windowHandle(), &closeBox);
       }},
  };
  // Closes the window one way; true when it asked first.
  auto closeBy = [&](const std::function<void()>& way) {
    const size_t before = dialogs->shown().size();
    way();
    QCoreApplication::processEvents();
    return dialogs->shown().size() > before;
  };
  for (const auto& [what, way] : ways) {
    // No keeps the window open with its strokes.
    dialogs->queueAnswer(Answer::No);
    EXPECT_TRUE(closeBy(way)) << what;
    EXPECT_TRUE(window->isVisible()) << what;
    EXPECT_EQ(five, window->strokeList().rows()) << what;
    ASSERT_FALSE(dialogs->shown().empty());
    const auto& asked = dialogs->shown().back();
    EXPECT_EQ(QStringLiteral("提示"), asked.title) << what;
    EXPECT_EQ(QString::fromUtf8(TmfStrokeSplit::kCloseUnkeptText), asked.text) << what;
    EXPECT_EQ(Dialogs::Buttons::YesNo, asked.buttons) << what;
  }
  // Yes lets the first way close the window.
  dialogs->queueAnswer(Answer::Yes);
  EXPECT_TRUE(closeBy(ways[0].second));
  EXPECT_FALSE(window->isVisible());
  reopen();

  // Saved: every way closes without a word, until a stroke changes.
  dialogs->queueText(file);
  // Saves to the path queued as text, which marks the strokes as kept.
  window->ToolButton7Click();
  for (const auto& [what, way] : ways) {
    EXPECT_FALSE(closeBy(way)) << what;
    EXPECT_FALSE(window->isVisible()) << what;
    reopen();
  }
  window->strokeList().select(2);
  // Marking row 2 changes a stroke, so the strokes are no longer kept.
  window->btMarkTaiwanClick();
  dialogs->queueAnswer(Answer::No);
  EXPECT_TRUE(closeBy(ways[1].second));
  EXPECT_TRUE(window->isVisible());
  // Loaded from the file, the strokes are kept there again.
  dialogs->queueText(file);
  // Loading from the saved file makes the strokes kept again.
  window->ToolButton6Click();
  EXPECT_FALSE(closeBy(ways[1].second));
  reopen();

  // Sent: not while the server still holds the answer, nor after a failure;
  // once the send has gone through.
  const QStringList six(6, QStringLiteral("S,0.5000;0.1000,0.5000;0.9000"));
  window->strokeList().setRows(six);
  // While the send is held, its strokes are not yet counted as kept.
  server.hold();
  QTest::keyClick(window.get(), Qt::Key_S, Qt::ControlModifier);
  ASSERT_TRUE(window->requestRunning());
  dialogs->queueAnswer(Answer::No);
  EXPECT_TRUE(closeBy(ways[2].second));
  EXPECT_TRUE(window->isVisible());
  server.release();
  ASSERT_TRUE(waitForRequest());
  ASSERT_TRUE(lastLog().startsWith(QStringLiteral(">>发送U4E00"))) << lastLog().toStdString();
  // After the send succeeds, the window closes without asking.
  EXPECT_FALSE(closeBy(ways[2].second));
  EXPECT_FALSE(window->isVisible());
  reopen();

  window->strokeList().setRows(QStringList(4, QStringLiteral("P,0.5000;0.1000,0.5000;0.9000")));
  // A failed send leaves the strokes unkept, so closing still asks.
  server.setMode(GlyphServer::Mode::Error500);
  window->N7Click();
  ASSERT_TRUE(waitForRequest());
  ASSERT_EQ(QString::fromUtf8(TmfStrokeSplit::kFailureLine), lastLog());
  dialogs->queueAnswer(Answer::No);
  EXPECT_TRUE(closeBy(ways[0].second));
  EXPECT_TRUE(window->isVisible());

  // A fetch clears the strokes: nothing left to lose.
  server.setMode(GlyphServer::Mode::Normal);
  // A successful fetch empties the stroke list, so closing no longer asks.
  window->btGetCharClick();
  ASSERT_TRUE(waitForRequest());
  EXPECT_EQ(0, window->strokeList().count());
  EXPECT_FALSE(closeBy(ways[0].second));
  EXPECT_FALSE(window->isVisible());
  // Every queued answer and text was used.
  EXPECT_EQ(0u, dialogs->pending());
}

// A name from a stroke file keeps the name edit's limit of 20 characters, in
// the window, in the files it saves and in what it sends.
TEST_F(StrokeNetworkTest, LongNameFromAStrokeFileIsCutBeforeItIsSavedOrSent) {
  session.confirmOrder();
  open();
  QTemporaryDir dir;
  const QString name = QStringLiteral("贡献者的名字比二十个字符还要长得多的一位朋友ABC");
  ASSERT_GT(name.size(), 20);
  const QString cut = name.left(20);
  const QString loadedPath = dir.filePath(QStringLiteral("named.csi"));
  {
    QFile file(loadedPath);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The file holds a %CREATOR line with the long name and four strokes, encoded the way stroke
    // files are.
    file.write(encodeLines(QStringList{QStringLiteral("%CREATOR: ") + name} +
                           QStringList(4, QStringLiteral("H,0.1000;0.5000,0.9000;0.5000"))));
  }
  dialogs->queueText(loadedPath);
  window->ToolButton6Click();
  EXPECT_EQ(cut, window->edContributor->text());
  // The cut name is also written back into the settings.
  EXPECT_EQ(cut, settings->ContributorName);
  EXPECT_EQ(QStringLiteral(">>文件中的用户名超过20个字符，已截为“%1”。").arg(cut), lastLog());

  const QString savedPath = dir.filePath(QStringLiteral("U4E00.csi"));
  window->edUnicode->setText(QStringLiteral("4E00"));
  dialogs->queueText(savedPath);
  window->ToolButton7Click();
  QFile saved(savedPath);
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
  const QByteArray savedBytes = saved.readAll();
  // The saved file carries the cut name, converted to GBK.
  EXPECT_TRUE(savedBytes.contains("%CREATOR: " + CodePage::toGbk(cut) + "\r\n"));

  window->N7Click();
  ASSERT_TRUE(waitForRequest());
  ASSERT_EQ(1, server.stored().size());
  EXPECT_TRUE(server.stored()[0].contains("%CREATOR: " + CodePage::toGbk(cut) + "\r\n"))
      << server.stored()[0].constData();
  // None of the cut-off tail reaches the server.
  EXPECT_FALSE(server.stored()[0].contains(CodePage::toGbk(name.mid(20))));
}

TEST_F(StrokeNetworkTest, EmptyServerAddressDoesNothing) {
  // With no server address a fetch starts no request and writes nothing to the log.
  settings->RootURL.clear();
  open();
  window->btGetCharClick();
  EXPECT_FALSE(window->requestRunning());
  // The log pane holds only its heading.
  EXPECT_EQ(QStringLiteral("输出信息："), window->mmLogWin->toPlainText());
}

// Only the fetch button, its menu item and Ctrl+N fetch: Enter in an edit, in
// a list or after a click on the glyph presses no button and keeps the analysis.
TEST_F(StrokeNetworkTest, EnterFetchesNothing) {
  ProxyServer proxy("lanfu", "s3cret");
  settings->UseProxy = 1;  // the proxy edits take input only then
  settings->Proxy = QStringLiteral("127.0.0.1");
  settings->ProxyPort = proxy.port();
  settings->ProxyUserName = QStringLiteral("lanfu");
  settings->setProxyPassword(QStringLiteral("s3cret"));
  open();
  QApplication::setActiveWindow(window.get());
  // An all-blue picture makes every pixel a stroke pixel, so a click anywhere adds a key point.
  QImage blue(40, 40, QImage::Format_RGB32);
  blue.fill(qRgb(0, 0, 255));
  window->imChar->setPicture(blue);
  window->strokeList().setRows({QStringLiteral("H,0.1000;0.1000,0.2000;0.2000")});
  window->keyPoints().add(QStringLiteral("0.1000;0.1000"));
  window->setComment(QStringLiteral("kept"));
  const QString log = window->mmLogWin->toPlainText();

  auto pressEnter = [&](QWidget* target, const char* where) {
    // Both the main Return key and the keypad Enter are tried.
    for (auto [key, mods] : {std::pair{Qt::Key_Return, Qt::KeyboardModifiers()},
                             std::pair{Qt::Key_Enter, Qt::KeyboardModifiers(Qt::KeypadModifier)}}) {
      // The key point count is taken before each key press and compared after it.
      const int points = window->lbCoord->count();
      QTest::keyClick(target, key, mods);
      EXPECT_FALSE(window->requestRunning()) << where;
      EXPECT_TRUE(window->btGetChar->isEnabled()) << where;
      EXPECT_EQ(log, window->mmLogWin->toPlainText()) << where;
      ASSERT_EQ(1, window->lbStrokeList->count()) << where;
      EXPECT_EQ(QStringLiteral("H,0.1000;0.1000,0.2000;0.2000"),
                window->lbStrokeList->item(0)->text())
          << where;
      EXPECT_EQ(points, window->lbCoord->count()) << where;
      EXPECT_EQ(QStringLiteral("kept"), window->comment()) << where;
      EXPECT_EQ(blue, window->imChar->picture()) << where;
    }
  };
  // The proxy edits take input only because UseProxy is set, and each target is checked to be
  // enabled before it gets focus.
  const std::pair<const char*, QWidget*> targets[] = {
      {"服务器地址", window->edBaoju},     {"设定用户名", window->edContributor},
      {"代理服务器", window->edProxy},     {"端口", window->edProxyPort},
      {"登录用户名", window->edProxyUser}, {"口令", window->edProxyPass},
      {"Unicode", window->edUnicode},      {"推荐笔画数", window->edStrokeNum},
      {"汉语拼音", window->edPinYin},      {"key points", window->lbCoord},
      {"strokes", window->lbStrokeList},
  };
  for (const auto& [where, target] : targets) {
    ASSERT_TRUE(target->isEnabled()) << where;
    target->setFocus();
    pressEnter(target, where);
  }
  // A click on the glyph gives the window the focus, for the catalogue letters.
  const QSize s = window->imChar->size();
  QTest::mouseClick(window->imChar, Qt::LeftButton, Qt::NoModifier,
                    QPoint(s.width() / 2, s.height() / 2));
  // One point was added before, so the click makes two.
  ASSERT_EQ(2, window->lbCoord->count());
  ASSERT_EQ(window.get(), QApplication::focusWidget());
  // With the window itself focused, Enter must still press no button.
  pressEnter(window.get(), "after a key point");

  // Ctrl+N still fetches, and its request is the first and only one.
  QTest::keyClick(window.get(), Qt::Key_N, Qt::ControlModifier);
  ASSERT_TRUE(window->requestRunning());
  ASSERT_TRUE(waitForRequest());
  EXPECT_EQ(QStringLiteral(">>获取成功：U_6C38"), lastLog());
  // The proxy and the server each saw exactly one request, the one from Ctrl+N.
  EXPECT_EQ(1u, proxy.requests().size());
  EXPECT_EQ(1u, server.requests().size());
}

// The code is shown as the server sent it, however long.
TEST_F(StrokeNetworkTest, LongCodeFromTheServerShowsWhole) {
  QByteArray text = renderedGlyphText(U'永', 40, QStringLiteral("5"), QStringLiteral("yǒng"));
  ASSERT_TRUE(text.contains("UNICODE 6C38\n"));
  // The code is replaced by a 12-character one, which the window must show unshortened.
  text.replace("UNICODE 6C38\n", "UNICODE 0000006C38AB\n");
  server.setGlyphs({text});
  open();
  window->btGetCharClick();
  ASSERT_TRUE(waitForRequest());
  EXPECT_EQ(QStringLiteral("0000006C38AB"), window->edUnicode->text());
  EXPECT_EQ(QStringLiteral(">>获取成功：U_0000006C38AB"), lastLog());
}

TEST_F(StrokeNetworkTest, GlyphOf24PixelsSendsWithoutCountCheck) {
  // The server gives 字 a count of 12, and the test marks 11 strokes.
  server.setGlyphs({renderedGlyphText(U'字', 24, QStringLiteral("12"), QStringLiteral("zì"))});
  open();
  window->btGetCharClick();
  ASSERT_TRUE(waitForRequest());
  ASSERT_EQ(24, window->imChar->picture().width());
  window->strokeList().setRows(QStringList(11, QStringLiteral("S,0.5;0.1,0.5;0.9")));
  dialogs->queueAnswer(Answer::Ok);
  window->N7Click();
  ASSERT_TRUE(waitForRequest());
  // On a 24-pixel glyph the mismatch is not checked: only the reminder is shown, and the send goes
  // through.
  EXPECT_EQ(QStringList{QString::fromUtf8(kConfirmOrderText)}, dialogs->messages());
  EXPECT_EQ(1, server.stored().size());
}

}  // namespace
}  // namespace zelk::stroke::test
