/*
 * Turns numbers into text and back by way of decimal digits. Formatting takes digits from
 * std::to_chars into a Digits value, then either rounds it and lays it over a tokenized pattern,
 * or prints it in the general form. Parsing goes the other way: culture text is rewritten into the
 * plain form std::from_chars reads. RoundAwayFromZero uses both directions, so it rounds exactly
 * as the patterns do. Separators come from the Culture passed in.
 */
#include "engine/platform/NumberFormat.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <limits>
#include <string>
#include <system_error>
#include <vector>

namespace engine {

namespace {

// A decimal magnitude: 0.d[0]d[1]...d[count-1] x 10^scale, no leading or trailing zero digit.
// count == 0 is zero.
struct Digits {
  // Large enough for the 17 digits a double can need and the 20 of the largest unsigned long long.
  char d[24] = {};
  int count = 0;
  // 12.345 is "12345" with scale 2; 0.05 is "5" with scale -1; 1200 is "12" with scale 4.
  int scale = 0;
  bool negative = false;
};

// The scale counts from the first digit, so dropping zeros at the end leaves it valid. Zero gets
// scale 0, which the layout code relies on to produce no digits.
void TrimTrailingZeros(Digits& x) {
  while (x.count > 0 && x.d[x.count - 1] == '0') --x.count;
  if (x.count == 0) x.scale = 0;
}

// Reads to_chars' scientific output "d.ddde+XX".
void FromScientific(const char* first, const char* last, Digits& x) {
  const char* p = first;
  for (; p != last && *p != 'e'; ++p)
    if (*p >= '0' && *p <= '9' && x.count < static_cast<int>(sizeof x.d)) x.d[x.count++] = *p;
  int exp = 0;
  if (p != last) {
    ++p;
    bool neg = p != last && *p == '-';
    // The sign is stripped by hand because from_chars does not accept a leading '+'.
    if (p != last && (*p == '+' || *p == '-')) ++p;
    std::from_chars(p, last, exp);
    if (neg) exp = -exp;
  }
  // The text has one digit before its point and Digits has none, hence the + 1: "1.25e+02" becomes
  // "125" with scale 3.
  x.scale = exp + 1;
  // Leading zero only for the value zero ("0e+00").
  if (x.count > 0 && x.d[0] == '0') x.count = 0;
  TrimTrailingZeros(x);
}

// The shortest round-trip digits of the value in its own type (so 0.1f gives "1", not 0.1000000015).
template <class F>
Digits DigitsOfFloating(F v) {
  Digits x;
  // signbit also sees the sign of -0.0, which a comparison with zero would miss.
  x.negative = std::signbit(v);
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::scientific);
  FromScientific(buf, r.ptr, x);
  return x;
}

Digits DigitsOf(double v) { return DigitsOfFloating(v); }
Digits DigitsOf(float v) { return DigitsOfFloating(v); }

Digits DigitsOf(unsigned long long magnitude, bool negative) {
  Digits x;
  x.negative = negative;
  char buf[32];
  auto r = std::to_chars(buf, buf + sizeof buf, magnitude);
  x.count = static_cast<int>(r.ptr - buf);
  for (int i = 0; i < x.count; ++i) x.d[i] = buf[i];
  x.scale = x.count;
  if (magnitude == 0) x.count = 0;
  TrimTrailingZeros(x);
  return x;
}

// Keeps `decimals` digits after the point; a dropped part of one half or more rounds the
// magnitude up (halves away from zero).
void RoundDigits(Digits& x, int decimals) {
  if (x.count == 0) return;
  // The number of leading digits that survive, in a wider type so the sum cannot overflow. 12.345
  // to 2 decimals keeps 2 + 2 = 4 digits; the next one is '5', so 1234 becomes 1235.
  long long keep = static_cast<long long>(x.scale) + decimals;
  if (keep >= x.count) return;
  // The first digit lies at least one place below the one that decides the rounding, so the value
  // is under a half: 0.04 to 0 decimals has keep -1.
  if (keep < 0) {
    x.count = 0;
    x.scale = 0;
    return;
  }
  int k = static_cast<int>(keep);
  // With keep 0 the first digit itself decides: 0.6 to 0 decimals rounds up to 1 through the i < 0
  // branch below.
  bool up = x.d[k] >= '5';
  x.count = k;
  if (up) {
    int i = k - 1;
    while (i >= 0 && x.d[i] == '9') --i;
    // The kept digits were all nines, or there were none: 9.99 to 1 decimal becomes "1" with scale
    // 2, which is 10.
    if (i < 0) {
      x.d[0] = '1';
      x.count = 1;
      x.scale += 1;
    } else {
      ++x.d[i];
      // The nines passed over would turn into trailing zeros, so they are cut instead: 1.996 to 2
      // decimals ends as "2".
      x.count = i + 1;
    }
  }
  TrimTrailingZeros(x);
}

std::string NonFinite(double v) {
  if (std::isnan(v)) return "NaN";
  return v < 0 ? "-Infinity" : "Infinity";
}

struct Token {
  enum Kind { Zero, Hash, Point, Comma, Percent, Literal } kind;
  std::string text;  // Literal only
};

std::vector<Token> Tokenize(std::string_view pattern) {
  std::vector<Token> out;
  // Neighbouring literal pieces are joined into one token.
  auto literal = [&](std::string_view s) {
    if (!out.empty() && out.back().kind == Token::Literal) out.back().text += s;
    else out.push_back({Token::Literal, std::string(s)});
  };
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    char c = pattern[i];
    switch (c) {
      case '0': out.push_back({Token::Zero, {}}); break;
      case '#': out.push_back({Token::Hash, {}}); break;
      case '.': out.push_back({Token::Point, {}}); break;
      case ',': out.push_back({Token::Comma, {}}); break;
      case '%': out.push_back({Token::Percent, {}}); break;
      case '\\':
        // A backslash at the very end of the pattern has nothing to escape and is dropped.
        if (i + 1 < pattern.size()) literal(pattern.substr(++i, 1));
        break;
      case '\'':
      case '"': {
        std::size_t end = pattern.find(c, i + 1);
        // A quote that is not closed runs to the end of the pattern.
        if (end == std::string_view::npos) end = pattern.size();
        literal(pattern.substr(i + 1, end - i - 1));
        i = end;
        break;
      }
      default: literal(pattern.substr(i, 1)); break;
    }
  }
  return out;
}

