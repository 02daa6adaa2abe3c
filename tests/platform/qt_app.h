// One QApplication for the whole test program (offscreen unless QT_QPA_PLATFORM says otherwise).
#pragma once

#include <gtest/gtest.h>

namespace quandle::test {

void EnsureQtApp();

// Base of every test that makes widgets.
class QtTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { EnsureQtApp(); }
};

}  // namespace quandle::test
