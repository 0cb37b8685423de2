#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// Tests of screens: a QApplication on the offscreen platform unless a display is asked for.
int main(int argc, char** argv)
{
    // Local settings files of their own: test programs run side by side, and none may rewrite
    // another's (or the user's) settings.
    QTemporaryDir appData;
    if (appData.isValid())
        qputenv("APPDATA", QFile::encodeName(appData.path()));
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Zinvo"));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
