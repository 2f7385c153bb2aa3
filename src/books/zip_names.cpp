#include "books/zip_names.h"

#include <algorithm>
#include <vector>

#include "platform/code_page.h"

namespace zelk {

namespace {

// One character of a name as bytes: one byte, a double-byte code page 936
// character, or a UTF-8 sequence. A lead byte without a valid second byte
// stands alone, as the code page decoder reads it, so it cannot swallow the
// "." of a name that is not valid code page 936.
int charLength(const QByteArray& s, qsizetype i, bool utf8) {
  const auto c = static_cast<unsigned char>(s[i]);
  int n = 1;
  if (utf8) {
    if (c >= 0xF0)
      n = 4;
    else if (c >= 0xE0)
      n = 3;
    else if (c >= 0xC0)
      n = 2;
  } else if (c >= 0x81 && c <= 0xFE && i + 1 < s.size()) {
    const auto trail = static_cast<unsigned char>(s[i + 1]);
    if (trail >= 0x40 && trail <= 0xFE && trail != 0x7F) n = 2;
  }
  return static_cast<int>(std::min<qsizetype>(n, s.size() - i));
}

// One character of a name as a number: a single byte with ASCII letters
// folded to lower case, or the bytes of a longer character packed big-endian
// (never folded). Lead bytes of 0x81 and above keep longer characters apart
// from single bytes and from each other.
quint32 charCode(const char* s, int len) {
  if (len == 1) {
    const auto c = static_cast<unsigned char>(s[0]);
    return (c >= 'A' && c <= 'Z') ? c - 'A' + 'a' : c;
  }
  quint32 code = 0;
  for (int i = 0; i < len; ++i) code = (code << 8) | static_cast<unsigned char>(s[i]);
  return code;
}

std::vector<quint32> charCodes(const QByteArray& s, bool utf8) {
  std::vector<quint32> codes;
  codes.reserve(static_cast<size_t>(s.size()));
  for (qsizetype i = 0; i < s.size();) {
    const int len = charLength(s, i, utf8);
    codes.push_back(charCode(s.constData() + i, len));
    i += len;
  }
  return codes;
}

// A search text compiled for one name encoding. Matching runs the pattern's
// automaton over a bit set of positions (bit i: the first i pattern
// characters are matched), so its cost is name length × pattern length / 64
// at worst. A backtracking matcher can be made to spend name length × pattern
// length character steps on every entry by names built for it.
class WildcardPattern {
 public:
  WildcardPattern(const QByteArray& pattern, bool utf8) {
    const std::vector<quint32> codes = charCodes(pattern, utf8);
    std::vector<quint32> tokens;  // runs of "*" read as one
    for (quint32 c : codes) {
      if (c == '*' && !tokens.empty() && tokens.back() == '*') continue;
      tokens.push_back(c);
    }
    length_ = tokens.size();
    words_ = (length_ + 1 + 63) / 64;
    star_.assign(words_, 0);
    any_.assign(words_, 0);
    for (size_t i = 0; i < tokens.size(); ++i) {
      const size_t bit = i + 1;
      const quint64 mask = quint64{1} << (bit % 64);
      if (tokens[i] == '*') {
        star_[bit / 64] |= mask;
      } else if (tokens[i] == '?') {
        any_[bit / 64] |= mask;
      } else {
        auto it = std::lower_bound(literals_.begin(), literals_.end(), tokens[i],
                                   [](const Literal& l, quint32 c) { return l.code < c; });
        if (it == literals_.end() || it->code != tokens[i])
          it = literals_.insert(it, Literal{tokens[i], std::vector<quint64>(words_, 0)});
        it->bits[bit / 64] |= mask;
      }
    }
  }

