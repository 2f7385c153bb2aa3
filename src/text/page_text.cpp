#include "text/page_text.h"

namespace zelk {
namespace {

char32_t FirstCharacter(const QString& text) {
  if (text.isEmpty()) return 0;
  if (text.size() >= 2 && text[0].isHighSurrogate() && text[1].isLowSurrogate())
    return QChar::surrogateToUcs4(text[0], text[1]);
  return text[0].unicode();
}

char32_t LastCharacter(const QString& text) {
  const qsizetype n = text.size();
  if (n == 0) return 0;
  if (n >= 2 && text[n - 2].isHighSurrogate() && text[n - 1].isLowSurrogate())
    return QChar::surrogateToUcs4(text[n - 2], text[n - 1]);
  return text[n - 1].unicode();
}

}  // namespace

bool IsCjkCharacter(char32_t c) {
  return (c >= 0x2E80 && c <= 0x2FDF)        // radicals
         || (c >= 0x3000 && c <= 0x303F)     // CJK symbols and punctuation
         || (c >= 0x3040 && c <= 0x30FF)     // kana
         || (c >= 0x3100 && c <= 0x31FF)     // bopomofo, kana extensions
         || (c >= 0x3400 && c <= 0x4DBF)     // extension A
         || (c >= 0x4E00 && c <= 0x9FFF)     // unified ideographs
         || (c >= 0xAC00 && c <= 0xD7AF)     // Hangul syllables
         || (c >= 0xF900 && c <= 0xFAFF)     // compatibility ideographs
         || (c >= 0xFE30 && c <= 0xFE4F)     // compatibility forms
         || (c >= 0xFF00 && c <= 0xFF60)     // full-width forms
         || (c >= 0x20000 && c <= 0x3FFFF);  // supplementary ideographs
}

namespace {

// True when `end` (the last word of a line) ends in a hyphen that breaks a
// word the next line's `start` goes on with: a letter before the hyphen and
// a small letter after the break ("scan-" / "ned").
bool BrokenWord(const QString& end, const QString& start) {
  const qsizetype n = end.size();
  if (n < 2 || start.isEmpty()) return false;
  const QChar hyphen = end[n - 1];
  const bool isHyphen =
      hyphen == QLatin1Char('-') || hyphen == QChar(0x00AD) || hyphen == QChar(0x2010);
  return isHyphen && end[n - 2].isLetter() && start[0].isLower();
}

// The words joined into text; `lineBreaks` keeps a paragraph's line breaks,
// otherwise its lines run on, and a word hyphenated at a line's end is
// joined again without its hyphen.
QString JoinWords(const std::vector<TextWord>& words, bool lineBreaks,
                  std::vector<qsizetype>* offsets) {
  QString text;
  if (offsets) {
    offsets->clear();
    offsets->reserve(words.size());
  }
  for (size_t i = 0; i < words.size(); ++i) {
    const TextWord& word = words[i];
    if (i > 0) {
      if (word.paragraphStart) {
        text += lineBreaks ? QStringLiteral("\n\n") : QStringLiteral("\n");
      } else if (word.lineStart && lineBreaks) {
        text += QLatin1Char('\n');
      } else if (word.lineStart && BrokenWord(words[i - 1].text, word.text)) {
        text.chop(1);
      } else if (!IsCjkCharacter(LastCharacter(text)) ||
                 !IsCjkCharacter(FirstCharacter(word.text))) {
        text += QLatin1Char(' ');
      }
    }
    if (offsets) offsets->push_back(text.size());
    text += word.text;
  }
  return text;
}

}  // namespace

QString PageText::plainText(std::vector<qsizetype>* offsets) const {
  return JoinWords(words, true, offsets);
}

QString PageText::searchText(std::vector<qsizetype>* offsets) const {
  return JoinWords(words, false, offsets);
}

bool PageText::keepable() const {
  return note == TextNote::None || note == TextNote::EmptyPage || note == TextNote::NoInk;
}

QString TextNoteText(TextNote note, const QString& detail) {
  switch (note) {
    case TextNote::None:
      return QString();
    case TextNote::EmptyPage:
      return QStringLiteral("empty page: no text");
    case TextNote::NoInk:
      return QStringLiteral("no ink on the page: no text");
    case TextNote::DecodeFailed:
      return QStringLiteral("cannot decode the page: ") + detail;
    case TextNote::TooLarge:
      return detail.isEmpty() ? QStringLiteral("the page is too large to recognise") : detail;
    case TextNote::NoLanguage:
      return QStringLiteral("language not installed: ") + detail;
    case TextNote::EngineFailed:
      return QStringLiteral("the recognition engine failed: ") + detail;
  }
  return QString();
}

}  // namespace zelk
