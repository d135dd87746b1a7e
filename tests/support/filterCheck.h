// A test run that cannot silently lose its tests: every pattern of a --gtest_filter must
// select at least one test, so that a renamed or removed test makes the run fail instead
// of dropping out of it.
#pragma once
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>

// gtest's pattern: "*" any text, "?" one character.
inline bool PatternMatches(const char* pattern, const char* name) {
  if (*pattern == '\0') return *name == '\0';
  if (*pattern == '*') return PatternMatches(pattern + 1, name) || (*name != '\0' && PatternMatches(pattern, name + 1));
  return *name != '\0' && (*pattern == '?' || *pattern == *name) && PatternMatches(pattern + 1, name + 1);
}

// True when every positive pattern of the filter names a test; says which one does not.
inline bool EveryFilterPatternSelectsATest() {
  const std::string filter = GTEST_FLAG_GET(filter);
  const std::string positive = filter.substr(0, filter.find('-'));
  std::istringstream patterns(positive);
  bool all = true;
  for (std::string pattern; std::getline(patterns, pattern, ':');) {
    if (pattern.empty()) continue;
    bool selects = false;
    const testing::UnitTest& run = *testing::UnitTest::GetInstance();
    for (int s = 0; s < run.total_test_suite_count() && !selects; ++s) {
      const testing::TestSuite& suite = *run.GetTestSuite(s);
      for (int t = 0; t < suite.total_test_count() && !selects; ++t)
        selects =
            PatternMatches(pattern.c_str(), (std::string(suite.name()) + "." + suite.GetTestInfo(t)->name()).c_str());
    }
    if (!selects) std::fprintf(stderr, "the filter's pattern \"%s\" selects no test\n", pattern.c_str());
    all = all && selects;
  }
  return all;
}

// RUN_ALL_TESTS, failing when the filter lost a test or nothing ran at all.
inline int RunAllTestsSelected() {
  if (!EveryFilterPatternSelectsATest()) return 1;
  const int result = RUN_ALL_TESTS();
  if (testing::UnitTest::GetInstance()->test_to_run_count() == 0) {
    std::fputs("no test was selected\n", stderr);
    return 1;
  }
  return result;
}
