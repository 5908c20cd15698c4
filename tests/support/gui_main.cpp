// Test programs run with a QApplication (offscreen) so windows can be made.
#include "common/TextBoxAccessibility.h"
#include "support/AccessibilityEvents.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen"
                                                                     : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Brelvox_Software"));
    QApplication::setApplicationName(QStringLiteral("CarvoniaTests"));
    // As the program does: every text box reads through our own interface.
    zq::installTextBoxAccessibility();
    // Under the accessibility bus, as with a screen reader running, the
    // tests start once accessibility is on.
    zq::test::waitForAccessibility();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
