#pragma once

#include <QString>

namespace zelk::about {

inline constexpr const char* kAuthor1 = "林墨生";
inline constexpr const char* kAuthor1Mail = "lin.mosheng@zelkviewer.org";
inline constexpr const char* kAuthor2 = "乔云飞";
inline constexpr const char* kAuthor2Mail = "qiao.yunfei@zelkviewer.org";
inline constexpr const char* kContributor = "苏婉晴";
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
