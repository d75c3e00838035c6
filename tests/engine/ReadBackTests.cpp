#include <gtest/gtest.h>

#include <random>
#include <string>

#include "runtime/NumberText.h"
#include "tests/support/Support.h"

namespace numora::test {
namespace {

// A value as a report shows it standing on its own, as Copy Result puts it on the clipboard.
std::u16string Shown(const Outcome& outcome) {
  const std::u16string shown = DisplayText(outcome.value, outcome.exact);
  return std::u16string(BareDisplayText(std::u16string_view(shown)));
}

// A shown value typed back as an entry is accepted, with the shown text as its normalised text,
// and is the number shown: read exactly, since a shown text has at most 34 digits. An exact value
// is all of it, so it reads back as that very value and shows the same text again. A value that is
// not exact reads back as its 15 digits, which are exact once typed and may then be laid out in
// full (an inexact 1E+15 reads back as 10^15, shown 1000000000000000): that text again reads back
// as the same number and shows itself.
void ExpectReadsBackAsItself(MathParser& parser, std::u16string_view entry) {
  const Outcome first = Enter(parser, entry);
  if (!first.accepted())
    return;
  const std::u16string shown = Shown(first);
  const Outcome again = Enter(parser, shown);
  ASSERT_TRUE(again.accepted()) << Escape(entry) << " shows " << Escape(shown)
                                << ", which is rejected: " << Escape(Report(again));
  EXPECT_EQ(again.text, shown) << Escape(entry);
  EXPECT_TRUE(again.exact) << Escape(entry) << " shows " << Escape(shown);
  if (first.exact) {
    EXPECT_EQ(*again.value, *first.value) << Escape(entry) << " shows " << Escape(shown);
    EXPECT_EQ(Shown(again), shown) << Escape(entry) << " shows " << Escape(shown);
  }
  const std::u16string reshown = Shown(again);
  const Outcome third = Enter(parser, reshown);
  ASSERT_TRUE(third.accepted()) << Escape(entry) << " shows " << Escape(reshown) << " again";
  EXPECT_EQ(*third.value, *again.value) << Escape(shown) << " shows " << Escape(reshown);
  EXPECT_EQ(Shown(third), reshown) << Escape(shown) << " shows " << Escape(reshown);
}

// Values of every shape a report shows: whole and fractional, negative, fixed and with an
// exponent on either side, at the ends of the range and where display rounding carries over.
TEST(ReadBack, EveryShapeOfShownValueReadsAsItself) {
  const std::u16string_view entries[] = {
      u"120.50-135.75",
      u"1/3",
      u"2/3",
      u"-2/3",
      u"10^14",
      u"10^15",
      u"-10^15",
      u"0.00001",
      u"0.0001",
      u"1/7*10^-5",
      u"-1/7*10^-300",
      u"123456789012345678",
      u"9.8847402930592E-05",
      u"999999999999999.5",
      u"0.99999999999999951",
      u"2^0.5",
      u"10^6144*9.99",
      u"10^-6143",
      u"10^-6176*3",
      u"-1E-6000/7",
      u"sin(45)",
      u"-cos(30)",
      u"tan(89.9)",
      u"0*-1",
      u"1.000000000000005",
      u"5E+14*2",
      u"-99999999999999.95",
      u"9.999999999999999999999999999999999E6144",
      u"-9.9999999999999995E+6144",
  };
  MathParser parser;
  for (const std::u16string_view entry : entries) {
    SCOPED_TRACE(Escape(entry));
    ASSERT_TRUE(Enter(parser, entry).accepted()) << Escape(entry);
    ExpectReadsBackAsItself(parser, entry);
  }
}

// A few thousand generated entries: every value shown reads back as itself.
TEST(ReadBack, GeneratedValuesReadAsThemselves) {
  std::mt19937 random(2718);
  const std::u16string_view operators[] = {u"+", u"-", u"*", u"/", u"^"};
  const auto number = [&]() {
    std::u16string text;
    if (random() % 4 == 0)
      text += u'-';
    const unsigned digits = 1 + random() % 18;
    for (unsigned i = 0; i < digits; ++i)
      text += static_cast<char16_t>(u'0' + random() % 10);
    if (random() % 2 == 0)
      text.insert(1 + random() % digits, 1, u'.');
    if (random() % 3 == 0) {
      text += u"E";
      text += random() % 2 == 0 ? u"-" : u"+";
      text += std::u16string(1, static_cast<char16_t>(u'0' + random() % 10));
      if (random() % 2 == 0)
        text += std::u16string(1, static_cast<char16_t>(u'0' + random() % 10));
    }
    return text;
  };
  MathParser parser;
  int accepted = 0;
  for (int i = 0; i < 4000; ++i) {
    std::u16string entry = number();
    for (unsigned joins = random() % 3; joins > 0; --joins) {
      const std::u16string_view op = operators[random() % std::size(operators)];
      entry += op;
      entry +=
          op == u"^" ? std::u16string(1, static_cast<char16_t>(u'0' + random() % 4)) : number();
    }
    if (Enter(parser, entry).accepted())
      ++accepted;
    ExpectReadsBackAsItself(parser, entry);
  }
  // Most generated entries have a value; the check is about those.
  EXPECT_GT(accepted, 3000);
}

}  // namespace
}  // namespace numora::test
