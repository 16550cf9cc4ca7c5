// The system clipboard. Text crosses this boundary as bytes in the program's code page (Big5);
// characters of the clipboard that Big5 cannot hold arrive as '?'.
#pragma once
#include <string>

class TClipboard {
 public:
  // The clipboard's text; empty when it holds none.
  std::string AsText() const;
  void SetAsText(const std::string& big5);
  bool HasText() const;
  void Clear();
};

// The one clipboard of the program.
TClipboard* Clipboard();
