// The start-up warning about a settings file the store cannot use: it names the file and the
// reason, and says nothing while the file can be used.
#include "app/SettingsFileCheck.h"
#include "support/EnvVar.h"
#include "support/ProgramRun.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace
{

TEST(SettingsFileCheck, AFileThatCannotBeUsedIsNamedWithItsReason)
{
    TTempFolder folder("zmc-settings-check");
    const TEnvVar configHome("XDG_CONFIG_HOME", folder.Path().c_str());
    const std::filesystem::path file = folder.Path() / "quenby-eda" / "registry.txt";
    EXPECT_TRUE(gUnusableSettingsText().IsEmpty());
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file) << "# Quenby EDA settings store, format 1\n[Software]\nv=sz:ok\n";
    EXPECT_TRUE(gUnusableSettingsText().IsEmpty());
    std::ofstream(file) << "not a settings file\n";
    EXPECT_EQ(gUnusableSettingsText().GetRaw(),
              "The settings file " + file.string() +
                  " cannot be used: it is damaged or not a settings file.\n\nRecent files, the verification "
                  "queue and the window's place are not read from it, and nothing is saved into it; the "
                  "file is left as it is. Move it away to start with new settings.");
}

} // namespace
