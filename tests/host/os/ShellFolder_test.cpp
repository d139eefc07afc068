/*
 * Checks the lookup of the per-user data and configuration folders and of the running program's
 * path, both written to a buffer of the caller's. The XDG variables decide the folders when they
 * hold absolute paths; otherwise a fixed folder under HOME is used. A result that does not fit is
 * never cut short: the text comes back empty.
 */
#include "host/os/ShellFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "host/os/ModulePath.h"
#include "testkit/ScopedEnv.h"

namespace {


struct FolderCase {
  const char* xdgData;
  const char* xdgConfig;
  const char* home;
  const char* local;
  const char* roaming;
};

class HostShellFolderTest : public ::testing::TestWithParam<FolderCase> {};

TEST_P(HostShellFolderTest, XdgFolderElseUnderHome) {
  const FolderCase& c = GetParam();
  // The three variables stay set until the end of the test body, so both lookups below see the
  // same environment.
  ScopedEnv data("XDG_DATA_HOME", c.xdgData);
  ScopedEnv config("XDG_CONFIG_HOME", c.xdgConfig);
  ScopedEnv home("HOME", c.home);
  char path[4096];
  ASSERT_TRUE(host::GetShellFolderPath(host::ShellFolder::kLocalAppData, path, sizeof path));
  EXPECT_STREQ(path, c.local);
  ASSERT_TRUE(host::GetShellFolderPath(host::ShellFolder::kAppData, path, sizeof path));
  EXPECT_STREQ(path, c.roaming);
}

// Slashes at the end are dropped, so "/x/config//" gives "/x/config". A HOME of "/" gives
// "/.local/share", with no doubled slash.
INSTANTIATE_TEST_SUITE_P(
    Environments, HostShellFolderTest,
    ::testing::Values(FolderCase{"/x/data", "/x/config", "/home/a", "/x/data", "/x/config"},
                      FolderCase{nullptr, nullptr, "/home/a", "/home/a/.local/share", "/home/a/.config"},
                      FolderCase{"", "", "/home/a/", "/home/a/.local/share", "/home/a/.config"},
                      // relative values are invalid and ignored
                      FolderCase{"rel/data", "rel/config", "/home/a", "/home/a/.local/share", "/home/a/.config"},
                      FolderCase{"/x/data/", "/x/config//", "/home/a", "/x/data", "/x/config"},
                      FolderCase{nullptr, nullptr, "/", "/.local/share", "/.config"}));

TEST(HostShellFolderSizeTest, TooSmallBufferGivesEmptyText) {
  ScopedEnv data("XDG_DATA_HOME", "/a/rather/long/folder/name");
  // The folder name has 26 characters, so neither it nor its terminator fits in 8 bytes.
  char path[8];
  EXPECT_FALSE(host::GetShellFolderPath(host::ShellFolder::kLocalAppData, path, sizeof path));
  EXPECT_STREQ(path, "");
  // No room at all: not even the terminator is written.
  char untouched = 'x';
  EXPECT_FALSE(host::GetShellFolderPath(host::ShellFolder::kLocalAppData, &untouched, 0));
  EXPECT_EQ(untouched, 'x');
}

TEST(HostModulePathTest, FullPathOrEmptyWhenItDoesNotFit) {
  char path[4096];
  const size_t length = host::GetModuleFileName(path, sizeof path);
  ASSERT_GT(length, 0u);
  EXPECT_EQ(std::strlen(path), length);
  EXPECT_EQ(path[0], '/');
  // This ties the test to the name of its own executable: renaming the binary breaks it.
  EXPECT_STREQ(std::strrchr(path, '/'), "/host_tests");
  char tiny[4];
  EXPECT_EQ(host::GetModuleFileName(tiny, sizeof tiny), 0u);
  EXPECT_STREQ(tiny, "");
}

}  // namespace