bool IsPlaceholder(const Token& t) { return t.kind == Token::Zero || t.kind == Token::Hash; }

// Works in three stages: count what the pattern asks for, scale and round the digits to fit, then
// walk the tokens and emit. The rounding has to come after the scaling, so that the decimals apply
// to the number shown.
std::string FormatPattern(Digits x, std::string_view pattern, const Culture& culture) {
  std::vector<Token> tokens = Tokenize(pattern);
  // The first point splits the pattern, and later ones print nothing. Without a point this stays
  // at tokens.size(), so the whole pattern is the integer section and the fraction loops do not
  // run.
  std::size_t point = tokens.size();
  for (std::size_t i = 0; i < tokens.size(); ++i)
    if (tokens[i].kind == Token::Point) {
      point = i;
      break;
    }

  // Integer section: placeholder count, first '0', grouping and scaling commas.
  int intPlaceholders = 0, firstZero = -1;
  std::size_t lastIntPlaceholder = tokens.size();
  for (std::size_t i = 0; i < point; ++i)
    if (IsPlaceholder(tokens[i])) {
      if (tokens[i].kind == Token::Zero && firstZero < 0) firstZero = intPlaceholders;
      ++intPlaceholders;
      lastIntPlaceholder = i;
    }
  bool grouping = false;
  int scaleCommas = 0;
  for (std::size_t i = 0; i < point; ++i) {
    if (tokens[i].kind != Token::Comma) continue;
    // In "#,##0" the comma stands before the last placeholder and turns grouping on; in "0,," both
    // follow it and divide by 1000 each. A comma before the first placeholder, or after the point,
    // has no effect.
    if (lastIntPlaceholder != tokens.size() && i < lastIntPlaceholder) {
      // A comma counts for grouping only between digit placeholders.
      bool placeholderBefore = false;
      for (std::size_t j = 0; j < i; ++j) placeholderBefore |= IsPlaceholder(tokens[j]);
      grouping |= placeholderBefore;
    } else if (lastIntPlaceholder != tokens.size()) {
      ++scaleCommas;
    }
  }
  // A '#' to the right of the first '0' also forces a digit: "#,##0" needs 1, but "0##" needs 3.
  int minInt = firstZero < 0 ? 0 : intPlaceholders - firstZero;

  int maxDec = 0, minDec = 0;
  for (std::size_t i = point + 1; i < tokens.size(); ++i)
    if (IsPlaceholder(tokens[i])) {
      ++maxDec;
      // The last '0' sets the minimum, so "0.#0" shows at least two decimals and "0.0#" at least
      // one.
      if (tokens[i].kind == Token::Zero) minDec = maxDec;
    }

  int percents = 0;
  for (const Token& t : tokens) percents += t.kind == Token::Percent ? 1 : 0;
  // Only the scale moves, so no precision is lost. 0.256 with "0.#%" goes from scale 0 to 2 and
  // prints "25.6%". Zero must keep scale 0, or the loop below would give it extra digits.
  if (x.count > 0) x.scale += 2 * percents - 3 * scaleCommas;
  RoundDigits(x, maxDec);

  // Integer digits, left-padded to the minimum.
  std::string intDigits;
  // Places past the stored digits are zeros, as in 1200. A value below 1 yields no digits here, so
  // 0.5 prints ".5" with "#.##" and "0.5" with "0.##".
  for (int i = 0; i < x.scale; ++i) intDigits += i < x.count ? x.d[i] : '0';
  if (static_cast<int>(intDigits.size()) < minInt) intDigits.insert(0, minInt - intDigits.size(), '0');
  std::string fracDigits;
  // A negative index stands for a zero between the point and the first digit: 0.05 has scale -1
  // and yields "05".
  for (int i = x.scale; i < x.count; ++i) fracDigits += i < 0 ? '0' : x.d[i];
  if (static_cast<int>(fracDigits.size()) < minDec) fracDigits.append(minDec - fracDigits.size(), '0');

  std::string out;
  // Tested after rounding, when a small value may have become zero. The sign goes ahead of leading
  // literal text: -5 with "$0" is "-$5".
  if (x.negative && x.count > 0) out += '-';
  const int shown = static_cast<int>(intDigits.size());
  auto emitDigit = [&](int index) {  // index into intDigits
    out += intDigits[index];
    // The number of digits still to come on the right; a separator follows when it is a multiple
    // of three, so 1234567 gets one after the 1 and one after the 4.
    int pos = shown - 1 - index;
    if (grouping && pos > 0 && pos % 3 == 0) out += culture.GroupSeparator();
  };
  // Emits the leading digits that have no placeholder of their own: 12345 with "0" sends "1234"
  // here and leaves the 5 to the placeholder. Nothing is cut off when the pattern is too short.
  auto emitOverflow = [&] {
    for (int i = 0; i < shown - intPlaceholders; ++i) emitDigit(i);
  };
  int k = 0;
  bool overflowDone = false;
  for (std::size_t i = 0; i < point; ++i) {
    const Token& t = tokens[i];
    if (IsPlaceholder(t)) {
      if (!overflowDone) {
        emitOverflow();
        overflowDone = true;
      }
      // Placeholders are matched to digits from the right. With "###" and 42 the first has pos 2,
      // finds no digit and prints nothing; the other two print 4 and 2.
      int pos = intPlaceholders - 1 - k++;
      if (pos < shown) emitDigit(shown - 1 - pos);
    } else if (t.kind == Token::Literal) {
      out += t.text;
    } else if (t.kind == Token::Percent) {
      out += '%';
    }
  }
  // A pattern such as ".00" has no integer placeholder, so the integer digits go out just before
  // the point: 12.5 gives "12.50".
  if (!overflowDone) emitOverflow();

  int j = 0;
  for (std::size_t i = point; i < tokens.size(); ++i) {
    const Token& t = tokens[i];
    if (i == point) {
      // No decimals left means no separator: 3 with "0.##" is "3".
      if (!fracDigits.empty()) out += culture.DecimalSeparator();
    } else if (IsPlaceholder(t)) {
      if (j < static_cast<int>(fracDigits.size())) out += fracDigits[j];
      ++j;
    } else if (t.kind == Token::Literal) {
      out += t.text;
    } else if (t.kind == Token::Percent) {
      out += '%';
    }
  }
  return out;
}

