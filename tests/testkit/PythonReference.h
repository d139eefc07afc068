#pragma once
// References written by Python. CheckAgainstPython: a script of two modes, "write DOCS OURS" writes
// the documents, one per line; each is answered by the code under test, one line per document;
// "check DOCS OURS" exits 0 when every answer agrees with Python's own reading. LinesFromPython: a
// script that writes its cases, one per line, to the file named by its one argument.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "testkit/ScratchDir.h"

namespace testkit {

// The script runs in the scratch folder; `answer` gives the line for one document (a failure it
// reports stands for that document). The number of documents answered.
inline int CheckAgainstPython(const ScratchDir& scratch, const std::string& script,
                              const std::function<std::string(const std::string&)>& answer) {
  const std::string program = scratch.File("check.py");
  const std::string docs = scratch.File("docs.txt");
  const std::string ours = scratch.File("ours.txt");
  std::ofstream(program) << script;
  const std::string run = "python3 '" + program + "' ";
  if (std::system((run + "write '" + docs + "' '" + ours + "'").c_str()) != 0) {
    ADD_FAILURE() << "the Python script wrote no documents";
    return 0;
  }
  int count = 0;
  {
    std::ifstream in(docs);
    std::ofstream out(ours);
    for (std::string line; std::getline(in, line); ++count) out << answer(line) << "\n";
  }
  EXPECT_EQ(std::system((run + "check '" + docs + "' '" + ours + "'").c_str()), 0);
  return count;
}

// The lines the script writes; none (with a failure reported) when it does not run.
inline std::vector<std::string> LinesFromPython(const ScratchDir& scratch, const std::string& script) {
  const std::string program = scratch.File("cases.py");
  const std::string cases = scratch.File("cases.txt");
  std::ofstream(program) << script;
  std::vector<std::string> lines;
  if (std::system(("python3 '" + program + "' '" + cases + "'").c_str()) != 0) {
    ADD_FAILURE() << "the Python script wrote no cases";
    return lines;
  }
  std::ifstream in(cases);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

}  // namespace testkit
