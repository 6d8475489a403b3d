// docs/components.md lists every scene type the build registers, and only those: a type
// added, renamed or dropped without its line there fails here.

#include "game/Game.h"
#include "platform/scene/PlatformComponents.h"
#include "platform/scene/Registry.h"

#include <gtest/gtest.h>

// g++ 12 at -O1 with the sanitizers warns of an uninitialised std::function inside
// std::regex's own automaton, a false positive in the library that -Werror would make an
// error.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

namespace {

const std::filesystem::path kRoot = std::filesystem::path(FIVELANES_ASSETS_DIR).parent_path();

struct Row {
    std::string type;
    std::string file; // below src/
};

// The table rows of the page: | `Type` | `Class` | `file` | what it does |
std::vector<Row> DocumentedRows() {
    std::ifstream in(kRoot / "docs" / "components.md");
    std::stringstream text;
    text << in.rdbuf();
    const std::string page = text.str();
    static const std::regex row(R"(\n\| `(\w+)` \| `[\w:]+` \| `([\w/.]+)` \|)");
    std::vector<Row> rows;
    for (std::sregex_iterator it(page.begin(), page.end(), row), end; it != end; ++it)
        rows.push_back({(*it)[1], (*it)[2]});
    return rows;
}

TEST(ComponentsDoc, ListsEveryRegisteredTypeOnceWithAFileThatExists) {
    platform::Registry registry;
    platform::RegisterPlatformComponents(registry);
    game::RegisterGameComponents(registry);

    const std::vector<Row> rows = DocumentedRows();
    ASSERT_FALSE(rows.empty()) << "no rows read from docs/components.md";
    std::set<std::string> documented;
    for (const Row& r : rows) {
        EXPECT_TRUE(documented.insert(r.type).second) << r.type << " is listed twice";
        EXPECT_NE(registry.Find(r.type), nullptr) << r.type << " is listed but not registered";
        const bool inGame = std::filesystem::exists(kRoot / "src" / "game" / r.file);
        EXPECT_TRUE(inGame || std::filesystem::exists(kRoot / "src" / r.file))
            << r.type << ": no file " << r.file;
    }
    for (const auto& type : registry.types())
        EXPECT_EQ(documented.count(type->name), 1u)
            << type->name << " is registered but not in docs/components.md";
}

} // namespace