std::string FormatGeneral(const Digits& x, int precision, const Culture& culture) {
  std::string out;
  if (x.negative) out += '-';
  if (x.count == 0) return out + '0';
  // A value with more digits than the precision may stay plain for longer: 1234567890123456 has 16
  // digits and scale 16, so it prints in full.
  int maxDigits = x.count > precision ? x.count : precision;
  if (x.scale > maxDigits || x.scale < -3) {
    out += x.d[0];
    if (x.count > 1) {
      out += culture.DecimalSeparator();
      out.append(x.d + 1, x.d + x.count);
    }
    // Scientific form puts one digit before the separator, so the exponent is one less than the
    // scale: 1e15 has scale 16.
    int e = x.scale - 1;
    out += e < 0 ? "E-" : "E+";
    int mag = e < 0 ? -e : e;
    if (mag < 10) out += '0';
    out += std::to_string(mag);
    return out;
  }
  if (x.scale <= 0) {
    out += '0';
    out += culture.DecimalSeparator();
    out.append(static_cast<std::size_t>(-x.scale), '0');
    out.append(x.d, x.d + x.count);
  } else if (x.scale >= x.count) {
    out.append(x.d, x.d + x.count);
    out.append(static_cast<std::size_t>(x.scale - x.count), '0');
  } else {
    out.append(x.d, x.d + x.scale);
    out += culture.DecimalSeparator();
    out.append(x.d + x.scale, x.d + x.count);
  }
  return out;
}

