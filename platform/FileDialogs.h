// The open-file dialog. Every request goes through PromptForOpenFile; tests install a responder
// that records the request and answers it (a file name, or none for a cancelled dialog), as the
// message boxes do.
#pragma once
#include <functional>
#include <optional>
#include <string>

struct TOpenFileRequest {
  std::string Title;       // Big5 bytes; empty: the toolkit's own title
  // Pairs of description and patterns, classic style: "Skins|*.skn;*.bsk|All files|*".
  std::string Filter;
  std::string InitialDir;  // file-system bytes; empty: the current folder
};

using TOpenFileResponder = std::function<std::optional<std::string>(const TOpenFileRequest&)>;
// Installs a responder (an empty one restores the real dialog); returns the previous one.
TOpenFileResponder SetOpenFileResponder(TOpenFileResponder responder);

// Shows the dialog modally: the chosen file's path (file-system bytes), or none when the user
// cancelled it.
std::optional<std::string> PromptForOpenFile(const TOpenFileRequest& request);

// The toolkit's form of a classic filter: "Skins (*.skn *.bsk);;All files (*)". Empty for an
// empty filter; a description without patterns is left out.
std::string ToolkitFileFilter(const std::string& classicFilter);
