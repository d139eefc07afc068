// The file family registers its rows in one fixed order with fixed argument counts: compiled
// code finds built-ins by the index that order gives.
#include <gtest/gtest.h>

#include "runner/Code/Function.h"
#include "runner/Function/Function_File.h"

namespace file_registration_test {

// Takes the index of the first row as the base and expects each later row exactly one higher. If
// file_bin_open has index 40, file_bin_rewrite must have 41 and file_bin_close 42. The base is
// looked up, not assumed to be 0, so rows registered ahead of this family do no harm.
TEST(FileRegistration, RowsInOrderWithTheirArgumentCounts) {
  int first = -1;
  // Registers only when the family is not there yet, since another test in the same process may
  // have done it. The second lookup fetches the index in either case.
  if (!Code_Function_Find("file_bin_open", &first)) File_RegisterBuiltins();
  ASSERT_TRUE(Code_Function_Find("file_bin_open", &first));
  struct Row {
    const char* name;
    int args;
  };
  const Row rows[] = {
      {"file_bin_open", 2}, {"file_bin_rewrite", 1}, {"file_bin_close", 1}, {"file_bin_position", 1},
      {"file_bin_size", 1}, {"file_bin_seek", 2}, {"file_bin_read_byte", 1}, {"file_bin_write_byte", 2},
      {"file_text_open_from_string", 1}, {"file_text_open_read", 1}, {"file_text_open_write", 1},
      {"file_text_open_append", 1}, {"file_text_close", 1}, {"file_text_read_string", 1},
      {"file_text_read_real", 1}, {"file_text_readln", 1}, {"file_text_eof", 1}, {"file_text_eoln", 1},
      {"file_text_write_string", 2}, {"file_text_write_real", 2}, {"file_text_writeln", 1},
      {"file_open_read", 1}, {"file_open_write", 1}, {"file_open_append", 1}, {"file_close", 0},
      {"file_read_string", 0}, {"file_read_real", 0}, {"file_readln", 0}, {"file_eof", 0},
      {"file_write_string", 1}, {"file_write_real", 1}, {"file_writeln", 0}, {"file_exists", 1},
      {"file_delete", 1}, {"file_rename", 2}, {"file_copy", 2}, {"directory_exists", 1},
      {"directory_create", 1}, {"directory_destroy", 1}, {"file_find_first", 2}, {"file_find_next", 0},
      {"file_find_close", 0}, {"file_attributes", 2}, {"filename_name", 1}, {"filename_path", 1},
      {"filename_dir", 1}, {"filename_drive", 1}, {"filename_ext", 1}, {"filename_change_ext", 2},
      {"execute_program", 3}, {"execute_shell", 2}, {"parameter_count", 0}, {"parameter_string", 1},
      {"environment_get_variable", 1}, {"ini_open_from_string", 1}, {"ini_open", 1}, {"ini_close", 0},
      {"ini_read_string", 3}, {"ini_read_real", 3}, {"ini_write_string", 3}, {"ini_write_real", 3},
      {"ini_key_exists", 2}, {"ini_section_exists", 1}, {"ini_key_delete", 2}, {"ini_section_delete", 1},
  };
  int expected = first;
  for (const Row& row : rows) {
    int index = -1;
    ASSERT_TRUE(Code_Function_Find(row.name, &index)) << row.name;
    // The expected index moves on even after a mismatch, so one extra or missing row makes all the
    // rows behind it fail; the first failure names the place to look.
    EXPECT_EQ(index, expected++) << row.name;
    // No row has the count -2, so an entry that leaves the variable untouched fails the
    // comparison.
    int argCount = -2;
    Code_Function_GetEntry(index, nullptr, nullptr, &argCount);
    EXPECT_EQ(argCount, row.args) << row.name;
  }
}

}  // namespace file_registration_test
