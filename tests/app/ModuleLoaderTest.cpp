/*
 * Opens modules through `PluginModule::Open` and checks both outcomes: a null result with a
 * message saying which file failed and why, or an object that gives the description and resources.
 * Files that cannot load are made in a temporary folder or built as a partial fixture. The
 * fixture's own counter shows whether its code is still mapped, which is how unloading is observed
 * from outside.
 */
#include "AppTestSupport.h"
#include "PluginModule.h"

#include <QFile>

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using edhost::PluginModule;
using edhost::TsxDescription;

struct LoadFailure {
    const char* what;
    std::string path;
    std::string reason;
};

TEST(ModuleLoader, SaysWhichFileFailedAndWhyAndTheHostCarriesOn)
{
    QTemporaryDir dir;
    const std::string text = InDir(dir, "notes.tsx");
    QFile file(QString::fromStdString(text));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a module\n");
    // Closing writes the text to disk before the loader opens the file by its path.
    file.close();

    const LoadFailure failures[] = {
        {"missing file", InDir(dir, "absent.tsx"), "no such file"},
        {"a folder", dir.path().toStdString(), "no such file"},
        {"not a module", text, "not a loadable module ("},
        {"missing export", PartialFixtureModule, "it does not export tsxOnRightClick"},
    };
    for (const LoadFailure& failure : failures) {
        SCOPED_TRACE(failure.what);
        std::string error;
        EXPECT_EQ(PluginModule::Open(failure.path, &error), nullptr);
        // The comparison covers the start alone, because the system loader's own wording follows
        // the opening bracket and differs between systems.
        EXPECT_EQ(error.rfind("cannot load module '" + failure.path + "': " + failure.reason, 0), 0u) << error;
    }
    std::string error;
    // After four failures in the same process a good module must still open, so a failed attempt
    // may leave nothing behind that blocks the next.
    EXPECT_NE(PluginModule::Open(FixtureModule, &error), nullptr) << error;
}

TEST(ModuleLoader, ReadsTheRecordTheModuleFillsFromAMarkedBuffer)
{
    std::string error;
    const auto module = PluginModule::Open(RealModule, &error);
    ASSERT_NE(module, nullptr) << error;
    const TsxDescription& d = module->Description();
    EXPECT_EQ(d.name, "Kilnworks Tsx");
    EXPECT_EQ(d.vendor, "Quorvane");
    EXPECT_EQ(d.bitmapId, 101);
    EXPECT_EQ(d.stringId, 1);
    ASSERT_EQ(d.record.size(), 100u);
    // The buffer is filled with the marker before the module writes its record. These bytes still
    // hold it, which shows that the module leaves them untouched and that the 100-byte record is
    // kept raw.
    for (std::size_t i : {14u, 31u, 41u, 63u, 64u, 95u})
        EXPECT_EQ(d.record[i], TsxDescription::Marker) << "byte " << i;
}

TEST(ModuleLoader, UnloadsTheModuleWhenDone)
{
    std::string error;
    auto module = PluginModule::Open(FixtureModule, &error);
    ASSERT_NE(module, nullptr) << error;
    // A count of 0 proves that the symbol is found while the module is loaded; without this step
    // the -1 after the reset could just mean that the lookup never works.
    EXPECT_EQ(FixtureCount("fixtureLeftClicks"), 0);
    module.reset();
    EXPECT_EQ(FixtureCount("fixtureLeftClicks"), -1); // no longer mapped
}

TEST(ModuleLoader, AModuleWithoutResourcesStillLoads)
{
    std::string error;
    const auto module = PluginModule::Open(FixtureModule, &error);
    ASSERT_NE(module, nullptr) << error;
    EXPECT_EQ(module->Description().name, "Fixture");
    // Missing resources are no load failure: the reason is kept for later, and bitmap and
    // description come back empty.
    EXPECT_FALSE(module->Resources().has_value());
    EXPECT_EQ(module->ResourcesError(), "the file has no section .tsxrsrc");
    EXPECT_TRUE(module->Bitmap().empty());
    EXPECT_EQ(module->DescriptionString(), "");
}

} // namespace
