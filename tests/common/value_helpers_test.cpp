/*
 * Checks a fixed-point Currency type that stores a signed 64-bit count of ten-thousandths, and the
 * small helpers beside it. Most tests are tables of inputs with expected results, and a failing
 * row prints its input so it names itself. Parse, ToText, FromDouble and ToInt32 are checked
 * against each other as round trips. The remaining tests cover 16-bit words, logarithms, ranges,
 * percentages, elapsed-time text and turning bytes into text.
 */
#include "common/value_helpers.h"

#include <cmath>
#include <stdexcept>
#include <vector>

#include <gtest/gtest.h>

namespace morvane::common {
namespace {

// The largest scaled value, which reads as 922337203685477.5807 because four digits sit after the
// point.
constexpr std::int64_t kMax = INT64_MAX;

TEST(CurrencyTest, ParsesTheLeadingNumberOfAText) {
  struct Case {
    const char* text;
    std::optional<std::int64_t> scaled;
  };
  // Hex and octal texts read as 16-bit signed when the value fits 16 bits, so &HFFFF is -1 and
  // &H8000 is -32768. Otherwise they read as 32-bit, so &H18000 is 98304 and &HFFFFFFFF is -1, and
  // more than 32 bits fails. Rounding to four decimals goes half to even: 0.00015 and 0.00025 both
  // give 2.
  const Case cases[] = {
      {"15", 150000},
      {"-3", -30000},
      {"82.2667", 822667},
      {"82.26666", 822667},  // four decimals, rounded
      {"  12abc", 120000},   // leading blanks and trailing text
      {"1 2 3", 1230000},    // blanks between digits
      {"-05", -50000},
      {"+7", 70000},
      {".5", 5000},
      {"0.5", 5000},
      {"-.5", -5000},
      {"1e3", 10000000},
      {"2.5E-1", 2500},
      {"1.5D2", 1500000},
      {"1.5e", 15000},  // an exponent without digits is ignored
      {"&H10", 160000},
      {"&hFFFF", -10000},  // 16-bit when it fits 16 bits
      {"&H8000", -327680000},
      {"&H18000", 983040000},
      {"&HFFFFFFFF", -10000},
      {"&O17", 150000},
      {"0.00005", 0},  // exactly half: to even
      {"0.00015", 2},
      {"0.00025", 2},
      {"0.000250001", 3},
      {"-0.00015", -2},
      {"922337203685477.5807", kMax},
      {"-922337203685477.5808", INT64_MIN},
      {"0e99999", 0},
      {"000000000000000000000001", 10000},
      {"922337203685477.5808", std::nullopt},  // out of range
      {"922337203685477.58075", std::nullopt},
      {"1e20", std::nullopt},
      {"&H100000000", std::nullopt},
      {"abc", std::nullopt},
      {"", std::nullopt},
      {" ", std::nullopt},
      {"-", std::nullopt},
      {".", std::nullopt},
      {"&H", std::nullopt},
      {"&X1", std::nullopt},
  };
  for (const Case& c : cases) {
    const auto value = Currency::Parse(c.text);
    // A failed parse is compared as nullopt, and the brackets make leading or missing blanks
    // visible in the failure message.
    EXPECT_EQ(value ? std::optional(value->scaled()) : std::nullopt, c.scaled) << "[" << c.text << "]";
  }
}

// ToText drops trailing zeros and keeps a zero before the point. Parse of that text must give back
// the same scaled value, even at both ends of the 64-bit range.
TEST(CurrencyTest, WritesPlainDecimalTextThatReadsBack) {
  const std::pair<std::int64_t, const char*> cases[] = {{150000, "15"},
                                                        {-30000, "-3"},
                                                        {822667, "82.2667"},
                                                        {5000, "0.5"},
                                                        {-5000, "-0.5"},
                                                        {0, "0"},
                                                        {12500, "1.25"},
                                                        {1, "0.0001"},
                                                        {kMax, "922337203685477.5807"},
                                                        {INT64_MIN, "-922337203685477.5808"}};
  for (const auto& [scaled, text] : cases) {
    EXPECT_EQ(Currency::FromScaled(scaled).ToText(), text);
    EXPECT_EQ(Currency::Parse(text), Currency::FromScaled(scaled)) << text;
  }
}

TEST(CurrencyTest, ConvertsFromDoubleAndToWholeNumbers) {
  EXPECT_EQ(Currency::FromDouble(82.26666), Currency::FromScaled(822667));
  EXPECT_EQ(Currency::FromDouble(-1.5), Currency::FromScaled(-15000));
  // NaN, and any double beyond the 64-bit scaled range, give no Currency.
  EXPECT_EQ(Currency::FromDouble(std::nan("")), std::nullopt);
  EXPECT_EQ(Currency::FromDouble(1e300), std::nullopt);
  // ToInt32 rounds half to even and holds the result in the 32-bit range: 2.5 gives 2, 3.5 gives
  // 4, -2.5001 gives -3, and the 64-bit extremes give INT32_MAX and INT32_MIN.
  const std::pair<std::int64_t, std::int32_t> rounding[] = {
      {25000, 2}, {35000, 4}, {-25000, -2},      {-25001, -3},          {24999, 2},
      {5000, 0},  {15000, 2}, {kMax, INT32_MAX}, {INT64_MIN, INT32_MIN}};
  for (const auto& [scaled, whole] : rounding) {
    EXPECT_EQ(Currency::FromScaled(scaled).ToInt32(), whole) << scaled;
  }
}

TEST(ValueHelpersTest, SmallNumberHelpers) {
  // A 16-bit signed word is read as unsigned, so -1 becomes 65535 and -32768 becomes 32768.
  EXPECT_EQ(WordToUnsigned(-1), 65535);
  EXPECT_EQ(WordToUnsigned(-32768), 32768);
  EXPECT_EQ(WordToUnsigned(5), 5);
  // LogBase uses base 10 when no base is given.
  EXPECT_DOUBLE_EQ(LogBase(100), 2);
  EXPECT_DOUBLE_EQ(LogBase(8, 2), 3);
  // A non-positive argument, a base of 1 or a negative base yields 0 instead of NaN or infinity.
  for (const auto& [x, base] :
       std::vector<std::pair<double, double>>{{0, 10}, {-5, 10}, {8, 1}, {8, -2}}) {
    EXPECT_EQ(LogBase(x, base), 0) << x << " base " << base;
  }
  EXPECT_EQ(BoolToInt(true), 1);
  EXPECT_EQ(BoolToInt(false), 0);
  EXPECT_EQ(MinOf(2, 7), 2);
  // The Currency argument is rounded half to even before the comparison, so 2.5 counts as 2 and
  // 3.5 as 4.
  EXPECT_EQ(MaxOf(*Currency::FromDouble(2.5), 1), 2);  // 2.5 rounds to even
  EXPECT_EQ(MaxOf(*Currency::FromDouble(3.5), 1), 4);
  EXPECT_EQ(MinOf(4, 4), 4);
  EXPECT_EQ(MaxOf(Currency::FromScaled(kMax), 0), INT32_MAX) << "held in range, not stopped";
}

TEST(ValueHelpersTest, InRangeIncludesTheBounds) {
  struct Case {
    int value, low, high;
    bool orderedOnly, expected;
  };
  // Reversed bounds such as 10..1 still accept 5 unless orderedOnly is set; both bounds count as
  // inside.
  const Case cases[] = {{5, 1, 10, false, true},  {5, 10, 1, false, true}, {5, 10, 1, true, false},
                        {10, 1, 10, false, true}, {1, 1, 10, true, true},  {11, 1, 10, false, false},
                        {0, 10, 1, false, false}, {3, 3, 3, true, true}};
  for (const Case& c : cases) {
    EXPECT_EQ(InRange(c.value, c.low, c.high, c.orderedOnly), c.expected)
        << c.value << " in " << c.low << ".." << c.high;
  }
  EXPECT_TRUE(InRange(2.5, 2.0, 3.0));
}

TEST(ValueHelpersTest, PercentOfRoundsToTheNearestHalvesToEven) {
  const struct {
    const char* label;
    std::int64_t part, whole;
    int percent;
  } rows[] = {
      {"none of it", 0, 7, 0},
      {"all of it", 7, 7, 100},
      {"a third rounds down", 1, 3, 33},
      {"two thirds round up", 2, 3, 67},
      {"a half percent rounds to even below", 1, 200, 0},
      {"one and a half percent rounds to even above", 3, 200, 2},
      {"no whole", 5, 0, 0},
      {"a whole below zero", 5, -3, 0},
      {"wholes past 32 bits", std::int64_t{1} << 40, std::int64_t{1} << 41, 50},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.label);
    EXPECT_EQ(PercentOf(row.part, row.whole), row.percent);
  }
}

TEST(ValueHelpersTest, ElapsedTimeText) {
  struct Case {
    std::int64_t later, earlier;
    const char* separator;
    const char* text;
  };
  // Readings are in milliseconds, and the difference is cut, not rounded, to whole seconds; hours
  // do not wrap at 100. In the last row the difference (INT32_MIN+5000)-(INT32_MAX-10999), taken
  // modulo 2^32, is 16000 ms.
  const Case cases[] = {
      {65000, 0, ":", "00:01:05"},
      {1999, 1000, ":", "00:00:00"},         // 999 ms
      {3725000 + 500, 500, "", "01:02:05"},  // empty separator means ":"
      {360000000, 0, ":", "100:00:00"},
      {5000, 0, ".", "00.00.05"},
      // The old 32-bit counter wrapped between the two readings: still 16 s.
      {INT32_MIN + 5000, INT32_MAX - 10999, ":", "00:00:16"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatDuration(c.later, c.earlier, c.separator), c.text);
  EXPECT_EQ(SecondsToClock(3725), "01:02:05");
  // A negative count of seconds gives zero time.
  EXPECT_EQ(SecondsToClock(-4), "00:00:00");
}

TEST(ValueHelpersTest, BytesToText) {
  const std::vector<std::uint8_t> bytes = {65, 66, 0, 67};
  // By default the text stops at the first zero byte; passing true as the fourth argument keeps
  // the zero and what follows it.
  EXPECT_EQ(ByteArrayToString(bytes), "AB");
  EXPECT_EQ(ByteArrayToString(bytes, std::nullopt, std::nullopt, true), std::string("AB\0C", 4));
  // The second argument is a start offset and the third a count. A start equal to the size gives
  // empty text, while a start or start+count past the end throws out_of_range.
  EXPECT_EQ(ByteArrayToString(bytes, 3), "C");
  EXPECT_EQ(ByteArrayToString(bytes, 0, 1), "A");
  EXPECT_EQ(ByteArrayToString(bytes, 4), "");
  // Bytes that are not valid UTF-8 are read as Windows-1252 and returned as UTF-8, so 0xE9 becomes
  // C3 A9; valid UTF-8 passes through unchanged.
  EXPECT_EQ(ByteArrayToString(std::vector<std::uint8_t>{0x63, 0xE9}), "c\xC3\xA9");  // Windows-1252
  EXPECT_EQ(ByteArrayToString(std::vector<std::uint8_t>{0x63, 0xC3, 0xA9}), "c\xC3\xA9");
  EXPECT_THROW(ByteArrayToString(bytes, 5), std::out_of_range);
  EXPECT_THROW(ByteArrayToString(bytes, 2, 3), std::out_of_range);
}

}  // namespace
}  // namespace morvane::common
