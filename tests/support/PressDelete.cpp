// The tool as a program of its own, with DELETE pressed once the window shows: what signal
// tests send SIGINT or SIGTERM to in the middle of a reset. Arguments: END EFFECTIVE
// OPENING(0|1) PERMEMBER(0|1) [real]. Every box is answered with its default button and printed to
// standard output ("box " and its text as UTF-8), one line each, as it shows; the pauses are real.
// With "real" the boxes are the toolkit's own and wait for an answer; "pressing" is printed just
// before DELETE is pressed.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "Dialogs.h"
#include "FrmMorvane.h"
#include "Program.h"
#include "Text.h"

int main(int argc, char** argv) {
  if (argc != 5 && !(argc == 6 && std::string(argv[5]) == "real")) {
    std::fprintf(stderr, "usage: pointzero_press_delete END EFFECTIVE OPENING PERMEMBER [real]\n");
    return 2;
  }
  std::string end = argv[1], effective = argv[2];
  bool opening = std::string(argv[3]) == "1", perMember = std::string(argv[4]) == "1";
  if (argc == 5) SetMessageBoxResponder([](const TMessageBoxRequest& r) {
    std::printf("box %s\n", Big5ToUtf8(r.Text).c_str());
    std::fflush(stdout);
    return r.Results.empty() ? int(mrOk) : r.Results[std::size_t(r.DefaultButton)];
  });
  char* args[] = {argv[0], nullptr};
  return PointZeroMain(1, args, [&] {
    FormMorvane->MaskEdit1->SetText(end);
    FormMorvane->MaskEdit2->SetText(effective);
    FormMorvane->bsSkinCheckRadioBox1->SetChecked(opening);
    FormMorvane->bsSkinCheckRadioBox2->SetChecked(perMember);
    std::printf("pressing\n");
    std::fflush(stdout);
    FormMorvane->Button1->Click();
  });
}
