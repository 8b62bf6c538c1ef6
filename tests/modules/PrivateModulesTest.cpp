// The loader on the test modules: its reasons, its search order and its cache.
#include "modules/PrivateModules.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "TestModuleAbi.h"

namespace melvora {
namespace {

namespace fs = std::filesystem;

// Linux keeps this link to the running program, so the result depends neither on the working
// directory nor on how the program was called.
fs::path ProgramFolder() {
    return fs::read_symlink("/proc/self/exe").parent_path();
}

// The last field names the file outright, so the first one, used for searching, plays no part.
// Tests of the search leave the path empty.
ModuleRequest Request(const fs::path& path, const char* entry = "MelvoraTestEntry") {
    return {"unused.so", entry, TestModuleVersion, "Testmodul", path};
}

// A file put in place for one test and removed after it.
struct PlacedFile {
    // Makes missing folders and overwrites a file left by an earlier run, so a test starts from
    // the copy it asked for.
    PlacedFile(const fs::path& from, fs::path to) : path(std::move(to)) {
        fs::create_directories(path.parent_path());
        fs::copy_file(from, path, fs::copy_options::overwrite_existing);
    }
    // The overload with an error code doesn't throw on a failed removal; an exception leaving a
    // destructor would end the whole test program.
    ~PlacedFile() {
        std::error_code error;
        fs::remove(path, error);
    }
    fs::path path;
};

// expectedStart has to match from the first character, while each part of alsoSaid may stand
// anywhere in the reason. That suits reasons whose wording comes partly from the dynamic linker.
struct RefusalCase {
    const char* name;
    std::string path;
    const char* entry;
    std::string expectedStart;
    std::vector<std::string> alsoSaid;
};

// Called when gtest builds its list of parameters, before any test runs, so the text file is
// already there when NotAModule is tried.
std::vector<RefusalCase> Refusals() {
    const std::string text = ::testing::TempDir() + "melvora-test-not-a-module.so";
    // The stream is a temporary, closed at the end of this statement, so the text is on disk
    // before anyone loads it.
    std::ofstream(text) << "no module at all\n";
    const std::string other = MELVORA_TEST_OTHER_VERSION_MODULE;
    return {
        {"Missing",
         "/nonexistent/melvora-test.so",
         "MelvoraTestEntry",
         "Testmodul nicht gefunden",
         {}},
        {"OtherVersion",
         other,
         "MelvoraTestEntry",
         "Testmodul passt nicht zu diesem Programm (Version 6 statt 7): " + other,
         {}},
        // dlerror names the library missing; the module itself is there.
        {"LibraryMissing",
         MELVORA_TEST_NEEDS_GONE_MODULE,
         "MelvoraTestEntry",
         "Testmodul nicht ladbar: ",
         {"libmelvora-test-gone.so"}},
        {"NotAModule", text, "MelvoraTestEntry", "Testmodul nicht ladbar: ", {text}},
        {"NoEntry",
         MELVORA_TEST_GOOD_MODULE,
         "MelvoraNoSuchEntry",
         "Testmodul unbrauchbar: ",
         {"MelvoraNoSuchEntry"}},
    };
}

void PrintTo(const RefusalCase& c, std::ostream* os) {
    *os << c.name;
}

class Refused : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(Refused, SaysWhyInOneLine) {
    const RefusalCase& c = GetParam();
    const ModuleLoad load = LoadPrivateModule(Request(c.path, c.entry));
    EXPECT_EQ(load.table, nullptr);
    // Searching backwards from position 0 can match only at position 0, so this asks whether the
    // reason starts with the expected text.
    EXPECT_EQ(load.problem.rfind(c.expectedStart, 0), 0u) << load.problem;
    for (const std::string& part : c.alsoSaid)
        EXPECT_NE(load.problem.find(part), std::string::npos) << load.problem;
    EXPECT_EQ(load.problem.find('\n'), std::string::npos) << load.problem;
}

INSTANTIATE_TEST_SUITE_P(ModuleLoader, Refused, ::testing::ValuesIn(Refusals()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ModuleLoader, TakesTheTableOfItsVersion) {
    const ModuleLoad load = LoadPrivateModule(Request(MELVORA_TEST_GOOD_MODULE));
    ASSERT_NE(load.table, nullptr) << load.problem;
    EXPECT_EQ(load.problem, "");
    EXPECT_EQ(load.table->abiVersion, TestModuleVersion);
    // The header is the first member of the test module's table, which lets a pointer to the
    // header lead back to the whole table and its function.
    EXPECT_EQ(TableOf<MelvoraTestModule>(load)->answer(), 42);
}

TEST(ModuleLoader, SearchesBesideTheProgramThenTheModuleFolderBesideIt) {
    const fs::path beside = ProgramFolder() / "melvora-test-order.so";
    // The folder is given relative to the program's, and lexically_normal folds steps such as ".."
    // away; without it the path could differ in spelling from the candidate though it means the
    // same place.
    const fs::path folder =
        (ProgramFolder() / MELVORA_TEST_MODULE_DIR_FROM_BIN / "melvora-test-order.so")
            .lexically_normal();
    EXPECT_EQ(PrivateModuleCandidates("melvora-test-order.so"),
              (std::vector<fs::path>{beside, folder}));
    EXPECT_EQ(FindPrivateModule("melvora-test-order.so"), fs::path());
    {
        // The file in the module folder is placed first and found while alone. Once the second
        // lies beside the program it must win although both exist, which shows the order and not
        // just the presence.
        PlacedFile installed(MELVORA_TEST_OTHER_VERSION_MODULE, folder);
        EXPECT_EQ(FindPrivateModule("melvora-test-order.so"), folder);
        PlacedFile built(MELVORA_TEST_GOOD_MODULE, beside);
        EXPECT_EQ(FindPrivateModule("melvora-test-order.so"), beside);
        // The first found is the one loaded: the good one, not the one of another version.
        ModuleRequest wanted{
            "melvora-test-order.so", "MelvoraTestEntry", TestModuleVersion, "Testmodul", {}};
        const ModuleLoad load = LoadPrivateModule(wanted);
        EXPECT_NE(load.table, nullptr) << load.problem;
    }
}

TEST(ModuleLoader, KeepsWhatLoadedAndTriesAgainWhatDidNot) {
    const ModuleRequest wanted{
        "melvora-test-cached.so", "MelvoraTestEntry", TestModuleVersion, "Testmodul", {}};
    // A failure must not be remembered: the same request succeeds below as soon as the file is in
    // place. The file name is used by no other test here, so no earlier load can answer for it.
    EXPECT_EQ(LoadPrivateModule(wanted).problem, "Testmodul nicht gefunden");
    const MelvoraModuleHeader* first = nullptr;
    {
        // Leaving this block removes the file, so the second load can't read it from its place
        // again.
        PlacedFile placed(MELVORA_TEST_GOOD_MODULE, ProgramFolder() / "melvora-test-cached.so");
        first = LoadPrivateModule(wanted).table;
        ASSERT_NE(first, nullptr);
    }
    // The file is gone: the module loaded is still there, and answers from the cache.
    const ModuleLoad again = LoadPrivateModule(wanted);
    EXPECT_EQ(again.table, first);
    EXPECT_EQ(again.problem, "");
    // Calling through the table shows that the module's code is still mapped, not merely that the
    // pointer was kept.
    EXPECT_EQ(TableOf<MelvoraTestModule>(again)->answer(), 42);
}

}  // namespace
}  // namespace melvora
