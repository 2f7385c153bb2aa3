#pragma once

#include <QRect>
#include <QString>
#include <QtGlobal>
#include <vector>

namespace zelk {

// One recognised word: its box in page pixels (top-left origin, the page's
// own resolution), the engine's confidence from 0 to 100, and where it
// stands in the page's lines.
struct TextWord {
  QRect box;
  float confidence = 0;
  QString text;
  bool lineStart = false;       // first word of a line
  bool paragraphStart = false;  // first word of a paragraph (also a line start)

  bool operator==(const TextWord&) const = default;
};

// Why a page has no text, or none worth keeping.
enum class TextNote {
  None,          // recognised; `words` may still be empty
  EmptyPage,     // the page has no pixels (0 x 0, or nothing decoded)
  NoInk,         // the page is all paper: nothing to recognise
  DecodeFailed,  // the page could not be read or decoded (`detail` says why)
  TooLarge,      // the page is past the page layer's size cap
  NoLanguage,    // a language asked for is not installed (`detail` names it)
  EngineFailed,  // the recognition engine could not start or stopped
};

// The text of one page: its words in reading order, as the engine gives
// them, and a note when there are none.
struct PageText {
  std::vector<TextWord> words;
  TextNote note = TextNote::None;
  QString detail;

  // The words as plain text: a space between two words of a line unless both
  // sides are CJK characters (the engine splits Chinese text into single
  // characters), a line break between lines and an empty line between
  // paragraphs. `offsets`, when given, receives where each word begins in it.
  QString plainText(std::vector<qsizetype>* offsets = nullptr) const;

  // The words as find looks through them: as plainText, but a paragraph's
  // lines run on as one line (a phrase the typesetter broke at a line's end
  // is found), joined as the words within a line are, or with no hyphen and
  // no space where a word hyphenated at the line's end goes on ("scan-" /
  // "ned" is "scanned"); paragraphs stay apart. A word's text there may
  // then be one character shorter than its own: the next word begins
  // where it ends.
  QString searchText(std::vector<qsizetype>* offsets = nullptr) const;

  // True for the notes that say the page was read and holds no text, which
  // is kept like recognised text; the others are failures tried again.
  bool keepable() const;
};

// The note in English, with its detail; empty for TextNote::None.
QString TextNoteText(TextNote note, const QString& detail);

// True for characters written without spaces between words: CJK ideographs,
// kana, Hangul, CJK and full-width punctuation.
bool IsCjkCharacter(char32_t c);

}  // namespace zelk
