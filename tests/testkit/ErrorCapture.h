#pragma once
// Installs an error sink that records exit codes and dialog requests instead of ending the process,
// and restores the start-up error state afterwards. Header-only for use by every test area.
#include <string>
#include <vector>

#include "runner/Code/ErrorState.h"

class ErrorCapture {
 public:
  ErrorCapture() {
    Error_ResetAll();
    current_ = this;
    ErrorSink_Seams() = ErrorSink{&RecordExit, &RecordDialog};
  }
  ~ErrorCapture() {
    Error_ResetAll();
    current_ = nullptr;
  }
  ErrorCapture(const ErrorCapture&) = delete;
  ErrorCapture& operator=(const ErrorCapture&) = delete;

  // Exit codes requested, in order.
  const std::vector<int>& ExitCodes() const { return exitCodes_; }
  struct Dialog {
    std::string text;
    bool canIgnore;
  };
  const std::vector<Dialog>& Dialogs() const { return dialogs_; }
  // What the next dialogs answer: 1 abort, 0 go on.
  void SetDialogAnswer(int answer) { answer_ = answer; }

 private:
  static void RecordExit(int code) { current_->exitCodes_.push_back(code); }
  static int RecordDialog(ErrorDialogRecord* record) {
    current_->dialogs_.push_back(Dialog{record->text != nullptr ? record->text : "", record->canIgnore});
    return current_->answer_;
  }

  static inline ErrorCapture* current_ = nullptr;
  std::vector<int> exitCodes_;
  std::vector<Dialog> dialogs_;
  int answer_ = 1;
};
