// Entry point of the GUI test programs: a QApplication on the offscreen platform, then GoogleTest.
// No test writes into the user's real configuration folders: they all lie in one temporary
// folder for the whole run.
#include <QApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

namespace {

class PrivateConfigFolders : public ::testing::Environment {
public:
    void SetUp() override
    {
        FDir = std::make_unique<QTemporaryDir>();
        qputenv("XDG_CONFIG_HOME", (FDir->path() + QStringLiteral("/config")).toLocal8Bit());
        qunsetenv("APPDATA");
        qunsetenv("appdata");
    }
    void TearDown() override { FDir.reset(); }

private:
    std::unique_ptr<QTemporaryDir> FDir;
};

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new PrivateConfigFolders);
    return RUN_ALL_TESTS();
}
