// The clipboard (Big5 at the boundary) and the editing requests of the edit and memo controls.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <string>
#include <vector>

#include "Clipboard.h"
#include "StdCtrls.h"
#include "Text.h"

namespace {

// The test literals are UTF-8, while the clipboard and the controls work in Big5 bytes, so every
// expected value goes through this conversion first.
std::string Big5(const char* utf8) { return QStringToBig5(QString::fromUtf8(utf8)); }

TEST(Clipboard, Big5TextMakesTheRoundTripAndReachesOthersAsUnicode) {
  const std::string caption = Big5("會員點數歸０");
  ASSERT_EQ(caption.size(), 12u);  // six two-byte characters
  Clipboard()->SetAsText(caption);
  EXPECT_TRUE(Clipboard()->HasText());
  EXPECT_EQ(Clipboard()->AsText(), caption);
  // The toolkit's clipboard holds Unicode, so the Big5 bytes were converted on the way in and read
  // back as the original characters.
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QString::fromUtf8("會員點數歸０"));

  // Text that another program put there: what Big5 lacks arrives as one '?' a character.
  QGuiApplication::clipboard()->setText(QString::fromUtf8("點é😀x"));
  // é and the emoji each lack a Big5 form; the emoji gives one '?' even though it takes two UTF-16
  // units.
  EXPECT_EQ(Clipboard()->AsText(), Big5("點") + "??x");

  Clipboard()->Clear();
  EXPECT_FALSE(Clipboard()->HasText());
  EXPECT_EQ(Clipboard()->AsText(), "");
}

TEST(Clipboard, MemoCutsCopiesPastesClearsAndUndoes) {
  TMemo memo(nullptr);
  memo.SetText(Big5("第一行\r\n第二行"));
  EXPECT_EQ(memo.LineCount(), 2);
  EXPECT_FALSE(memo.CanUndo());

  // Selection offsets count characters, not bytes: start 1 and length 2 pick 一 and 行, four bytes
  // in Big5.
  memo.SetSelection(1, 2);  // "一行"
  EXPECT_EQ(memo.SelLength(), 2);
  memo.CopyToClipboard();
  EXPECT_EQ(Clipboard()->AsText(), Big5("一行"));
  EXPECT_EQ(memo.Text(), Big5("第一行\r\n第二行"));

  // The line break counts as one position: 第0 一1 行2 break3 第4, so start 2 and length 3 covers 行,
  // the break and 第.
  memo.SetSelection(2, 3);  // across the line break
  EXPECT_EQ(memo.SelText(), Big5("行\r\n第"));
  memo.CutToClipboard();
  EXPECT_EQ(Clipboard()->AsText(), Big5("行\r\n第"));
  EXPECT_EQ(memo.Text(), Big5("第一二行"));
  EXPECT_EQ(memo.Lines(), (std::vector<std::string>{Big5("第一二行")}));  // lines follow the edit
  EXPECT_TRUE(memo.CanUndo());

  // Position 4 is the end of "第一二行" and the selection is empty, so the paste inserts there and its
  // CRLF splits the line.
  memo.SetSelection(4, 0);
  Clipboard()->SetAsText(Big5("甲\r\n乙"));
  memo.PasteFromClipboard();
  EXPECT_EQ(memo.Lines(), (std::vector<std::string>{Big5("第一二行甲"), Big5("乙")}));

  memo.SetSelection(0, 1);
  memo.ClearSelection();
  EXPECT_EQ(memo.Text(), Big5("一二行甲\r\n乙"));
  // One undo reverses only the last edit, the cleared 第, and leaves the earlier paste in place.
  memo.Undo();
  EXPECT_EQ(memo.Text(), Big5("第一二行甲\r\n乙"));

  memo.SelectAll();
  EXPECT_EQ(memo.SelText(), memo.Text());

  // The program's own lines are not edits to undo.
  TMemo log(nullptr);
  log.AddLine(Big5("開始"));
  EXPECT_FALSE(log.CanUndo());
}

