// The demo's properties as the game reads them: the languages it offers each have a text file in
// the pack, and the number codes stay off.

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>

#include "tools/PackWriter.h"

namespace gild::tools {
namespace {

std::string contentFile(const std::string& name) {
    Bytes text;
    EXPECT_TRUE(readFile(std::string(GILD_CONTENT_DIR) + "/" + name, text)) << name;
    return std::string(text.begin(), text.end());
}

TEST(DemoPropertiesTest, EveryOfferedLanguageHasItsTextsAndCheatsAreOff) {
    std::map<std::string, std::string> properties;
    for (const auto& [key, value] : parsePropertiesSource(contentFile("gild.cfg"))) properties[key] = value;
    EXPECT_EQ(properties["MIDlet-Name"], "Gildmoor Run");
    EXPECT_FALSE(properties["MIDlet-Version"].empty()) << "the about page shows it";
    EXPECT_EQ(properties["Enable-Cheats"], "false");
    EXPECT_EQ(properties["Multi-Language-Options"], "en,de,es,fr,it");

    // pack.txt: "text gild<code> text/<code>.txt" for each offered language.
    std::map<std::string, std::string> textEntries;
    std::istringstream list(contentFile("pack.txt"));
    std::string line;
    while (std::getline(list, line)) {
        std::istringstream fields(line);
        std::string kind, name, source;
        if (fields >> kind >> name >> source && kind == "text") textEntries[name] = source;
    }
    std::istringstream codes(properties["Multi-Language-Options"]);
    std::string code;
    while (std::getline(codes, code, ',')) {
        ASSERT_TRUE(textEntries.count("gild" + code)) << code << " has no text file in the pack";
        EXPECT_EQ(textEntries["gild" + code], "text/" + code + ".txt");
    }
}

}  // namespace
}  // namespace gild::tools
