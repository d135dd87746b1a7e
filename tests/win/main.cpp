// Windows tests run on a COM single-threaded apartment, as the program's GUI thread does.
#include <windows.h>
#include <objbase.h>

#include <gtest/gtest.h>

#include "tests/support/filterCheck.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  const int result = RunAllTestsSelected();
  CoUninitialize();
  return result;
}