TEST(Clipboard, AReadOnlyMemoOnlyCopies) {
  TMemo memo(nullptr);
  memo.SetText("abc def");
  memo.SetReadOnly(true);
  Clipboard()->SetAsText("xyz");
  memo.SetSelection(0, 3);
  // On a read-only memo, cutting neither removes the text nor copies it, since the clipboard still
  // holds "xyz" afterwards.
  memo.CutToClipboard();
  memo.ClearSelection();
  memo.PasteFromClipboard();
  EXPECT_EQ(memo.Text(), "abc def");
  EXPECT_EQ(Clipboard()->AsText(), "xyz");
  EXPECT_FALSE(memo.CanUndo());
  memo.CopyToClipboard();
  EXPECT_EQ(Clipboard()->AsText(), "abc");
}

TEST(Clipboard, RequestsGoThroughTheWindowProcedureSoAWrapperCanRefuseThem) {
  TMemo memo(nullptr);
  memo.SetText("abc");
  std::vector<unsigned> seen;
  TWndMethod inner = memo.WindowProc;
  // The wrapper sees each editing request before the saved procedure; returning without forwarding
  // WM_PASTE leaves the text unchanged.
  memo.WindowProc = [&](TMessage& m) {
    if (m.Msg == WM_CUT || m.Msg == WM_COPY || m.Msg == WM_PASTE || m.Msg == WM_CLEAR || m.Msg == WM_UNDO) {
      seen.push_back(m.Msg);
      if (m.Msg == WM_PASTE) return;  // refused
    }
    inner(m);
  };
  Clipboard()->SetAsText("zz");
  memo.SetSelection(3, 0);
  memo.PasteFromClipboard();
  memo.SelectAll();
  memo.CopyToClipboard();
  EXPECT_EQ(memo.Text(), "abc");
  EXPECT_EQ(Clipboard()->AsText(), "abc");
  // SetSelection and SelectAll send none of these requests; only the paste and the copy are
  // recorded.
  EXPECT_EQ(seen, (std::vector<unsigned>{WM_PASTE, WM_COPY}));
}

TEST(Clipboard, TheMaskedEditCopiesItsTextAndPastesUnderTheMask) {
  struct Case {
    const char* pasted;
    const char* text;
  } cases[] = {
      {"20230515", "2023/05/15"},
      {"2023/05/15", "2023/05/15"},  // the text's literals meet the mask's
      {"2023x515", "2023/  /  "},    // stops at the first character the mask refuses
      {"202305159999", "2023/05/15"},
  };
  // Each case starts from a fresh edit, so its undo can only return to "2024/01/31".
  for (const Case& c : cases) {
    TMaskEdit e(nullptr);
    e.SetEditMask("!0000/99/99;1;_");
    e.SetText("2024/01/31");
    e.SelectAll();
    EXPECT_EQ(e.SelLength(), 10);
    e.CopyToClipboard();
    EXPECT_EQ(Clipboard()->AsText(), "2024/01/31");
    Clipboard()->SetAsText(c.pasted);
    e.PasteFromClipboard();  // replaces the selection
    // For "202305159999", the digits past the mask's eight places are dropped.
    EXPECT_EQ(e.Text(), c.text) << c.pasted;
    EXPECT_TRUE(e.CanUndo());
    e.Undo();
    EXPECT_EQ(e.Text(), "2024/01/31") << c.pasted;
  }

  TMaskEdit e(nullptr);
  e.SetEditMask("!0000/99/99;1;_");
  e.SetText("2024/01/31");
  e.SetSelStart(5);
  e.SetSelLength(2);
  EXPECT_EQ(e.SelText(), "01");
  e.CutToClipboard();
  EXPECT_EQ(Clipboard()->AsText(), "01");
  // Cutting blanks the two month digits and keeps the literals, so the edit text stays ten
  // characters long.
  EXPECT_EQ(e.EditText(), "2024/__/31");
  // Read-only: copying only.
  e.SetReadOnly(true);
  e.SelectAll();
  e.ClearSelection();
  e.PasteFromClipboard();
  // Typing is refused too, like the cut, paste and clear before it.
  e.KeyPress('7');
  EXPECT_EQ(e.EditText(), "2024/__/31");
  EXPECT_FALSE(e.CanUndo());
  e.CopyToClipboard();
  EXPECT_EQ(Clipboard()->AsText(), "2024/__/31");
}

}  // namespace
