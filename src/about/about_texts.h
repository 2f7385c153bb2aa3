#pragma once

#include <QString>

namespace zelk::about {

// Names are translated too: an English page shows them in pinyin.
inline constexpr const char* kAboutContext = "About";
inline constexpr const char* kAuthor1 = QT_TRANSLATE_NOOP("About", "林墨生");
inline constexpr const char* kAuthor1Mail = "lin.mosheng@zelkviewer.org";
inline constexpr const char* kAuthor2 = QT_TRANSLATE_NOOP("About", "乔云飞");
inline constexpr const char* kAuthor2Mail = "qiao.yunfei@zelkviewer.org";
inline constexpr const char* kContributor = QT_TRANSLATE_NOOP("About", "苏婉晴");
inline constexpr const char* kHomePage = "http://www.zelkviewer.org/";

// The memos of the four text pages.
QString AuthorsText();
QString TermsText();
QString HistoryText();
QString ThanksText();
// The thank-you note of the picture page.
QString ThankYouNote();
// The version line of the picture page, naming the system it runs on.
QString VersionLine();

}  // namespace zelk::about
