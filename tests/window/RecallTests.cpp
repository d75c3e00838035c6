#include <QClipboard>
#include <QGuiApplication>
#include <string>
#include <vector>

#include "WindowFixture.h"
#include "tests/support/Support.h"

namespace numora::test {
namespace {

// One key or click in the input box, and what the box holds afterwards.
struct Key {
  enum Kind { kEnter, kUp, kDown, kType, kPaste, kCommand2 } kind;
  const char* text;  // typed or pasted before Enter, kType and kPaste
  std::u16string box;
  bool selected = true;  // the box's text is wholly selected afterwards
};

struct RecallRow {
  const char* name;
  std::vector<Key> keys;
};

void PrintTo(const RecallRow& row, std::ostream* os) {
  *os << row.name;
}

class RecallTest : public WindowTest, public ::testing::WithParamInterface<RecallRow> {
 protected:
  void Press(const Key& key) {
    switch (key.kind) {
      case Key::kEnter:
        Evaluate(QString::fromUtf8(key.text));
        break;
      case Key::kUp:
        QTest::keyClick(input, Qt::Key_Up);
        break;
      case Key::kDown:
        QTest::keyClick(input, Qt::Key_Down);
        break;
      case Key::kType:
        QTest::keyClicks(input, QString::fromUtf8(key.text));
        break;
      case Key::kPaste:
        QGuiApplication::clipboard()->setText(QString::fromUtf8(key.text));
        QTest::keyClick(input, Qt::Key_V, Qt::ControlModifier);
        break;
      case Key::kCommand2:
        Click(command2);
        break;
    }
  }
};

// Up, with the caret on the first line, steps back through the entries evaluated, Down, with the
// caret on the last line, steps forward and past the newest to an empty box; each entry recalled
// is wholly selected. Neither goes past either end of the list. Right after Enter the box shows
// the newest entry; once the box is changed by hand it shows none, and Up gives the newest.
TEST_P(RecallTest, UpAndDownStepThroughEarlierEntries) {
  const RecallRow& row = GetParam();
  for (std::size_t i = 0; i < row.keys.size(); ++i) {
    const Key& key = row.keys[i];
    SCOPED_TRACE("key " + std::to_string(i + 1));
    Press(key);
    EXPECT_EQ(input->Text(), key.box);
    if (key.selected) {
      EXPECT_EQ(InputSelection(), key.box);
    }
  }
}

constexpr Key::Kind kEnter = Key::kEnter, kUp = Key::kUp, kDown = Key::kDown, kType = Key::kType,
                    kPaste = Key::kPaste, kCommand2 = Key::kCommand2;

const RecallRow kRecallRows[] = {
    RecallRow{"BothEnds",
              {{kEnter, "1+1", u"1+1"},
               {kEnter, "2+2", u"2+2"},
               {kEnter, "3+3", u"3+3"},
               {kUp, "", u"2+2"},
               {kUp, "", u"1+1"},
               {kUp, "", u"1+1"},
               {kDown, "", u"2+2"},
               {kDown, "", u"3+3"},
               {kDown, "", u""},
               {kDown, "", u""},
               {kUp, "", u"3+3"}}},
    RecallRow{"NothingToRecallYet", {{kUp, "", u""}, {kDown, "", u""}}},
    RecallRow{"TypingLeavesTheListAsItIs",
              {{kEnter, "1+1", u"1+1"},
               {kEnter, "2+2", u"2+2"},
               {kType, "9", u"9", false},
               {kUp, "", u"2+2"},
               {kUp, "", u"1+1"},
               {kDown, "", u"2+2"},
               // Enter evaluates the recalled entry again, and keeps it once more.
               {kEnter, "", u"2+2"},
               {kUp, "", u"2+2"},
               {kUp, "", u"1+1"}}},
    RecallRow{"Command2IsNoEntry",
              {{kEnter, "1+1", u"1+1"},
               {kEnter, "2+2", u"2+2"},
               {kCommand2, "", u"2+2"},
               {kUp, "", u"1+1"},
               {kDown, "", u"2+2"},
               {kDown, "", u""}}},
    RecallRow{"EachPastedLineIsAnEntry",
              {{kPaste, "1+1\n2+2", u"1+1\r\n2+2", false},
               {kEnter, "", u"2+2"},
               {kUp, "", u"1+1"},
               {kDown, "", u"2+2"}}},
    // Enter on blanks evaluates nothing and keeps nothing; the first Up gives the newest entry.
    RecallRow{"EmptyEntriesAreNotKept",
              {{kEnter, "1+1", u"1+1"},
               {kEnter, "  ", u"  ", false},
               {kUp, "", u"1+1"},
               {kUp, "", u"1+1"}}},
    // In a box of two lines Up and Down move the caret between them; only from the first
    // line does Up recall, only from the last line Down.
    RecallRow{"OnlyFromTheFirstOrLastLine",
              {{kEnter, "1+1", u"1+1"},
               {kPaste, "5\n6", u"5\r\n6", false},
               {kUp, "", u"5\r\n6", false},
               {kDown, "", u"5\r\n6", false},
               {kUp, "", u"5\r\n6", false},
               {kUp, "", u"1+1"}}}};

INSTANTIATE_TEST_SUITE_P(Recall, RecallTest, ::testing::ValuesIn(kRecallRows),
                         [](const ::testing::TestParamInfo<RecallRow>& info) {
                           return std::string(info.param.name);
                         });

// The window keeps the last 1,000 entries: after 1,001 the first is gone, and Up stops at the
// second.
TEST_F(WindowTest, RecallKeepsTheLast1000Entries) {
  for (int i = 1; i <= 1001; ++i) {
    Evaluate(QString::number(i));
  }
  for (int i = 1000; i >= 2; --i) {
    QTest::keyClick(input, Qt::Key_Up);
    ASSERT_EQ(input->Text(), ToU16(QString::number(i)));
  }
  QTest::keyClick(input, Qt::Key_Up);
  EXPECT_EQ(input->Text(), u"2");
  EXPECT_EQ(InputSelection(), u"2");
}

// An entry too long for the engine is reported but not kept for recall.
TEST_F(WindowTest, RecallSkipsAnEntryOverTheLimit) {
  Evaluate("7*7");
  input->insertPlainText(ToQString(test::Repeated(u"1", 32767)));
  QTest::keyClick(input, Qt::Key_Return);
  ASSERT_EQ(input->Text().size(), 32767u);
  QTest::keyClick(input, Qt::Key_Up);
  EXPECT_EQ(input->Text(), u"7*7");
  QTest::keyClick(input, Qt::Key_Down);
  EXPECT_EQ(input->Text(), u"");
}

}  // namespace
}  // namespace numora::test