  bool matches(const QByteArray& name, bool utf8, quint64* steps) const {
    std::vector<quint64> bufferA(words_, 0), bufferB(words_, 0);
    quint64* state = bufferA.data();
    quint64* next = bufferB.data();
    const quint64* star = star_.data();
    const quint64* any = any_.data();
    state[0] = 1;
    closeOverStars(state);
    quint64 spent = 0;
    bool alive = true;
    for (qsizetype i = 0; i < name.size() && alive;) {
      const int len = charLength(name, i, utf8);
      const quint32 code = charCode(name.constData() + i, len);
      i += len;
      const auto it = std::lower_bound(literals_.begin(), literals_.end(), code,
                                       [](const Literal& l, quint32 c) { return l.code < c; });
      const quint64* literal =
          (it != literals_.end() && it->code == code) ? it->bits.data() : nullptr;
      quint64 carry = 0, live = 0;
      for (size_t w = 0; w < words_; ++w) {
        const quint64 now = state[w];
        const quint64 accept = literal ? any[w] | literal[w] : any[w];
        next[w] = (((now << 1) | carry) & accept) | (now & star[w]);
        carry = now >> 63;
        live |= next[w];
      }
      spent += words_;
      std::swap(state, next);
      closeOverStars(state);
      alive = live != 0;
    }
    if (steps) *steps += spent;
    return alive && ((state[length_ / 64] >> (length_ % 64)) & 1) != 0;
  }

 private:
  struct Literal {
    quint32 code;
    std::vector<quint64> bits;
  };

  // A "*" also matches no character: reaching the position before it reaches
  // the one after. Runs of "*" are one token, so one pass is enough.
  void closeOverStars(quint64* state) const {
    quint64 carry = 0;
    for (size_t w = 0; w < words_; ++w) {
      const quint64 now = state[w];
      state[w] |= ((now << 1) | carry) & star_[w];
      carry = now >> 63;
    }
  }

  size_t length_ = 0;
  size_t words_ = 1;
  std::vector<quint64> star_, any_;
  std::vector<Literal> literals_;  // sorted by code
};

}  // namespace

class ZipEntrySearch::Pattern final : public WildcardPattern {
 public:
  using WildcardPattern::WildcardPattern;
};

ZipEntrySearch::ZipEntrySearch(const QString& text) : text_(text) {}
ZipEntrySearch::~ZipEntrySearch() = default;

bool ZipEntrySearch::matches(const ZipEntry& entry, quint64* steps) {
  std::unique_ptr<Pattern>& pattern = entry.utf8 ? utf8_ : gbk_;
  if (!pattern)
    pattern =
        std::make_unique<Pattern>(entry.utf8 ? text_.toUtf8() : CodePage::toGbk(text_), entry.utf8);
  QByteArray whole = entry.rawName;
  if (whole.endsWith('/')) whole.chop(1);
  // Read separators as "\"; in code page 936 a "\" byte can be the second
  // byte of a character, so replace per character, not per byte. The file
  // name part starts after the last separator character.
  QByteArray wholeBack;
  wholeBack.reserve(whole.size());
  qsizetype start = 0;
  for (qsizetype i = 0; i < whole.size();) {
    const int len = charLength(whole, i, entry.utf8);
    if (len == 1 && whole.at(i) == '/') {
      wholeBack.append('\\');
      start = i + 1;
    } else {
      wholeBack.append(whole.constData() + i, len);
    }
    i += len;
  }
  if (pattern->matches(wholeBack, entry.utf8, steps)) return true;
  return start > 0 && pattern->matches(whole.mid(start), entry.utf8, steps);
}

QString ZipEntry::fileName() const {
  QString n = name;
  if (n.endsWith(QLatin1Char('/'))) n.chop(1);
  return n.mid(n.lastIndexOf(QLatin1Char('/')) + 1);
}

bool ZipEntryMatches(const QString& searchText, const ZipEntry& entry) {
  return ZipEntrySearch(searchText).matches(entry);
}

bool ZipWildcardMatch(const QByteArray& pattern, const QByteArray& name, bool utf8,
                      quint64* steps) {
  return WildcardPattern(pattern, utf8).matches(name, utf8, steps);
}

}  // namespace zelk