// Spelled out because std::isspace depends on the C locale.
bool IsWhite(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsWhite(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsWhite(s.back())) s.remove_suffix(1);
  return s;
}


// Reads the magnitude as unsigned long long and applies the sign afterwards. A second sign, as in
// "+-5", fails because from_chars takes no sign for an unsigned type.
template <class T>
bool ParseIntegerImpl(std::string_view text, T& out) {
  out = 0;
  std::string_view s = Trim(text);
  bool negative = false;
  if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
    negative = s.front() == '-';
    s.remove_prefix(1);
  }
  if (s.empty()) return false;
  unsigned long long magnitude = 0;
  auto r = std::from_chars(s.data(), s.data() + s.size(), magnitude);
  if (r.ec != std::errc() || r.ptr != s.data() + s.size()) return false;
  using U = std::make_unsigned_t<T>;
  // The negative side reaches one further: for int, 2147483648 is accepted only after a minus.
  const unsigned long long limit =
      negative ? static_cast<unsigned long long>(static_cast<U>(std::numeric_limits<T>::max())) + 1
               : static_cast<unsigned long long>(std::numeric_limits<T>::max());
  if (magnitude > limit) return false;
  // Negated as unsigned, since the smallest value's magnitude does not fit in T and signed
  // negation would overflow.
  out = negative ? static_cast<T>(0 - static_cast<U>(magnitude)) : static_cast<T>(magnitude);
  return true;
}

}  // namespace

namespace detail {

std::string FormatPatternDouble(double v, std::string_view pattern, const Culture& culture) {
  // Must come before DigitsOf, which can only read digits and an exponent.
  if (!std::isfinite(v)) return NonFinite(v);
  if (pattern.empty()) return FormatGeneralDouble(v, culture);
  return FormatPattern(DigitsOf(v), pattern, culture);
}

std::string FormatPatternFloat(float v, std::string_view pattern, const Culture& culture) {
  if (!std::isfinite(v)) return NonFinite(v);
  if (pattern.empty()) return FormatGeneralFloat(v, culture);
  return FormatPattern(DigitsOf(v), pattern, culture);
}

std::string FormatPatternInteger(long long v, std::string_view pattern, const Culture& culture) {
  if (pattern.empty()) return FormatInt(v);
  // Negating as unsigned gives the right magnitude even for LLONG_MIN, where -v would overflow.
  unsigned long long magnitude = v < 0 ? 0ULL - static_cast<unsigned long long>(v) : static_cast<unsigned long long>(v);
  return FormatPattern(DigitsOf(magnitude, v < 0), pattern, culture);
}

std::string FormatPatternUnsigned(unsigned long long v, std::string_view pattern, const Culture& culture) {
  if (pattern.empty()) return std::to_string(v);
  return FormatPattern(DigitsOf(v, false), pattern, culture);
}

std::string FormatGeneralDouble(double v, const Culture& culture) {
  if (!std::isfinite(v)) return NonFinite(v);
  return FormatGeneral(DigitsOf(v), 15, culture);
}

std::string FormatGeneralFloat(float v, const Culture& culture) {
  if (!std::isfinite(v)) return NonFinite(v);
  return FormatGeneral(DigitsOf(v), 7, culture);
}

}  // namespace detail

