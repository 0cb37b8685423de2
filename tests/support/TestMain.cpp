#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// Tests run inside a Qt application object so timers, processes and queued calls work.
int main(int argc, char** argv)
{
    // Local settings files of their own: test programs run side by side, and none may rewrite
    // another's (or the user's) settings.
    QTemporaryDir appData;
    if (appData.isValid())
        qputenv("APPDATA", QFile::encodeName(appData.path()));
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
