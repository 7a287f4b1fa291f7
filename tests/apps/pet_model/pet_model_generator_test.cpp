// The generator's output: the same bytes on every run, and a model the Khronos validator accepts.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

namespace fs = std::filesystem;

// A file that is missing or can't be opened gives an empty string, not an error, so callers have
// to check for emptiness themselves.
std::string Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Unpacks the wait status of `std::system` into the command's own exit code; a command ended by a
// signal has none and gives -1.
int Shell(const std::string& command) {
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(PetModelGeneratorTest, WritesTheSameFilesOnEveryRun) {
  // The process id keeps test processes that run at the same time out of each other's folder.
  const fs::path folder = fs::temp_directory_path() / ("oxu-pet-model-" + std::to_string(::getpid()));
  ASSERT_EQ(Shell(std::string("\"") + OXU_PET_MODEL_TOOL + "\" \"" + folder.string() + "\" > /dev/null"), 0);
  for (const char* file : {"oxu_pet.gltf", "oxu_pet.bin", "oxu_pet_skin.png", "pet_import_manifest.json", "pet_definition.json",
                           "pet_expressions.json"}) {
    const std::string fresh = Read(folder / file);
    // Checked before the comparison because two missing files would both read as empty and compare
    // equal.
    EXPECT_FALSE(fresh.empty()) << file;
    // Compared inside `EXPECT_TRUE` so that a mismatch prints the file name and not the contents
    // of binary files.
    EXPECT_TRUE(fresh == Read(fs::path(OXU_PET_MODEL_DIR) / file)) << file << " differs between runs";
  }
  fs::remove_all(folder);
}

// Needs Node and the npm package gltf-validator: `npm install --prefix build/node gltf-validator`
// (or OXU_NODE_MODULES naming a node_modules folder that holds it).
TEST(PetModelGeneratorTest, TheKhronosValidatorFindsNoErrors) {
  if (Shell("node --version > /dev/null 2>&1") != 0) GTEST_SKIP() << "Node.js is not installed; the glTF validator cannot run";
  const char* env = std::getenv("OXU_NODE_MODULES");
  const std::string modules = env != nullptr ? env : OXU_NODE_MODULES_DEFAULT;
  const std::string script = std::string(OXU_SOURCE_DIR) + "/scripts/validate-gltf.js";
  const std::string model = std::string(OXU_PET_MODEL_DIR) + "/oxu_pet.gltf";
  const int code = Shell("OXU_NODE_MODULES=\"" + modules + "\" node \"" + script + "\" \"" + model + "\"");
  // Exit code 2 means the package is absent and skips the test; any other nonzero code fails
  // below.
  if (code == 2) GTEST_SKIP() << "the npm package gltf-validator is not installed (npm install --prefix build/node gltf-validator)";
  EXPECT_EQ(code, 0) << "the validator reported errors (printed above)";
}

}  // namespace