std::string FormatInt(long long v) {
  char buf[32];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

std::string FormatBool(bool v) { return v ? "True" : "False"; }

bool ParseInt(std::string_view text, int& out) { return ParseIntegerImpl(text, out); }
bool ParseInt(std::string_view text, long long& out) { return ParseIntegerImpl(text, out); }

bool ParseFloat(std::string_view text, double& out, const Culture& culture) {
  out = 0;
  std::string_view s = Trim(text);
  bool negative = false;
  if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
    negative = s.front() == '-';
    s.remove_prefix(1);
  }
  if (EqualsIgnoreCase(s, "NaN")) {
    out = std::numeric_limits<double>::quiet_NaN();
    return true;
  }
  if (EqualsIgnoreCase(s, "Infinity") || s == "\xE2\x88\x9E") {
    out = negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
    return true;
  }
  // Rewrite into the plain form from_chars reads: digits, '.', exponent.
  std::string plain;
  std::string_view decimal = culture.DecimalSeparator(), group = culture.GroupSeparator();
  bool seenPoint = false, seenExp = false, digits = false, expDigits = false;
  std::size_t i = 0;
  // With the de-DE separators "1.234,5" becomes "1234.5". Group separators are dropped wherever
  // they follow an integer digit, without checking groups of three, so "1,23" with ',' as the
  // group separator reads as 123. After the decimal separator or an exponent they are refused.
  while (i < s.size()) {
    char c = s[i];
    if (c >= '0' && c <= '9') {
      plain += c;
      (seenExp ? expDigits : digits) = true;
      ++i;
    } else if (!seenPoint && !seenExp && s.substr(i, decimal.size()) == decimal) {
      plain += '.';
      seenPoint = true;
      i += decimal.size();
    } else if (!seenPoint && !seenExp && digits && !group.empty() && s.substr(i, group.size()) == group) {
      i += group.size();
    } else if (!seenExp && digits && (c == 'e' || c == 'E')) {
      plain += 'e';
      seenExp = true;
      ++i;
      if (i < s.size() && (s[i] == '+' || s[i] == '-')) plain += s[i++];
    } else {
      return false;
    }
  }
  // "." has no digits and "1e" has no exponent digits, so both fail here.
  if (!digits || (seenExp && !expDigits)) return false;
  double v = 0;
  auto r = std::from_chars(plain.data(), plain.data() + plain.size(), v);
  // A value too large for a double, such as 1e400, also ends here.
  if (r.ec != std::errc() || r.ptr != plain.data() + plain.size()) return false;
  out = negative ? -v : v;
  return true;
}

bool ParseFloat(std::string_view text, float& out, const Culture& culture) {
  double v = 0;
  out = 0;
  if (!ParseFloat(text, v, culture)) return false;
  // An infinity spelled out in the text passes, but a finite value such as 1e39 fails, because
  // converting it to float would be undefined.
  if (std::isfinite(v) && std::fabs(v) > static_cast<double>(std::numeric_limits<float>::max())) return false;
  out = static_cast<float>(v);
  return true;
}

long long RoundToEven(double v) {
  if (std::isnan(v)) return 0;
  // As a double this constant rounds to 2^63, so what gets past both clamps fits the cast below.
  if (v >= 9223372036854775807.0) return LLONG_MAX;
  if (v <= -9223372036854775808.0) return LLONG_MIN;
  double f = std::floor(v);
  double frac = v - f;  // exact below 2^52; zero above
  long long n = static_cast<long long>(f);
  // floor keeps frac at or above 0 for negatives too: -2.5 gives n = -3 and frac 0.5, and since -3
  // is odd it moves up to -2.
  if (frac > 0.5 || (frac == 0.5 && (n & 1) != 0)) ++n;
  return n;
}

double RoundAwayFromZero(double v, int decimals) {
  if (!std::isfinite(v)) return v;
  if (decimals < 0) decimals = 0;
  if (decimals > 15) decimals = 15;
  Digits x = DigitsOf(v);
  RoundDigits(x, decimals);
  // Returns plain 0.0, so a negative value that rounds away loses its sign.
  if (x.count == 0) return 0.0;
  // Rebuilds the number as text so that from_chars picks the nearest double: 2.345 to 2 decimals
  // becomes "0.235e1", which reads as 2.35.
  std::string text = "0.";
  text.append(x.d, x.d + x.count);
  text += 'e' + std::to_string(x.scale);
  double out = 0;
  std::from_chars(text.data(), text.data() + text.size(), out);
  return x.negative ? -out : out;
}

}  // namespace engine
