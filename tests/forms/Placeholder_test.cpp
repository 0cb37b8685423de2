/*
 * Checks that a QApplication exists while the tests run.
 */
#include <QApplication>
#include <gtest/gtest.h>

TEST(FormsLibrary, RunsWithAnApplication) { EXPECT_NE(qApp, nullptr); }
